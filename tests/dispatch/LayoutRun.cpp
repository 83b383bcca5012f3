/*
 * Runs a dispatch statement against the fixture database and turns its rows into a finished report
 * document. OpenStatement puts the SQL together, binds the parameters and offers a cursor, which
 * generateLayout() passes to the layout and the generator. The statement has to outlive the
 * generation, because rows are read from its cursor while pages are being made.
 */
#include "LayoutRun.h"

#include "app/QueryCursor.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchClosing.h"
#include "report/ReportGenerator.h"

namespace korva::dispatch::test {

OpenStatement::OpenStatement(const Scenario &scenario, DispatchStatements::Component component,
                             const QString &user, int breakBy, bool traceability, bool orderDetails,
                             const QStringList &filters, const QVariantMap &params)
    : m_database(std::make_unique<db::Database>(QStringLiteral("Data_Base"))),
      m_query(std::make_unique<db::Query>())
{
    m_database->adoptHandle(FixtureDatabase::instance().sessionFor(user).handle());
    m_query->setSql(DispatchStatements::text(component) + filters);
    // The order details are swapped in before the closing is appended, and the closing goes after
    // the filter lines.
    if (orderDetails)
        DispatchClosing::replaceOrderDetails(*m_query);
    if (DispatchStatements::isAnalytic(component)) {
        DispatchClosing::appendAnalytic(*m_query, traceability);
    } else {
        DispatchClosing::appendSynthetic(*m_query, traceability, orderDetails);
        m_query->param(QStringLiteral("QUEBRA")).setFloat(breakBy);
    }
    // Parameters are bound once the SQL text is complete. The caller's own come last, so an entry
    // named EMPRESA would replace the scenario's company.
    m_query->param(QStringLiteral("EMPRESA")).setFloat(scenario.company());
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_query->param(it.key()).setValue(it.value());
    m_query->open();
    m_cursor = std::make_unique<app::QueryCursor>(*m_query);
}

OpenStatement::~OpenStatement()
{
    // The cursor refers to the query, so it goes first; the query is closed while the session
    // handle is still in place.
    m_cursor.reset();
    m_query->close();
    m_query.reset();
    m_database->adoptHandle(nullptr);
}

report::DataCursor &OpenStatement::cursor()
{
    return *m_cursor;
}

SlaughterSummaryRows::SlaughterSummaryRows()
    : MemoryCursor({"data_producao", "data_abate", "numero_lote", "origem", "menor_data_validade",
                    "maior_data_validade"},
                   {"data_producao", "data_abate", "menor_data_validade", "maior_data_validade"})
{}

void SlaughterSummaryRows::addLot(const QDate &production, int lot, const QDate &slaughter,
                                  const QString &origin, const QDate &minExpiry,
                                  const QDate &maxExpiry)
{
    // Dates become date-times at midnight. The row follows the column order of the constructor,
    // where the slaughter date precedes the lot number, unlike in the parameters.
    const auto day = [](const QDate &d) { return QVariant(QDateTime(d, QTime(0, 0))); };
    addRow({day(production), day(slaughter), QVariant(qint64(lot)), origin, day(minExpiry),
            day(maxExpiry)});
}

std::unique_ptr<report::ReportDocument>
generateLayout(DispatchLayouts &layouts, const DispatchFilters &filters,
               const DispatchHeader &header, const DispatchLayoutAdjustments &adjustments,
               report::DataCursor &rows, report::DataCursor *slaughterSummary)
{
    report::ReportTemplate &layout =
        layouts.prepare(filters, header, adjustments, rows, slaughterSummary);
    report::ReportGenerator generator(layout, rows);
    generator.generateAll();
    // The document is taken out of the generator, which ends with this function.
    return generator.releaseDocument();
}

DispatchLayoutContext testContext(int *logoCalls)
{
    DispatchLayoutContext context;
    context.databaseUser = [] { return QStringLiteral("TESTE"); };
    // The pointer is copied into the callback, so the counter must live as long as the context. A
    // null image means no logo.
    context.companyLogo = [logoCalls] {
        if (logoCalls)
            ++*logoCalls;
        return QImage();
    };
    return context;
}

} // namespace korva::dispatch::test
