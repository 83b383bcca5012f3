/*
 * Runs the dispatch report without a window and sends it to text, a PDF or a spreadsheet. The
 * constructor completes the filters, checks them and composes the statement, so an object that
 * exists is ready to run. The text output opens the composed statement itself, while the two file
 * outputs open it through the shared run and end that run's snapshot when they leave, normally or
 * by an exception.
 */
#include "batch/DispatchBatch.h"

#include "app/QueryCursor.h"
#include "db/Query.h"
#include "dispatch/DispatchComposer.h"
#include "dispatch/DispatchLayouts.h"
#include "report/PdfOutput.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/SpreadsheetWriter.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <algorithm>

namespace korva::batch {

using dispatch::DispatchComposer;
using dispatch::DispatchFilters;
using dispatch::DispatchRun;

namespace {

// Takes the filters by value and returns the completed copy, so that m_run already starts with the
// company mode in its initializer.
DispatchFilters withMode(DispatchFilters filters)
{
    DispatchRun::loadCompanyMode(filters);
    return filters;
}

} // namespace

DispatchBatch::DispatchBatch(const DispatchFilters &filters) : m_run(withMode(filters))
{
    m_run.check();
    m_run.compose();
}

QString DispatchBatch::explain() const
{
    db::Query query;
    DispatchComposer::apply(query, composition());
    QString out;
    for (const QString &line : query.sql())
        out += line + QLatin1Char('\n');
    out += QStringLiteral("--\n");
    // Sorts a copy, since the composition is const here; the stable sort keeps binds of equal name
    // in their composed order.
    auto binds = composition().binds;
    std::stable_sort(binds.begin(), binds.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    for (const auto &bind : binds)
        out += bind.first + QLatin1Char('=') + DispatchComposer::bindText(bind.second) +
               QLatin1Char('\n');
    // Opened directly rather than through m_run.open, which is why an empty result gives ROWS=0
    // instead of a stop.
    query.open();
    out += QStringLiteral("ROWS=%1\n").arg(query.recordCount());
    return out;
}

int DispatchBatch::writePdf(const QString &path, const Progress &progress, Timings *timings,
                            const Finished &finished)
{
    QElapsedTimer clock;
    clock.start();
    // Both statements read one snapshot until every page is made.
    const auto endSnapshot = qScopeGuard([this] { m_run.endSnapshot(); });
    // Declared after the snapshot guard, so the queries are destroyed before the snapshot ends.
    db::Query dispatchRows;
    dispatchRows.setForwardOnly(true); // read once, front to back: no row cache
    m_run.open(dispatchRows);
    app::QueryCursor cursor(dispatchRows);
    const double statement = double(clock.nsecsElapsed()) / 1e6;
    db::Query slaughterSummary;
    m_run.openSlaughterSummary(slaughterSummary);
    app::QueryCursor summaryCursor(slaughterSummary);
    Timings measured;
    measured.query = double(clock.nsecsElapsed()) / 1e6;
    // The clock is never restarted between the two openings: 120 ms after the first and 150 ms
    // after the second give query 150 and summary 30.
    measured.summary = measured.query - statement;

    dispatch::DispatchLayouts layouts(dispatch::DispatchLayouts::sessionContext());
    report::ReportTemplate &layout = m_run.prepareLayout(
        layouts, DispatchRun::headerFromDatabase(filters()), cursor, &summaryCursor);
    report::ReportGenerator generator(layout, cursor);
    // This branch never calls progress and leaves the writer thread's two times at 0.
    if (finished) {
        // The caller reads the whole document: keep every page.
        QElapsedTimer stage;
        stage.start();
        generator.generateAll();
        measured.generation = double(stage.nsecsElapsed()) / 1e6;
        stage.restart();
        report::PdfOutput::writePdf(*generator.document(), path);
        measured.pdf = double(stage.nsecsElapsed()) / 1e6;
        if (timings)
            *timings = measured;
        finished(*generator.document());
        return generator.document()->pageCount();
    }
    // Pages go to the file while the next ones are generated.
    report::PdfOutput::Timing timing;
    report::PdfOutput::writePdf(
        generator, path,
        [&] {
            if (progress)
                progress(generator.rowsRead(), generator.document()->pageCount());
        },
        &timing);
    measured.generation = timing.generation;
    measured.pdf = timing.tail;
    measured.pdfWriter = timing.writer;
    measured.pdfWriterCpu = timing.writerCpu;
    if (timings)
        *timings = measured;
    return generator.document()->pageCount();
}

int DispatchBatch::writeXlsx(const QString &path, const Progress &progress)
{
    const auto endSnapshot = qScopeGuard([this] { m_run.endSnapshot(); });
    db::Query dispatchRows;
    dispatchRows.setForwardOnly(true);
    m_run.open(dispatchRows);
    app::QueryCursor cursor(dispatchRows);
    int rows = 0;
    // The callback keeps the latest count, which becomes the return value; it stays 0 if no row is
    // reported. Pages are passed as 0 because a spreadsheet has none.
    report::SpreadsheetWriter::writeTable(cursor, path, 0, [&](int written) {
        rows = written;
        if (progress)
            progress(written, 0);
    });
    return rows;
}

} // namespace korva::batch
