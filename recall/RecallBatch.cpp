/*
 * Runs one trace and delivers it as text, as a table file or as a PDF, with the direction in the
 * filters choosing the statements. The constructor completes and checks the filters, so the output
 * methods can rely on them. Each file method opens its queries through m_run, wraps them in
 * cursors for the writer and ends the snapshot on the way out.
 */
#include "recall/RecallBatch.h"

#include "app/QueryCursor.h"
#include "db/Query.h"
#include "dispatch/DispatchComposer.h"
#include "dispatch/DispatchDbHelpers.h"
#include "recall/CsvWriter.h"
#include "recall/RecallLayouts.h"
#include "recall/RegulatorCursor.h"
#include "report/PdfOutput.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/SpreadsheetWriter.h"

#include <QScopeGuard>
#include <algorithm>
#include <optional>

namespace korva::recall {

namespace {

// Works on its own copy, so the company mode is already in the filters when m_run is built from
// them.
RecallFilters withMode(RecallFilters filters)
{
    RecallRun::loadCompanyMode(filters);
    return filters;
}

} // namespace

RecallBatch::RecallBatch(const RecallFilters &filters) : m_run(withMode(filters))
{
    m_run.check();
}

QString RecallBatch::explain()
{
    const RecallComposition c = RecallStatements::compose(m_run.mainStatement(), filters());
    db::Query query;
    dispatch::DispatchComposer::apply(query, c.lines, c.binds);
    QString out = c.lines.join(QLatin1Char('\n')) + QStringLiteral("\n--\n");
    auto binds = c.binds;
    // Only the copy is sorted, for a steady listing; the stable sort keeps binds of equal name in
    // their composed order.
    std::stable_sort(binds.begin(), binds.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &bind : binds)
        out += bind.first + QLatin1Char('=') + dispatch::DispatchComposer::bindText(bind.second) +
               QLatin1Char('\n');
    query.open();
    out += QStringLiteral("ROWS=%1\n").arg(query.recordCount());
    return out;
}

int RecallBatch::writeTable(const QString &path, Format format)
{
    // Declared first and therefore run last, after the cursors and the query are destroyed, also
    // when a step throws.
    const auto endSnapshot = qScopeGuard([this] { m_run.endSnapshot(); });
    db::Query rows;
    rows.setForwardOnly(true); // read once, front to back: memory stays flat
    const bool forward = filters().forward();
    m_run.open(rows, forward ? RecallStatements::Statement::Consignments
                             : RecallStatements::Statement::Lots);
    app::QueryCursor cursor(rows);
    // Filled only for a forward trace. It sits on top of cursor, so it is declared after it and
    // destroyed before it.
    std::optional<RegulatorCursor> regulator;
    if (forward)
        regulator.emplace(cursor);
    // The casts give both branches the common base type, so the writers below need not know the
    // direction.
    report::TableCursor &table = forward ? static_cast<report::TableCursor &>(*regulator)
                                         : static_cast<report::TableCursor &>(cursor);
    if (format == Format::Csv)
        return CsvWriter::write(table, path);
    // The row count arrives through the callback, not as a return value.
    int written = 0;
    report::SpreadsheetWriter::writeTable(table, path, 0, [&](int count) { written = count; });
    return written;
}

int RecallBatch::writeXlsx(const QString &path)
{
    return writeTable(path, Format::Xlsx);
}

int RecallBatch::writeCsv(const QString &path)
{
    return writeTable(path, Format::Csv);
}

int RecallBatch::writePdf(const QString &path)
{
    const auto endSnapshot = qScopeGuard([this] { m_run.endSnapshot(); });
    db::Query rows;
    db::Query carcasses;
    rows.setForwardOnly(true);
    m_run.open(rows, m_run.mainStatement());
    app::QueryCursor cursor(rows);
    app::QueryCursor carcassCursor(carcasses);
    // Only a backward trace has the carcass query; a forward one leaves it unopened and passes a
    // null cursor to the layouts below.
    if (!filters().forward())
        m_run.open(carcasses, RecallStatements::Statement::Carcasses);
    RecallLayouts layouts(dispatch::DispatchLayouts::sessionContext());
    report::ReportTemplate &layout =
        layouts.prepare(filters(), dispatch::listedCompany(filters().company),
                        filters().forward() ? nullptr : &carcassCursor);
    report::ReportGenerator generator(layout, cursor);
    report::PdfOutput::writePdf(generator, path);
    // Asked for only after writePdf has run the generator.
    return generator.document()->pageCount();
}

} // namespace korva::recall
