// End-to-end benchmark of the dispatch report without a window: the analytic
// and the synthetic report of company 1 for user DEMO (the panel's default
// state: every load list) through the run korva-expedicao --pdf uses, beside
// the bare composed statement stepped to its last row.
//
//   bench_expedicao DB [DB...]     each DB beside its demo credentials file (a
//                                  server database's in the current folder)
//
// Every case runs in a child process of its own, so its peak memory is its
// alone. Prints per case: dispatched boxes, rows, statement, generation, PDF
// and total time (ms), the report's CPU time (ms, past start-up), the CPU
// time of start-up (process start and login, ms), pages, peak RSS (MiB), the
// bare statement's time, total / bare, the total and the CPU time per box
// (us, past start-up), the PDF file's size (MiB), the busy and the CPU time
// of the PDF writing thread (ms) and the PDF stage's pages per second of its
// CPU time (steady on a busy machine). The PDF is written while pages are
// generated: "pdf ms" is what is left after the last page.
//
// Then, per report, each database's cost per box (wall clock and CPU, past
// start-up) against the next smaller database's, beside the aim (at most 1.1
// times), and the largest peak (under 300 MiB); per case the aims of the PDF
// stage (3,000 pages/s or more) and, for the analytic report of 100,000
// boxes or more, end to end within 3.5 times the bare statement. Exits 3
// when a flat-cost or peak aim is missed. On a busy machine the CPU figures
// are the steadier ones.
//
// KORVA_BENCH_RSS=1 prints the resident memory every 500 pages on stderr;
// KORVA_BENCH_NO_BARE=1 leaves the bare statement out (its row cache would
// hide the report's own peak from a heap profiler such as heaptrack).
// KORVA_PDF_DEFLATE_LEVEL is passed on to the report (the PDF's deflate
// level).

#include "batch/DispatchBatch.h"
#include "bench/BenchSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchComposer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlite3.h>
#include <sys/resource.h>

using namespace korva;

namespace {

constexpr double kFlatCostAim = 1.1;
constexpr double kPeakAimMib = 300.0;
constexpr double kPdfPagesPerSecondAim = 3000.0;
constexpr double kBareRatioAim = 3.5;

// Dispatched boxes in a demo database, read straight from the file (on a
// server database through a session of DEMO).
qint64 boxCount(const QString &file)
{
    if (file.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive))
        return bench::BenchSupport::openDemoSession(file, QStringLiteral("DEMO"), 1)
            ->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE"))
            .toLongLong();
    sqlite3 *db = nullptr;
    qint64 boxes = 0;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM korva_ven__item_pedido_lote", -1,
                               &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            boxes = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return boxes;
}

