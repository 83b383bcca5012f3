#pragma once

#include "dispatch/DispatchComposition.h"
#include "dispatch/DispatchFilters.h"
#include "dispatch/RunProgress.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace korva::db {
class Query;
class ReadSnapshot;
} // namespace korva::db
namespace korva::report {
class DataCursor;
class ReportTemplate;
} // namespace korva::report

namespace korva::dispatch {

class DispatchLayouts;
struct DispatchHeader;

// Why a run of the dispatch report stopped before any output: the message
// for the user (Portuguese, as the report form shows it), how it is shown
// and the control (by object name) that takes the focus; empty for none.
class RunStop : public std::runtime_error
{
public:
    enum class Kind
    {
        Information, // a plain information box
        Error,       // an error box (a load list or order without dispatched items)
    };

    RunStop(const QString &message, const QString &focus, Kind kind = Kind::Information);
    QString message() const { return m_message; }
    QString focus() const { return m_focus; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    QString m_focus;
    Kind m_kind;
};

// The run of the dispatch report, with no widget: the checks, the composed
// statement, the opened working query, the slaughter summary and the layout
// prepared for output. The report form (B_ImprimeClick) and the program
// without a window both run through here and add only their output: message
// boxes, focus, preview and print dialog for the form; files and exit codes
// for the program.
//
// Steps, in order (execute() runs 1 to 4):
//   1. check(): the company is one the user may see (the company box's list),
//      a filter is chosen, the date ranges are ordered, a production order
//      alone is given, a load list or order has dispatched items;
//   2. compose(): the effective state (the synthetic report has no box
//      filter), the statement and the layout adaptations, with the load
//      list's remarks when they print;
//   3. open(): the working query opened; an empty result stops the run;
//   4. openSlaughterSummary(): the slaughter summary with the same filters.
// Every step throws RunStop for a stop, db::DbError for a database failure.
// All statements run on "Data_Base".
//
// The working query and the slaughter summary read one snapshot of the
// database: open() begins it (a read snapshot of the session, see
// db::ReadSnapshot) and it lasts until endSnapshot() or the end of the run,
// so the summary lists exactly the lots of the rows even while other
// sessions commit dispatches. Rows still being read after it ended keep its
// view.
class DispatchRun
{
public:
    // filters: the filter panel's state, with the company of the run and its
    // order-entry mode (see loadCompanyMode()).
    explicit DispatchRun(const DispatchFilters &filters);
    ~DispatchRun();
    DispatchRun(DispatchRun &&) noexcept;
    DispatchRun &operator=(DispatchRun &&) noexcept;

    // The observer of the long steps (not owned; null: the default, which runs
    // them here and shows nothing). open() and openSlaughterSummary() run
    // their statements through it; the caller's output reports its pages
    // to progress().page().
    void setProgress(RunProgress *progress) { m_progress = progress; }
    RunProgress &progress() const;

    void check() const;
    void compose();
    // Replaces the query's statement by the composed one, opens it in the
    // run's snapshot (begun here when not yet) and stops with noDataMessage()
    // when it has no row. compose() must have run.
    void open(db::Query &dispatchRows);
    // Opens the slaughter summary in the run's snapshot (begun here when not yet).
    void openSlaughterSummary(db::Query &slaughterSummary);
    // Ends the run's snapshot (no-op when none); never throws.
    void endSnapshot();
    bool inSnapshot() const { return m_snapshot != nullptr; }

    // check(), beforeCompose (the form refreshes its panel there), compose(),
    // open(dispatchRows) and, when slaughterSummary is given, openSlaughterSummary();
    // then ends the snapshot (the session is the host's, which goes on
    // writing; the open cursors keep the snapshot's view).
    void execute(db::Query &dispatchRows, db::Query *slaughterSummary,
                 const std::function<void()> &beforeCompose = {});

    // Prepares the chosen layout for output with the effective state (the
    // page header shows what was really run) and the header's texts. The
    // cursors are the caller's (see DispatchLayouts::prepare). compose()
    // must have run.
    report::ReportTemplate &prepareLayout(DispatchLayouts &layouts, const DispatchHeader &header,
                                          report::DataCursor &dispatchRows,
                                          report::DataCursor *slaughterSummary) const;

    // The state as given before compose(), the effective state after it.
    const DispatchFilters &filters() const { return m_filters; }
    const DispatchComposition &composition() const { return m_composition; }

    // The empty-result message: two lines joined by a carriage return.
    static QString noDataMessage();
    // The message for a company the user may not see.
    static QString companyNotAllowedMessage(double company);

    // What the form reads from the database for its company when shown:
    // the order-entry mode and the user's VISUALIZAR_REGIOES. Throws db::DbError.
    static void loadCompanyMode(DispatchFilters &filters);
    // The page header's texts as the form's labels would show them for the
    // state's codes, read from the database. Throws db::DbError.
    static DispatchHeader headerFromDatabase(const DispatchFilters &filters);

private:
    void beginSnapshot(const db::Query &query);

    DispatchFilters m_filters;
    DispatchComposition m_composition;
    bool m_composed = false;
    std::unique_ptr<db::ReadSnapshot> m_snapshot;
    RunProgress *m_progress = nullptr;
};

} // namespace korva::dispatch
