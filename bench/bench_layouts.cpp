// Benchmark of the dispatch report layouts on a demo database: opens the
// analytic or synthetic statement of one company (optionally one load list)
// as a demo user, then generates the layout page by page as the preview
// does, and prints the time to the first page, the total time and the page
// count; with --pdf it also writes the report to a PDF file.
//
// Usage: bench_layouts --db FILE [--user DEMO] [--synthetic] [--company N]
//                      [--load-list N] [--pdf OUT.pdf]
// The password is read from FILE.credentials (korva-demodb writes it).

#include "app/DbHelpers.h"
#include "app/QueryCursor.h"
#include "bench/BenchSupport.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchClosing.h"
#include "dispatch/DispatchLayouts.h"
#include "dispatch/DispatchStatements.h"
#include "report/PdfOutput.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportTemplate.h"

#include <QElapsedTimer>
#include <QGuiApplication>

#include <cstdio>

using namespace korva;
using dispatch::DispatchClosing;
using dispatch::DispatchStatements;

namespace {

// The slaughter lots behind the dispatched boxes of the company's orders (of
// one load list when given), with the expiry range over all of them.
const char *const kSlaughterSummarySql =
    "SELECT data_producao, data_abate, numero_lote, origem,"
    "       MIN(data_validade) OVER () menor_data_validade,"
    "       MAX(data_validade) OVER () maior_data_validade"
    "  FROM (SELECT v.data_impressa data_producao, v.data_abate_lote_entrada data_abate,"
    "               v.numero_lote, v.origem, v.data_validade"
    "          FROM korva_ven.v_lote_abate_romaneio v"
    "         WHERE v.SEQUENCIAL_ROMANEIO = DECODE(:SEQ_ROM, 0, v.SEQUENCIAL_ROMANEIO, :SEQ_ROM)"
    "         GROUP BY v.data_impressa, v.data_abate_lote_entrada, v.numero_lote, v.origem,"
    "                  v.data_validade)"
    " ORDER BY numero_lote";

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString file = bench::BenchSupport::argument(args, QStringLiteral("--db"));
    const QString user =
        bench::BenchSupport::argument(args, QStringLiteral("--user"), QStringLiteral("DEMO"));
    const QString pdf = bench::BenchSupport::argument(args, QStringLiteral("--pdf"));
    const bool synthetic = args.contains(QStringLiteral("--synthetic"));
    const int company = bench::BenchSupport::intArgument(args, QStringLiteral("--company"), 1);
    const int loadList = bench::BenchSupport::intArgument(args, QStringLiteral("--load-list"), 0);
    if (file.isEmpty()) {
        std::fprintf(stderr, "usage: bench_layouts --db FILE [--user U] [--synthetic] "
                             "[--company N] [--load-list N] [--pdf OUT]\n");
        return 2;
    }

    try {
        // The session's current company, whose logo the header prints.
        auto session = bench::BenchSupport::openDemoSession(file, user, company);
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(session->handle());

        dispatch::DispatchFilters filters;
        filters.type = synthetic ? dispatch::DispatchFilters::ReportType::Synthetic
                                 : dispatch::DispatchFilters::ReportType::Analytic;
        filters.title = synthetic ? QStringLiteral("Conferência de Expedição - Sintético")
                                  : QStringLiteral("Conferência de Expedição - Analítico");
        filters.company = company;
        filters.loadList = loadList > 0;
        filters.loadListNumber = loadList;
        dispatch::DispatchHeader header;
        header.company = QStringLiteral("(%1) Empresa de demonstração").arg(company);

        const auto component = DispatchStatements::choose(synthetic, true, false);
        QStringList sql = DispatchStatements::text(component);
        if (loadList > 0)
            sql << QStringLiteral("  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM");
        sql += synthetic ? DispatchClosing::syntheticLines(false, false)
                         : DispatchClosing::analyticLines(false);

        QElapsedTimer timer;
        timer.start();
        db::Query dispatchRows;
        dispatchRows.setSql(sql);
        dispatchRows.param(QStringLiteral("EMPRESA")).setFloat(company);
        if (synthetic)
            dispatchRows.param(QStringLiteral("QUEBRA")).setFloat(0);
        if (loadList > 0)
            dispatchRows.param(QStringLiteral("SEQ_ROM")).setFloat(loadList);
        dispatchRows.open();
        db::Query summary;
        summary.setSql(QStringList(QString::fromUtf8(kSlaughterSummarySql)));
        summary.param(QStringLiteral("SEQ_ROM")).setFloat(loadList);
        summary.open();
        const double openMs = double(timer.nsecsElapsed()) / 1e6;

        app::QueryCursor rows(dispatchRows);
        app::QueryCursor lots(summary);
        dispatch::DispatchLayoutContext context = dispatch::DispatchLayouts::sessionContext();
        dispatch::DispatchLayouts layouts(context);
        report::ReportTemplate &layout =
            layouts.prepare(filters, header, dispatch::DispatchLayoutAdjustments(), rows, &lots);

        timer.restart();
        report::ReportGenerator generator(layout, rows);
        generator.generateNextPage();
        const double firstMs = double(timer.nsecsElapsed()) / 1e6;
        generator.generateAll();
        const double allMs = double(timer.nsecsElapsed()) / 1e6;
        const auto document = generator.releaseDocument();
        std::printf("%s: open %.1f ms, first page %.1f ms, %d pages in %.1f ms (%d rows)\n",
                    synthetic ? "ppSintetico" : "ppAnalitico", openMs, firstMs,
                    document->pageCount(), allMs, generator.rowsRead());
        if (!pdf.isEmpty()) {
            timer.restart();
            report::PdfOutput::writePdf(*document, pdf);
            std::printf("PDF %s written in %.1f ms\n", qPrintable(pdf),
                        double(timer.nsecsElapsed()) / 1e6);
        }
        dispatchRows.close();
        summary.close();
        database.adoptHandle(nullptr);
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    return 0;
}
