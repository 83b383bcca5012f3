#pragma once

#include "recall/RecallFilters.h"
#include "recall/RecallStatements.h"

#include <QString>
#include <memory>

namespace korva::db {
class Query;
class ReadSnapshot;
} // namespace korva::db

namespace korva::recall {

// The run of a trace, with no widget: the recall form and the program
// without a window both run through here and add only their output.
//
// check() stops (dispatch::RunStop, the message as the form shows it) for a
// company the user may not see, no start chosen, a start without its value
// or a reversed date range. open() replaces a query's statement by the
// composed one and opens it. The first statement a run opens begins a read
// snapshot of the session, so every statement of one run reads the same
// data, and stops the run with noDataMessage() when it has no row (the
// boxes reached and their consignments are empty together, and so are the
// lots; the carcasses of the lots may be none).
// Database failures throw db::DbError. All statements run on "Data_Base".
class RecallRun
{
public:
    // filters: with the company of the run; its order-entry mode is read
    // from the database by loadCompanyMode().
    explicit RecallRun(const RecallFilters &filters);
    ~RecallRun();
    RecallRun(RecallRun &&) noexcept;
    RecallRun &operator=(RecallRun &&) noexcept;

    const RecallFilters &filters() const { return m_filters; }

    void check() const;

    // The statements of the run's direction: Boxes then Consignments
    // forward, Lots then Carcasses backward; the first is the trace.
    RecallStatements::Statement mainStatement() const;
    RecallStatements::Statement detailStatement() const;

    // Opens statement on query (forward-only when the caller set it) in the
    // run's snapshot; the run's first statement stops it when empty.
    void open(db::Query &query, RecallStatements::Statement statement);
    // Ends the run's snapshot (no-op when none); never throws.
    void endSnapshot();

    // The empty-result message: nothing reached, or nothing the user may see.
    static QString noDataMessage();
    // The message when no start is chosen.
    static QString noStartMessage();

    // Reads the company's order-entry mode into filters. Throws db::DbError.
    static void loadCompanyMode(RecallFilters &filters);

private:
    RecallFilters m_filters;
    std::unique_ptr<db::ReadSnapshot> m_snapshot;
};

} // namespace korva::recall
