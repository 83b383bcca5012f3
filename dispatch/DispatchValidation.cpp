#include "dispatch/DispatchValidation.h"

namespace korva::dispatch {

namespace {

// The thirteen check boxes that count as a filter, cbRegiao excluded.
int filtrosMarcados(const DispatchFilters &f)
{
    int count = 0;
    for (bool marcado :
         {f.romaneio, f.pedido, f.cliente, f.produto, f.caixa, f.op, f.producao, f.movimento,
          f.linhas, f.faturamento, f.etiqueta, f.agente, f.unidadeFabril}) {
        if (marcado)
            ++count;
    }
    return count;
}

} // namespace

std::optional<DispatchValidation::Parada> DispatchValidation::verifica(const DispatchFilters &f)
{
    const int marcados = filtrosMarcados(f);
    if (marcados == 0)
        return Parada{QStringLiteral("É Necessário escolher uma das opções!!!"),
                      QStringLiteral("cbRomaneio")};

    const QString producaoInvalida = QStringLiteral("Data de Produção Inválida!!!");
    if (f.producao && f.producaoInicial > f.producaoFinal)
        return Parada{producaoInvalida, QStringLiteral("VorelDateTimeEdit1")};
    if (f.etiqueta && f.etiquetaInicial > f.etiquetaFinal)
        return Parada{producaoInvalida, QStringLiteral("cxDateEtiquetaInicial")};
    if (f.movimento && f.movimentoInicial > f.movimentoFinal)
        return Parada{QStringLiteral("Data de Movimentação Inválida!!!"),
                      QStringLiteral("VorelDateTimeEdit3")};
    if (f.faturamento && f.faturamentoInicial > f.faturamentoFinal)
        return Parada{QStringLiteral("Data de Faturamento Inválida!!!"),
                      QStringLiteral("VorelDateTimeEdit5")};

    // An empty production order is no more given than a 0.
    const QString op = f.textoOp.trimmed();
    if (f.op && marcados == 1 && (op.isEmpty() || op == QLatin1String("0") || f.numeroOp == 0))
        return Parada{QStringLiteral("É Necessário escolher mais uma das opções ou informar um "
                                     "número de Ordem de Produção!!!"),
                      QStringLiteral("cbOp")};
    return std::nullopt;
}

bool DispatchValidation::verificaItensExpedidos(const DispatchFilters &f)
{
    return f.numeroRomaneio != 0 || f.numeroPedido != 0;
}

} // namespace korva::dispatch
