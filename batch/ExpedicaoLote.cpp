/*
 * Runs the dispatch report without a window, holding the completed filters and the composition
 * made from them. The constructor does all the checking, and turns each refusal into
 * ExecucaoParada. The output methods then apply the stored composition to a query of their own, so
 * they can be called in any order. Only the PDF also needs the slaughter summary, the header
 * descriptions and the layouts, which it builds from the same filters.
 */
#include "batch/ExpedicaoLote.h"

#include "app/DbHelpers.h"
#include "app/QueryCursor.h"
#include "app/QueryTableCursor.h"
#include "db/Query.h"
#include "dispatch/ExpedicaoComposer.h"
#include "dispatch/ExpedicaoConsultas.h"
#include "dispatch/ExpedicaoDescricoes.h"
#include "dispatch/ExpedicaoLayouts.h"
#include "dispatch/ExpedicaoVerificacao.h"
#include "dispatch/ObservacoesRomaneio.h"
#include "dispatch/ResumoAbate.h"
#include "report/PdfOutput.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/SpreadsheetWriter.h"

#include <QElapsedTimer>
#include <algorithm>

namespace korva::batch {

using dispatch::ExpedicaoComposer;
using dispatch::ExpedicaoDescricoes;
using dispatch::ExpedicaoFiltros;

namespace {

// Reads the setting from the row of the connected database user. Both a missing row and a null
// value give -1, so callers can't tell these two cases apart.
int visualizarRegioes()
{
    db::Query query;
    query.setSql({QStringLiteral("SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO"),
                  QStringLiteral("WHERE USERNAME = USER")});
    query.open();
    if (query.eof())
        return -1;
    const QVariant value = query.fieldByName(QStringLiteral("VISUALIZAR_REGIOES")).value();
    return value.isNull() ? -1 : value.toInt();
}

// The description label beside a checked code, as the form shows it.
QString descricao(ExpedicaoDescricoes::Campo campo, const ExpedicaoFiltros &f, bool marcado,
                  double codigo)
{
    // An unchecked filter gets no label, whatever code is still stored beside it.
    if (!marcado)
        return QString();
    // Code 0 has a fixed text for each field, so it is never looked up in the database.
    if (codigo == 0)
        return ExpedicaoDescricoes::textoZero(campo);
    const ExpedicaoDescricoes::Busca busca = ExpedicaoDescricoes::busca(campo, f);
    // The code goes through an integer because QString::number on a double keeps six significant
    // digits: 1234567 would become 1.23457e+06 and match no key.
    return app::BuscaDescricao(busca.tabela, busca.resultado, busca.chave, busca.condicao,
                               QString::number(qlonglong(codigo)))
        .toString();
}

// Collects the names the report header shows. Each checked filter with a code other than 0 costs
// one description lookup, and the others cost none.
dispatch::ExpedicaoCabecalho cabecalho(const ExpedicaoFiltros &f)
{
    using Campo = ExpedicaoDescricoes::Campo;
    dispatch::ExpedicaoCabecalho c;
    c.empresa = dispatch::empresaListada(f.empresa);
    c.nomeRegiao = descricao(Campo::Regiao, f, f.regiao, f.codigoRegiao);
    c.nomeRomaneio = descricao(Campo::Romaneio, f, f.romaneio, f.numeroRomaneio);
    c.nomePedido = descricao(Campo::Pedido, f, f.pedido, f.numeroPedido);
    c.nomeAgente = descricao(Campo::Agente, f, f.agente, f.codigoAgente);
    c.nomeCliente = descricao(Campo::Cliente, f, f.cliente, f.codigoCliente);
    c.nomeProduto = descricao(Campo::Produto, f, f.produto, f.codigoProduto);
    c.nomeOp = descricao(Campo::Op, f, f.op, f.numeroOp);
    return c;
}

} // namespace

// The base class gets the text as UTF-8 for what(), while the member keeps the QString for callers
// that show it.
ExecucaoParada::ExecucaoParada(const QString &mensagem)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem)
{}

ExpedicaoLote::ExpedicaoLote(const ExpedicaoFiltros &filtros) : m_filtros(filtros)
{
    // Both values are filled in before anything else because the checks, the composer and later
    // the layouts all receive m_filtros.
    m_filtros.filtroDigitacaoPedido = dispatch::carregaFiltroDigitacao(m_filtros.empresa);
    m_filtros.visualizarRegioes = visualizarRegioes();
    if (const auto parada = dispatch::ExpedicaoVerificacao::verifica(m_filtros))
        throw ExecucaoParada(parada->mensagem);
    // The second test runs only when the first one asks for it, so a run that doesn't need shipped
    // items skips it.
    if (dispatch::ExpedicaoVerificacao::verificaItensExpedidos(m_filtros) &&
        !dispatch::temItensExpedidos(m_filtros.numeroPedido, m_filtros.numeroRomaneio))
        throw ExecucaoParada(dispatch::mensagemSemItensExpedidos());
    try {
        m_composicao = ExpedicaoComposer::compose(m_filtros);
    } catch (const dispatch::ExpedicaoFiltroInvalido &invalido) {
        // Rethrown as ExecucaoParada, so that callers handle a filter refused by the composer just
        // like a failed check.
        throw ExecucaoParada(invalido.mensagem());
    }
    // The notes are fetched only when the layout shows them, and they're stored in the composition
    // for the layouts to use.
    if (m_composicao.layout.observacoesRomaneioVisivel)
        m_composicao.layout.observacoesRomaneio =
            dispatch::ObservacoesRomaneio(m_composicao.layout.romaneioObservacoes);
}