int runCase(const QString &file, bool synthetic)
{
    auto session = bench::BenchSupport::openDemoSession(file, QStringLiteral("DEMO"), 1);
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session->handle());

    dispatch::DispatchFilters filters;
    filters.company = 1;
    // Every box of the company: a movement range wider than the data.
    filters.loadList = false;
    filters.movement = true;
    filters.movementFrom = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    filters.movementTo = QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59));
    if (synthetic) {
        filters.type = dispatch::DispatchFilters::ReportType::Synthetic;
        filters.title = QStringLiteral("Conferência de Expedição - Sintético");
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));

    // Start-up (process, login) is left out of the report's figures.
    rusage startUsage{};
    getrusage(RUSAGE_SELF, &startUsage);
    QElapsedTimer clock;
    clock.start();
    batch::DispatchBatch report(filters);
    batch::DispatchBatch::Timings timings;
    // KORVA_BENCH_RSS=1: resident memory every 500 pages on stderr, to see
    // where the peak builds up.
    batch::DispatchBatch::Progress rssTrace;
    if (qEnvironmentVariableIntValue("KORVA_BENCH_RSS") == 1) {
        rssTrace = [last = 0](int rows, int pages) mutable {
            if (pages >= last + 500) {
                last = pages;
                QFile statm(QStringLiteral("/proc/self/statm"));
                if (statm.open(QIODevice::ReadOnly))
                    std::fprintf(stderr, "rows %d pages %d rss %.1f MiB\n", rows, pages,
                                 double(statm.readAll().split(' ').value(1).toLong()) * 4096 /
                                     1048576.0);
            }
        };
    }
    const int pages = report.writePdf(pdf, rssTrace, &timings);
    const double total = double(clock.nsecsElapsed()) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    // The bare statement: the same composition, every row stepped, nothing read.
    clock.restart();
    int rows = 0;
    if (qEnvironmentVariableIntValue("KORVA_BENCH_NO_BARE") != 1) {
        db::Query bare;
        dispatch::DispatchComposer::apply(bare, report.composition());
        bare.open();
        for (bare.first(); !bare.eof(); bare.next())
            ++rows;
        bare.close();
    }
    const double bareMs = double(clock.nsecsElapsed()) / 1e6;

    const qint64 boxes = boxCount(file);
    const auto cpuMsOf = [](const rusage &u) {
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 +
               double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    const double startMs = cpuMsOf(startUsage);
    const double cpuMs = cpuMsOf(usage) - startMs;
    const auto perBox = [boxes](double ms) { return boxes ? ms * 1000.0 / double(boxes) : 0.0; };
    const double pdfMib = double(QFileInfo(pdf).size()) / 1048576.0;
    std::printf("%-16s %-9s %8lld %8d %9.0f %9.0f %9.0f %9.0f %9.0f %8.0f %6d %8.1f %9.0f %6.2f "
                "%8.1f %8.1f %7.2f %9.0f %9.0f %9.0f\n",
                qPrintable(QDir(file).dirName()), synthetic ? "synthetic" : "analytic",
                static_cast<long long>(boxes), rows, timings.query, timings.generation, timings.pdf,
                total, cpuMs, startMs, pages, double(usage.ru_maxrss) / 1024.0, bareMs,
                total / bareMs, perBox(total), perBox(cpuMs), pdfMib, timings.pdfWriter,
                timings.pdfWriterCpu,
                timings.pdfWriterCpu > 0 ? pages / (timings.pdfWriterCpu / 1000.0) : 0.0);
    database.adoptHandle(nullptr);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QLatin1String("--one")) {
        try {
            return runCase(args.at(1), args.at(2) == QLatin1String("synthetic"));
        } catch (const std::exception &error) {
            std::fprintf(stderr, "bench_expedicao: %s\n", error.what());
            return 1;
        }
    }
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: bench_expedicao DB [DB...]\n");
        return 2;
    }
    std::printf("%-16s %-9s %8s %8s %9s %9s %9s %9s %9s %8s %6s %8s %9s %6s %8s %8s %7s %9s %9s "
                "%9s\n",
                "database", "report", "boxes", "rows", "stmt ms", "gen ms", "pdf ms", "total ms",
                "cpu ms", "start ms", "pages", "peak MiB", "bare ms", "ratio", "us/box",
                "cpu us/box", "pdf MiB", "writer ms", "wr cpu ms", "pdf pg/s");
    std::fflush(stdout);
    int status = 0;
    // Per report: each database's boxes, cost per box (wall clock and CPU,
    // past start-up) and peak, in the order run.
    struct Size
    {
        qint64 boxes = 0;
        double perBox = 0.0;
        double cpuPerBox = 0.0;
        double peakMib = 0.0;
    };
    QMap<QString, QList<Size>> sizes;
    for (const QString &file : args) {
        for (const char *kind : {"analytic", "synthetic"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--one"), file, QString::fromLatin1(kind)});
            child.waitForFinished(-1);
            const QByteArray line = child.readAllStandardOutput();
            std::fputs(line.constData(), stdout);
            std::fflush(stdout);
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (child.exitCode() != 0 || fields.size() != 20) {
                status = 1;
                continue;
            }
            const double pagesPerSecond = fields.at(19).toDouble();
            std::printf("  PDF stage %.0f pages/s (aim %.0f: %s)", pagesPerSecond,
                        kPdfPagesPerSecondAim,
                        pagesPerSecond >= kPdfPagesPerSecondAim ? "met" : "missed");
            // KORVA_BENCH_NO_BARE=1 leaves no bare time to compare with.
            if (qstrcmp(kind, "analytic") == 0 && fields.at(2).toLongLong() >= 100000 &&
                fields.at(12).toDouble() > 0.0) {
                const double ratio = fields.at(13).toDouble();
                std::printf("; end to end %.2fx the bare statement (aim %.1fx: %s)", ratio,
                            kBareRatioAim, ratio <= kBareRatioAim ? "met" : "missed");
            }
            std::printf("\n");
            sizes[QString::fromLatin1(kind)].append(
                {fields.at(2).toLongLong(), fields.at(14).toDouble(), fields.at(15).toDouble(),
                 fields.at(11).toDouble()});
        }
    }
    // Each size against the next smaller one: a cost per box that grows with
    // the rows shows between neighbours, where the smallest database's
    // start-up cannot hide it.
    bool aimsMet = true;
    for (auto it = sizes.begin(); it != sizes.end(); ++it) {
        QList<Size> &runs = *it;
        std::sort(runs.begin(), runs.end(),
                  [](const Size &a, const Size &b) { return a.boxes < b.boxes; });
        double peak = 0.0;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            peak = std::max(peak, runs.at(i).peakMib);
            if (i == 0 || runs.at(i - 1).perBox <= 0.0 || runs.at(i - 1).cpuPerBox <= 0.0)
                continue;
            const double wall = runs.at(i).perBox / runs.at(i - 1).perBox;
            const double cpu = runs.at(i).cpuPerBox / runs.at(i - 1).cpuPerBox;
            const bool met = std::max(wall, cpu) <= kFlatCostAim;
            aimsMet = aimsMet && met;
            std::printf("%-9s %lld boxes: cost per box %.2fx (cpu %.2fx) that of %lld boxes (aim "
                        "at most %.1fx: %s)\n",
                        qPrintable(it.key()), static_cast<long long>(runs.at(i).boxes), wall, cpu,
                        static_cast<long long>(runs.at(i - 1).boxes), kFlatCostAim,
                        met ? "met" : "missed");
        }
        aimsMet = aimsMet && peak < kPeakAimMib;
        std::printf("%-9s peak %.1f MiB (aim under %.0f: %s)\n", qPrintable(it.key()), peak,
                    kPeakAimMib, peak < kPeakAimMib ? "met" : "missed");
    }
    return status != 0 ? status : (aimsMet ? 0 : 3);
}
