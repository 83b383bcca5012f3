#include "dispatch/DispatchFormRun.h"

#include "app/Abort.h"
#include "app/Guard.h"
#include "app/QueryCursor.h"
#include "db/Query.h"
#include "dispatch/DispatchLayouts.h"
#include "dispatch/DispatchRun.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/MessageBox.h"
#include "forms/TF_Preview.h"
#include "report/Report.h"
#include "report/widgets/PrintReport.h"

#include <QLabel>
#include <QWidget>

namespace korva::dispatch {

DispatchFormRun::DispatchFormRun(TF_RExpedicao &form)
    : QObject(&form), m_form(form), m_expedicao(new db::Query(this)),
      m_resumoAbate(new db::Query(this)),
      m_expedicaoCursor(std::make_unique<app::QueryCursor>(*m_expedicao)),
      m_resumoCursor(std::make_unique<app::QueryCursor>(*m_resumoAbate)),
      m_layouts(std::make_unique<DispatchLayouts>(DispatchLayouts::contextoDaSessao()))
{
    setObjectName(QStringLiteral("DispatchFormRun"));
    m_expedicao->setObjectName(QStringLiteral("Q_Expedicao"));
    m_resumoAbate->setObjectName(QStringLiteral("Q_ResumoAbate"));
    connect(m_expedicao, &db::Query::opened, this,
            [this] { app::guard(this, [this] { Q_ExpedicaoAfterOpen(); }); });
}

DispatchFormRun::~DispatchFormRun() = default;

QString DispatchFormRun::mensagemSemDados()
{
    return DispatchRun::noDataMessage();
}

void DispatchFormRun::para(const RunStop &stop)
{
    if (stop.kind() == RunStop::Kind::Error)
        forms::MessageBox::error(&m_form, stop.message());
    else
        forms::MessageBox::information(&m_form, stop.message());
    if (!stop.focus().isEmpty()) {
        if (auto *widget = m_form.findChild<QWidget *>(stop.focus()))
            widget->setFocus();
    }
    app::silentAbort();
}

DispatchHeader DispatchFormRun::cabecalho() const
{
    DispatchHeader c;
    db::Query &empresas = m_form.Q_Empresa();
    if (empresas.isOpen() && !empresas.isEmpty())
        c.company = empresas.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    c.regionName = m_form.Label10()->text();
    c.loadListName = m_form.Label1()->text();
    c.orderName = m_form.Label2()->text();
    c.agentName = m_form.Label8()->text();
    c.customerName = m_form.Label6()->text();
    c.productName = m_form.Label3()->text();
    c.productionOrderName = m_form.Label12()->text();
    return c;
}

void DispatchFormRun::executa(bool imprimir)
{
    // The run's company is the current row of Q_Empresa, which the company
    // box keeps in step with its choice.
    DispatchRun run(m_form.filtrosPesquisa());
    // The previous run's report reads the queries about to be replaced.
    m_relatorio.reset();
    m_resumoAbate->close();
    try {
        // Base text and layout; the synthetic report also clears the box
        // filter on the panel, as the run's effective state does.
        run.execute(*m_expedicao, m_resumoAbate, [this] { m_form.rgTipoImpressaoNovoClick(); });
    } catch (const RunStop &stop) {
        m_composicao = run.composicao();
        para(stop);
    }
    m_composicao = run.composicao();

    report::ReportTemplate &layout =
        run.prepareLayout(*m_layouts, cabecalho(), *m_expedicaoCursor, m_resumoCursor.get());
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

void DispatchFormRun::MontaResumoAbate(const DispatchFilters &filtros)
{
    DispatchRun(filtros).openSlaughterSummary(*m_resumoAbate);
}

void DispatchFormRun::Q_ExpedicaoAfterOpen()
{
    if (db::Field *peso = m_expedicao->findField(QStringLiteral("PESO")))
        peso->setDisplayFormat(QStringLiteral("0.000"));
}

void DispatchFormRun::libera()
{
    m_relatorio.reset();
    m_expedicao->close();
    m_resumoAbate->close();
}

} // namespace korva::dispatch
