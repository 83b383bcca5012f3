// Micro-benchmark of TO_CHAR on dates through the data-access layer: a
// generated series of day numbers (a recursive CTE, run as SQLite's own text
// on a session of the layer, so the dialect functions are those of the
// layer) is read through TO_CHAR with a few formats; the time of the same
// series without TO_CHAR is subtracted. Prints calls per second.
//
//   bench_to_char [--calls N] [--runs R]

#include "bench/BenchSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korva;

namespace {

// Best time in ms of 'runs' runs of a one-row statement over the series.
double bestMs(const QString &expression, int calls, int runs)
{
    const QString sql =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n"
                       " WHERE i < %1) SELECT COUNT(%2) FROM n")
            .arg(calls)
            .arg(expression);
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        db::Query query;
        query.setNative(true);
        query.setSqlText(sql);
        QElapsedTimer timer;
        timer.start();
        query.open();
        if (query.field(0).asInteger() != calls)
            std::fprintf(stderr, "unexpected count for %s\n", qPrintable(expression));
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const auto best = std::min_element(times.begin(), times.end());
    return best == times.end() ? 0.0 : *best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int calls =
        std::max(1, bench::BenchSupport::intArgument(args, QStringLiteral("--calls"), 500000));
    const int runs =
        std::max(1, bench::BenchSupport::intArgument(args, QStringLiteral("--runs"), 5));

    QTemporaryDir folder;
    auto session = db::Session::createAsOwner(folder.filePath(QStringLiteral("to_char.db")));
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session->handle());

    // Day numbers from 2009 on, each with a time of day.
    const QString day = QStringLiteral("(40000 + i * 0.3711)");
    const double baseline = bestMs(day, calls, runs);
    std::printf("TO_CHAR on dates, %d calls, best of %d runs (series alone: %.1f ms)\n", calls,
                runs, baseline);
    for (const char *format : {"DD/MM/YYYY", "HH24:MI:SS", "DDMMYY", "DD/MM/YYYY HH24:MI:SS",
                               "FMDAY, DD \"de\" MONTH YYYY"}) {
        const QString expression =
            QStringLiteral("TO_CHAR(%1, '%2')").arg(day, QString::fromUtf8(format));
        const double ms = bestMs(expression, calls, runs);
        const double net = std::max(ms - baseline, 1e-3);
        std::printf("  %-30s %9.1f ms  %12.0f calls/s\n", format, ms, calls / (net / 1000.0));
    }
    database.adoptHandle(nullptr);
    return 0;
}