QString ExpedicaoLote::bindText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        // A whole number prints without decimals, so 15.0 gives 15. Others use 17 significant
        // digits, enough to read back the same double: 2.5 stays 2.5, but 0.1 prints as
        // 0.10000000000000001.
        if (number == double(qlonglong(number)))
            return QString::number(qlonglong(number));
        return QString::number(number, 'g', 17);
    }
    case QMetaType::QDate:
        // Case matters in these formats: MM is the month and mm the minutes.
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return value.toString();
    }
}

QString ExpedicaoLote::explain() const
{
    db::Query query;
    ExpedicaoComposer::apply(query, m_composicao);
    QString out;
    for (const QString &line : query.sql())
        out += line + QLatin1Char('\n');
    out += QStringLiteral("--\n");
    auto binds = m_composicao.binds;
    // Sorted by name on a copy, leaving the composition as it is; binds of equal name keep their
    // composed order.
    std::stable_sort(binds.begin(), binds.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &bind : binds)
        out += bind.first + QLatin1Char('=') + bindText(bind.second) + QLatin1Char('\n');
    // The statement is run only for its row count, after the text is built. A database failure
    // here throws, so no partial text is returned.
    query.open();
    out += QStringLiteral("ROWS=%1\n").arg(query.recordCount());
    return out;
}

int ExpedicaoLote::writePdf(const QString &path, const Progresso &progresso, Tempos *tempos)
{
    QElapsedTimer clock;
    clock.start();
    db::Query expedicao;
    expedicao.setForwardOnly(true); // read once, front to back: no row cache
    ExpedicaoComposer::apply(expedicao, m_composicao);
    expedicao.open();
    app::QueryCursor cursor(expedicao);

    // The summary is composed from the filters, not from the main composition, and has its own
    // lines and binds.
    const dispatch::ResumoAbate::Composicao resumo = dispatch::ResumoAbate::compose(m_filtros);
    db::Query resumoAbate;
    ExpedicaoComposer::apply(resumoAbate, resumo.lines, resumo.binds);
    resumoAbate.open();
    app::QueryCursor resumoCursor(resumoAbate);
    Tempos medidos;
    // Read once both queries are open, so it covers composing the summary as well as the two
    // openings.
    medidos.consulta = clock.nsecsElapsed() / 1e6;

    dispatch::ExpedicaoLayoutContexto contexto;
    // Passed as functions, so neither value is looked up at this point.
    contexto.usuarioBanco = [] { return app::ObtemUsuarioBanco(); };
    contexto.logotipo = [] { return app::ObtemLogotipoEmpresa(); };
    dispatch::ExpedicaoLayouts layouts(contexto);
    // The result is a reference, and the generator reads through it and the cursor. Keep the
    // queries, cursors and layouts declared before the generator, so that they're destroyed after
    // it.
    report::ReportTemplate &layout = layouts.prepara(m_filtros, cabecalho(m_filtros),
                                                     m_composicao.layout, cursor, &resumoCursor);
    report::ReportGenerator generator(layout, cursor);
    // Pages go to the file while the next ones are generated.
    report::PdfOutput::Timing timing;
    report::PdfOutput::writePdf(
        generator, path,
        [&] {
            if (progresso)
                progresso(generator.rowsRead(), generator.document()->pageCount());
        },
        &timing);
    medidos.geracao = timing.generation;
    medidos.pdf = timing.tail;
    medidos.escritaPdf = timing.writer;
    medidos.escritaPdfCpu = timing.writerCpu;
    // Filled only after the file is written; if an exception ends the run, the caller's timings
    // stay untouched.
    if (tempos)
        *tempos = medidos;
    return generator.document()->pageCount();
}

int ExpedicaoLote::writeXlsx(const QString &path, const Progresso &progresso)
{
    db::Query expedicao;
    expedicao.setForwardOnly(true);
    ExpedicaoComposer::apply(expedicao, m_composicao);
    expedicao.open();
    app::QueryTableCursor cursor(expedicao);
    int rows = 0;
    report::SpreadsheetWriter::writeTable(cursor, path, 0, [&](int written) {
        // Remembers the latest count for the return value, whether or not the caller wants
        // progress.
        rows = written;
        if (progresso)
            progresso(written, 0);
    });
    return rows;
}

} // namespace korva::batch
