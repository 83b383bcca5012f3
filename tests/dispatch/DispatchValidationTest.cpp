#include "dispatch/DispatchValidation.h"

#include <gtest/gtest.h>

#include <functional>

using korva::dispatch::DispatchFilters;
using korva::dispatch::DispatchValidation;
using F = DispatchFilters;

namespace {

const QString kNoFilter = QStringLiteral("É Necessário escolher uma das opções!!!");
const QString kProduction = QStringLiteral("Data de Produção Inválida!!!");
const QString kMovement = QStringLiteral("Data de Movimentação Inválida!!!");
const QString kBilling = QStringLiteral("Data de Faturamento Inválida!!!");
const QString kOpAlone = QStringLiteral(
    "É Necessário escolher mais uma das opções ou informar um número de Ordem de Produção!!!");

const QDate kDay(2026, 3, 10);

} // namespace

TEST(DispatchValidation, EveryStopWithItsMessageAndFocus)
{
    struct Case
    {
        const char *name;
        std::function<void(F &)> set;
        QString message; // empty: the run goes on
        QString focus;
    };
    const QList<Case> cases = {
        {"no filter", [](F &) {}, kNoFilter, "cbRomaneio"},
        {"region alone is no filter", [](F &f) { f.regiao = true; }, kNoFilter, "cbRomaneio"},
        {"load list", [](F &f) { f.romaneio = true; }, {}, {}},
        {"production inverted",
         [](F &f) {
             f.producao = true, f.producaoInicial = kDay.addDays(1), f.producaoFinal = kDay;
         },
         kProduction, "VorelDateTimeEdit1"},
        {"production on one day",
         [](F &f) { f.producao = true, f.producaoInicial = kDay, f.producaoFinal = kDay; },
         {},
         {}},
        {"packing inverted",
         [](F &f) {
             f.etiqueta = true, f.etiquetaInicial = kDay.addDays(1), f.etiquetaFinal = kDay;
         },
         kProduction, "cxDateEtiquetaInicial"},
        {"movement inverted by a minute",
         [](F &f) {
             f.movimento = true, f.movimentoInicial = QDateTime(kDay, QTime(8, 31)),
             f.movimentoFinal = QDateTime(kDay, QTime(8, 30));
         },
         kMovement, "VorelDateTimeEdit3"},
        {"billing inverted",
         [](F &f) {
             f.faturamento = true, f.faturamentoInicial = kDay.addDays(1),
             f.faturamentoFinal = kDay;
         },
         kBilling, "VorelDateTimeEdit5"},
        {"an unchecked inverted range is not checked",
         [](F &f) {
             f.romaneio = true, f.faturamentoInicial = kDay.addDays(1), f.faturamentoFinal = kDay;
         },
         {},
         {}},
        {"production is checked before billing",
         [](F &f) {
             f.faturamento = true, f.faturamentoInicial = kDay.addDays(1),
             f.faturamentoFinal = kDay, f.producao = true, f.producaoInicial = kDay.addDays(1),
             f.producaoFinal = kDay;
         },
         kProduction, "VorelDateTimeEdit1"},
        {"production order alone with 0", [](F &f) { f.op = true, f.textoOp = "0"; }, kOpAlone,
         "cbOp"},
        // An emptied box is as good as 0: the run must not go on unfiltered.
        {"production order alone, emptied", [](F &f) { f.op = true, f.textoOp = ""; }, kOpAlone,
         "cbOp"},
        {"production order alone, blanks", [](F &f) { f.op = true, f.textoOp = "  "; }, kOpAlone,
         "cbOp"},
        {"production order alone with a number",
         [](F &f) { f.op = true, f.numeroOp = 7, f.textoOp = "7"; },
         {},
         {}},
        {"production order 0 with another filter",
         [](F &f) { f.op = true, f.textoOp = "0", f.cliente = true; },
         {},
         {}},
        {"production order 0 with the region only",
         [](F &f) { f.op = true, f.textoOp = "0", f.regiao = true; }, kOpAlone, "cbOp"},
        {"box only", [](F &f) { f.caixa = true, f.tipo = F::Tipo::Sintetico; }, {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        F f;
        f.romaneio = false;
        k.set(f);
        const auto stop = DispatchValidation::verifica(f);
        if (k.message.isEmpty()) {
            EXPECT_FALSE(stop.has_value());
            continue;
        }
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(stop->mensagem.toStdString(), k.message.toStdString());
        EXPECT_EQ(stop->foco.toStdString(), k.focus.toStdString());
    }
}

TEST(DispatchValidation, DispatchedItemsAreCheckedWhenLoadListOrOrderIsGiven)
{
    F f;
    EXPECT_FALSE(DispatchValidation::verificaItensExpedidos(f));
    f.numeroPedido = 12;
    EXPECT_TRUE(DispatchValidation::verificaItensExpedidos(f));
    f.numeroPedido = 0;
    f.numeroRomaneio = 3;
    EXPECT_TRUE(DispatchValidation::verificaItensExpedidos(f));
}
