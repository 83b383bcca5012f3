#include "dispatch/DispatchFormRun.h"

#include "app/Abort.h"
#include "app/Guard.h"
#include "app/QueryCursor.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Query.h"
#include "dispatch/DispatchLayouts.h"
#include "dispatch/DispatchRun.h"
#include "dispatch/DispatchRunMonitor.h"
#include "dispatch/TF_RExpedicao.h"
#include "forms/LangDispatcher.h"
#include "forms/MessageBox.h"
#include "forms/TF_Preview.h"
#include "report/Report.h"
#include "report/widgets/PrintReport.h"

#include <QLabel>
#include <QScopeGuard>
#include <QWidget>
#include <optional>

namespace korva::dispatch {

DispatchFormRun::DispatchFormRun(TF_RExpedicao &form)
    : QObject(&form), m_form(form), m_dispatchQuery(new db::Query(this)),
      m_slaughterSummary(new db::Query(this)),
      m_dispatchCursor(std::make_unique<app::QueryCursor>(*m_dispatchQuery)),
      m_summaryCursor(std::make_unique<app::QueryCursor>(*m_slaughterSummary)),
      m_layouts(std::make_unique<DispatchLayouts>(DispatchLayouts::sessionContext()))
{
    setObjectName(QStringLiteral("DispatchFormRun"));
    m_dispatchQuery->setObjectName(QStringLiteral("Q_Expedicao"));
    m_slaughterSummary->setObjectName(QStringLiteral("Q_ResumoAbate"));
    connect(m_dispatchQuery, &db::Query::opened, this,
            [this] { app::guard(this, [this] { Q_ExpedicaoAfterOpen(); }); });
}

DispatchFormRun::~DispatchFormRun() = default;

QString DispatchFormRun::noDataMessage()
{
    return DispatchRun::noDataMessage();
}

void DispatchFormRun::halt(const RunStop &stop)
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

DispatchHeader DispatchFormRun::header() const
{
    DispatchHeader c;
    db::Query &companies = m_form.Q_Empresa();
    if (companies.isOpen() && !companies.isEmpty())
        c.company = companies.fieldByName(QStringLiteral("RAZAO_SOCIAL")).asString();
    c.regionName = m_form.Label10()->text();
    c.loadListName = m_form.Label1()->text();
    c.orderName = m_form.Label2()->text();
    c.agentName = m_form.Label8()->text();
    c.customerName = m_form.Label6()->text();
    c.productName = m_form.Label3()->text();
    c.productionOrderName = m_form.Label12()->text();
    return c;
}

void DispatchFormRun::execute(bool print)
{
    // The run's company is the current row of Q_Empresa, which the company
    // box keeps in step with its choice.
    DispatchRun run(m_form.searchFilters());
    // The previous run's report reads the queries about to be replaced.
    m_report.reset();
    m_slaughterSummary->close();
    // The wait cursor, the status line and Esc while the run works (not
    // while a dialog asks the user something).
    std::optional<DispatchRunMonitor> monitor;
    const auto watch = [&] {
        const forms::LangDispatcher *language = forms::MessageBox::dispatcher();
        db::Database *database = db::Database::find(m_dispatchQuery->databaseName());
        if (!monitor && database)
            monitor.emplace(m_form.runStatus(), database->session(),
                            language ? language->activeLanguage() : 1);
        run.setProgress(monitor ? &*monitor : nullptr);
    };
    watch();
    try {
        // Base text and layout; the synthetic report also clears the box
        // filter on the panel, as the run's effective state does.
        run.execute(*m_dispatchQuery, m_slaughterSummary,
                    [this] { m_form.rgTipoImpressaoNovoClick(); });
    } catch (const RunStop &stop) {
        m_composition = run.composition();
        monitor.reset();
        halt(stop);
    } catch (const db::DbError &error) {
        if (error.code() != db::ErrorCancelled)
            throw;
        // Stopped by the user: nothing to show but the status line.
        m_composition = run.composition();
        release();
        monitor.reset();
        app::silentAbort();
    }
    m_composition = run.composition();

    report::ReportTemplate &layout =
        run.prepareLayout(*m_layouts, header(), *m_dispatchCursor, m_summaryCursor.get());
    m_report = std::make_unique<report::Report>(layout, *m_dispatchCursor);
    if (print) {
        m_report->setDeviceType(report::ReportDevice::Printer);
        // The print dialog comes first; then the pages, with Esc still
        // stopping the run.
        monitor.reset();
        m_report->setPageHook([&](int page) {
            watch();
            run.progress().page(page);
        });
        const auto unhook = qScopeGuard([this] { m_report->setPageHook({}); });
        try {
            report::printReport(*m_report, &m_form);
        } catch (const db::DbError &error) {
            if (error.code() != db::ErrorCancelled)
                throw;
            release();
            monitor.reset();
            app::silentAbort();
        }
        return;
    }
    monitor.reset();
    m_report->setDeviceType(report::ReportDevice::Screen);
    // Owned by the form while it shows; released on return, also when the
    // preview fails.
    auto preview = std::make_unique<forms::TF_Preview>(&m_form);
    forms::TF_Preview::setCurrent(preview.get());
    preview->Execute(*m_report);
}

void DispatchFormRun::MontaResumoAbate(const DispatchFilters &filters)
{
    DispatchRun(filters).openSlaughterSummary(*m_slaughterSummary);
}

void DispatchFormRun::Q_ExpedicaoAfterOpen()
{
    if (db::Field *weight = m_dispatchQuery->findField(QStringLiteral("PESO")))
        weight->setDisplayFormat(QStringLiteral("0.000"));
}

void DispatchFormRun::release()
{
    m_report.reset();
    m_dispatchQuery->close();
    m_slaughterSummary->close();
}

} // namespace korva::dispatch
