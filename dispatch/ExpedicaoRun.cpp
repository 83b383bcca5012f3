/*
 * Carries one report run from the form's filters to the printer or the preview. executa checks the
 * filters, composes the search, opens the main query and then the slaughter summary, prepares the
 * layout on cursors over both and prints or shows the result. A stop along the way goes through
 * para, which must not return, because its callers go straight on after it. The report reads the
 * open queries, so it is released before they are closed or refilled.
 */
#include "dispatch/ExpedicaoRun.h"

#include "app/Abort.h"
#include "app/Guard.h"
#include "app/QueryCursor.h"
#include "db/Query.h"
#include "dispatch/ExpedicaoComposer.h"
#include "dispatch/ExpedicaoLayouts.h"
#include "dispatch/ExpedicaoVerificacao.h"
#include "dispatch/ObservacoesRomaneio.h"
#include "dispatch/ResumoAbate.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/MessageBox.h"
#include "forms/TF_Preview.h"
#include "report/Report.h"
#include "report/widgets/PrintReport.h"

#include <QLabel>
#include <QWidget>

namespace korva::dispatch {

// Both queries are children of this object, and this object is a child of the form, so Qt deletes
// them with it. The two cursors are made once and serve each run, while the report is created
// anew.
ExpedicaoRun::ExpedicaoRun(TF_RExpedicao &form)
    : QObject(&form), m_form(form), m_expedicao(new db::Query(this)),
      m_resumoAbate(new db::Query(this)),
      m_expedicaoCursor(std::make_unique<app::QueryCursor>(*m_expedicao)),
      m_resumoCursor(std::make_unique<app::QueryCursor>(*m_resumoAbate)),
      m_layouts(std::make_unique<ExpedicaoLayouts>(ExpedicaoLayouts::contextoDaSessao()))
{
    setObjectName(QStringLiteral("ExpedicaoRun"));
    m_expedicao->setObjectName(QStringLiteral("Q_Expedicao"));
    m_resumoAbate->setObjectName(QStringLiteral("Q_ResumoAbate"));
    connect(m_expedicao, &db::Query::opened, this,
            app::guarded(this, [this] { Q_ExpedicaoAfterOpen(); }));
}

ExpedicaoRun::~ExpedicaoRun() = default;

QString ExpedicaoRun::mensagemSemDados()
{
    return QStringLiteral("Não há nada para Imprimir ou Usuário sem permissões!") +
           QLatin1Char('\r') +
           QStringLiteral("Por favor verifique se seu usuário pode visualizar todas as regiões "
                          "de venda ou se tem permissão em pelo menos uma!");
}

// Shows the message, moves the focus and leaves the run through silentAbort. An empty name, or one
// that matches no widget of the form, leaves the focus where it is.
void ExpedicaoRun::para(const QString &mensagem, const QString &foco)
{
    forms::MessageBox::information(&m_form, mensagem);
    if (!foco.isEmpty()) {
        if (auto *widget = m_form.findChild<QWidget *>(foco))
            widget->setFocus();
    }
    app::silentAbort();
}

// The company name stays empty when Q_Empresa is closed or has no row. The other names are copied
// from the labels the form is showing, so they are as current as the form keeps them.
ExpedicaoCabecalho ExpedicaoRun::cabecalho() const
{
    ExpedicaoCabecalho c;
    db::Query &empresas = m_form.Q_Empresa();
    if (empresas.isOpen() && !empresas.isEmpty())
        c.empresa = empresas.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    c.nomeRegiao = m_form.Label10()->text();
    c.nomeRomaneio = m_form.Label1()->text();
    c.nomePedido = m_form.Label2()->text();
    c.nomeAgente = m_form.Label8()->text();
    c.nomeCliente = m_form.Label6()->text();
    c.nomeProduto = m_form.Label3()->text();
    c.nomeOp = m_form.Label12()->text();
    return c;
}

void ExpedicaoRun::executa(bool imprimir)
{
    // The run's company is the current row of Q_Empresa, which the company
    // box keeps in step with its choice.
    ExpedicaoFiltros filtros = m_form.filtrosPesquisa();
    if (const auto parada = ExpedicaoVerificacao::verifica(filtros))
        para(parada->mensagem, parada->foco);
    if (ExpedicaoVerificacao::verificaItensExpedidos(filtros))
        m_form.VerificaItensExpedidos(filtros.numeroPedido, filtros.numeroRomaneio);

    // Base text and layout; the synthetic report also clears the box filter.
    m_form.rgTipoImpressaoNovoClick();
    // Read again because the copy taken earlier does not see what the call above changed in the
    // panel.
    filtros = m_form.filtrosPesquisa();

    ExpedicaoComposicao composicao;
    try {
        // A filter the composer rejects arrives as an exception with its own message and control,
        // and ends the run like a failed check.
        composicao = ExpedicaoComposer::compose(filtros);
    } catch (const ExpedicaoFiltroInvalido &e) {
        para(e.mensagem(), e.controle());
    }
    if (composicao.layout.observacoesRomaneioVisivel)
        composicao.layout.observacoesRomaneio =
            ObservacoesRomaneio(composicao.layout.romaneioObservacoes);
    m_composicao = composicao;

    // The previous run's report reads the queries about to be replaced.
    m_relatorio.reset();
    // Closed before the main search, so that a run stopping on an empty result does not leave the
    // previous run's lots open.
    m_resumoAbate->close();
    ExpedicaoComposer::apply(*m_expedicao, composicao);
    m_expedicao->open();
    // Tested before the summary is composed, which spares its query when there is nothing to
    // print.
    if (m_expedicao->isEmpty())
        para(mensagemSemDados(), QString());

    MontaResumoAbate(filtros);

    report::ReportTemplate &layout = m_layouts->prepara(filtros, cabecalho(), composicao.layout,
                                                        *m_expedicaoCursor, m_resumoCursor.get());
    m_relatorio = std::make_unique<report::Report>(layout, *m_expedicaoCursor);
    if (imprimir) {
        m_relatorio->setDeviceType(report::ReportDevice::Printer);
        report::printReport(*m_relatorio, &m_form);
        return;
    }
    m_relatorio->setDeviceType(report::ReportDevice::Screen);
    // Owned by the form while it shows; released on return, also when the
    // preview fails.
    auto preview = std::make_unique<forms::TF_Preview>(&m_form);
    forms::TF_Preview::setCurrent(preview.get());
    preview->Execute(*m_relatorio);
}

// Works from the same filters as the main search and leaves its query open for the cursor the
// layout was given.
void ExpedicaoRun::MontaResumoAbate(const ExpedicaoFiltros &filtros)
{
    const ResumoAbate::Composicao resumo = ResumoAbate::compose(filtros);
    ExpedicaoComposer::apply(*m_resumoAbate, resumo.lines, resumo.binds);
    m_resumoAbate->open();
}

void ExpedicaoRun::Q_ExpedicaoAfterOpen()
{
    // A result without a PESO column is accepted and simply gets no format.
    if (db::Field *peso = m_expedicao->findField(QStringLiteral("PESO")))
        peso->setDisplayFormat(QStringLiteral("0.000"));
}

// Drops what the last run left behind, the report first because it reads both queries.
void ExpedicaoRun::libera()
{
    m_relatorio.reset();
    m_expedicao->close();
    m_resumoAbate->close();
}

} // namespace korva::dispatch
