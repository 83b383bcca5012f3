#pragma once

#include "DispatchFixture.h"
#include "MemoryCursor.h"

#include "dispatch/DispatchLayouts.h"
#include "report/ReportDocument.h"

#include <memory>

namespace korva::db {
class Database;
class Query;
} // namespace korva::db

namespace korva::app {
class QueryCursor;
} // namespace korva::app

namespace korva::dispatch::test {

// The dispatch statement of a scenario, opened as a user and kept open so a
// layout can be generated over it: base text of the component, filter lines,
// the order details (synthetic, orderDetails), the closing, EMPRESA, QUEBRA.
class OpenStatement
{
public:
    OpenStatement(const Scenario &scenario, DispatchStatements::Component component,
                  const QString &user = kUserAll, int breakBy = 0, bool traceability = false,
                  bool orderDetails = false, const QStringList &filters = {},
                  const QVariantMap &params = {});
    ~OpenStatement();

    report::DataCursor &cursor();

private:
    std::unique_ptr<db::Database> m_database;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<app::QueryCursor> m_cursor;
};

// Rows of the slaughter summary as Q_ResumoAbate returns them.
class SlaughterSummaryRows : public report::test::MemoryCursor
{
public:
    SlaughterSummaryRows();
    // The smallest and largest expiry are repeated on every row, as the query does.
    void addLot(const QDate &production, int lot, const QDate &slaughter, const QString &origin,
                const QDate &minExpiry, const QDate &maxExpiry);
};

// Generates a layout of a fresh DispatchLayouts (or of the one given) over
// the rows, every page at once.
std::unique_ptr<report::ReportDocument>
generateLayout(DispatchLayouts &layouts, const DispatchFilters &filters,
               const DispatchHeader &header, const DispatchLayoutAdjustments &adjustments,
               report::DataCursor &rows, report::DataCursor *slaughterSummary);

// A context whose database user is "TESTE" and whose company has no logo.
DispatchLayoutContext testContext(int *logoCalls = nullptr);

} // namespace korva::dispatch::test
