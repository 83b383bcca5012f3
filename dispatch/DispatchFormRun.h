#pragma once

#include "dispatch/DispatchComposition.h"
#include "dispatch/DispatchFilters.h"

#include <QObject>
#include <memory>

namespace korva::app {
class QueryCursor;
}
namespace korva::db {
class Query;
}
namespace korva::report {
class Report;
}

namespace korva::dispatch {

class DispatchLayouts;
class RunStop;
struct DispatchHeader;
class TF_RExpedicao;

// The run of the dispatch report form (B_ImprimeClick): the shared run
// (DispatchRun: checks, statement, Q_Expedicao, Q_ResumoAbate, layout) and
// what needs a window: its messages, the focus, the preview and the print
// dialog. Both
// queries run on Data_Base and stay open after a run (the preview reads
// them); the next run closes them first. A child of its form.
class DispatchFormRun : public QObject
{
    Q_OBJECT
public:
    explicit DispatchFormRun(TF_RExpedicao &form);
    ~DispatchFormRun() override;

    // Runs the report: to the printer when print, else in a preview
    // window owned by the form (released when it closes or fails). A stop
    // shows its message (an error box for a load list or order without
    // dispatched items, else an information box), focuses its control and
    // throws the silent abort. Database and output failures throw
    // (db::DbError, std::runtime_error).
    void execute(bool print);

    // Composes Q_ResumoAbate for filters and opens it. Throws
    // InvalidDispatchFilter, db::DbError.
    void MontaResumoAbate(const DispatchFilters &filters);
    // After-open handler of Q_Expedicao: PESO shows with "0.000".
    void Q_ExpedicaoAfterOpen();
    // Closes Q_Expedicao and Q_ResumoAbate, releasing their rows (the form
    // is closing).
    void release();

    db::Query &Q_Expedicao() const { return *m_dispatchQuery; }
    db::Query &Q_ResumoAbate() const { return *m_slaughterSummary; }
    DispatchLayouts &layouts() const { return *m_layouts; }
    // The statement of the latest run that got as far as composing.
    const DispatchComposition &composition() const { return m_composition; }

    // The report of the latest run that got as far as its output (null
    // before); bound to Q_Expedicao and the prepared layout.
    report::Report *report() const { return m_report.get(); }

    // The empty-result message: two lines joined by a carriage return.
    static QString noDataMessage();

private:
    // Shows the stop's message, focuses its control and ends silently.
    [[noreturn]] void halt(const RunStop &stop);
    DispatchHeader header() const;

    TF_RExpedicao &m_form;
    db::Query *m_dispatchQuery;
    db::Query *m_slaughterSummary;
    std::unique_ptr<app::QueryCursor> m_dispatchCursor;
    std::unique_ptr<app::QueryCursor> m_summaryCursor;
    std::unique_ptr<DispatchLayouts> m_layouts;
    std::unique_ptr<report::Report> m_report;
    DispatchComposition m_composition;
};

} // namespace korva::dispatch
