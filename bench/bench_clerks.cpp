// Many clerks at once: writer processes dispatch (orders, items, boxes, their
// lot entries and the invoice, one short transaction each, logged in as an
// ordinary user through KORVA_USER) while clerk processes print
// the analytic and the synthetic dispatch report of the same company in a
// loop, for a bounded time. Afterwards it checks that nothing is lost (the
// boxes and their weight in the database are what the writers committed) and
// that every report is consistent: its grand total is the total of the
// rows of the data its slaughter summary shows, that is the total of the
// load list now less the dispatches whose lots the summary did not list, and
// the lots it listed are, per writer, a run of its first commits (one
// snapshot, never a mix of two moments).
//
//   bench_clerks --db FILE [--seconds 60] [--writers 4] [--readers 4] [--boxes 2000]
//
// FILE is made with korva-demodb (--boxes) when it does not exist. Prints the
// reports per minute, the writes per second, the writers' worst and mean
// transaction (lock wait included), the load average, and the verdict; exits
// 0 when nothing is lost, every report is consistent and nothing failed.
#include "batch/DispatchBatch.h"
#include "bench/BenchSupport.h"
#include "bench/ClerkReader.h"
#include "bench/ClerkWriter.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchComposer.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

using namespace korva;
using bench::BenchSupport;
using bench::ClerkReader;
using bench::ClerkWriter;

namespace {

// The data layer's busy timeout on the file engine, less a margin for the clock.
constexpr double kBusyTimeoutMs = 4900;

// One committed transaction, read from a writer's log line of five fields split by blanks: load
// list, lot, boxes, grams, milliseconds. The writer's number comes from the name of the log file.
struct Dispatch
{
    int writer;
    int loadList;
    // Identifies the dispatch in the reports' lot lists; ClerkWriter::sequenceOfLot() gets the
    // writer's commit sequence from it.
    qint64 lot;
    int boxes;
    // Whole grams, so that sums over many dispatches compare exactly.
    qint64 grams;
    double ms;
};

// One printed report, read from a reader's log line: load list, "S" for synthetic, grams,
// milliseconds and pages, then as many lot numbers as the report listed.
struct Report
{
    int reader;
    int loadList;
    bool synthetic;
    // The grand total as printed; a negative value makes the report count as inconsistent.
    qint64 grams;
    double ms;
    int pages;
    QSet<qint64> lots;
};

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    // Systems without this file still run the benchmark and show "?" instead.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    // The first three fields are the averages over 1, 5 and 15 minutes.
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

// A log that cannot be opened reads as empty. Dropping empty parts matters for the end of the
// file: the text after the last newline would otherwise count as a malformed line.
QStringList logLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The boxes of the writers' range and their weight in grams, now.
QPair<qint64, qint64> writtenBoxes(db::Session &owner)
{
    // Box numbers from kBoxBase up are taken as the writers'. The range can already hold rows of
    // earlier runs, so main() compares the counts before and after instead of expecting zero.
    const QString range = QStringLiteral(" FROM KORVA_VEN.ITEM_PEDIDO_LOTE"
                                         " WHERE ID_ITEM_PEDIDO_LOTE >= :BASE");
    const QVariantMap base{{QStringLiteral("BASE"), ClerkWriter::kBoxBase}};
    // Each box is rounded to grams before the sum, so 10.25 kg adds exactly 10250. NVL turns the
    // null sum of an empty range into 0.
    return {owner.queryValue(QStringLiteral("SELECT COUNT(*)") + range, base).toLongLong(),
            owner.queryValue(QStringLiteral("SELECT NVL(SUM(ROUND(PESO * 1000)), 0)") + range, base)
                .toLongLong()};
}

// The net weight of a report's rows in grams, as the report's statement reads now.
qint64 rowsGrams(int loadList, bool synthetic)
{
    // Uses the composition the report itself uses, so the comparison covers the report's own joins
    // and conditions and not a separate query. main() calls this while its Data_Base component
    // holds the session's handle, and after all writers have ended.
    dispatch::DispatchFilters filters;
    filters.company = 1;
    filters.loadList = true;
    filters.loadListNumber = loadList;
    if (synthetic)
        filters.type = dispatch::DispatchFilters::ReportType::Synthetic;
    batch::DispatchBatch report(filters);
    db::Query rows;
    dispatch::DispatchComposer::apply(rows, report.composition());
    double kilograms = 0;
    for (rows.open(); !rows.eof(); rows.next())
        kilograms += rows.fieldByName(QStringLiteral("PESO")).asFloat();
    // Rounded once after adding up kilograms as floating point, which is why main() allows a
    // difference of one gram.
    return qRound64(kilograms * 1000);
}

// Body of a writer or reader process. Exit code 0 means it ran to its end, 1 that its log could
// not be opened or an exception stopped it, and 3 that a reader's run() returned something other
// than 0. main() counts any code but 0 as a failed process.
int child(const QStringList &args)
{
    const QString role = args.at(0);
    const int number = args.at(1).toInt();
    const QString database = BenchSupport::argument(args, QStringLiteral("--db"));
    const QString folder = BenchSupport::argument(args, QStringLiteral("--work"));
    // A wall clock time in milliseconds since the epoch, the same for all children, so they stop
    // together however late each one started.
    const qint64 until = BenchSupport::argument(args, QStringLiteral("--until")).toLongLong();
    // The name drops the two dashes of the role: "--writer" and 2 give "writer2.log", which is
    // what main() looks for in the same folder.
    QFile file(QDir(folder).filePath(role.mid(2) + QString::number(number) + ".log"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    // Declared after file and so destroyed before it, which flushes the buffered lines while the
    // file is still open.
    QTextStream log(&file);
    try {
        // A failed transaction is logged: the coordinator judges it.
        if (role == QLatin1String("--writer")) {
            ClerkWriter(database, number).run(until, log);
            return 0;
        }
        return ClerkReader(database, number, folder).run(until, log) == 0 ? 0 : 3;
    } catch (const std::exception &error) {
        // Written to the log as well as to stderr, so the cause stands beside the results that
        // main() reads back.
        log << "ERROR " << error.what() << '\n';
        std::fprintf(stderr, "bench_clerks %s %d: %s\n", qPrintable(role), number, error.what());
        return 1;
    }
}

// True when there is a database to work on. Text with "://" is taken as a server address and is
// never created here; an existing file is used as it is, whatever boxes says.
bool ensureDatabase(const QString &database, int boxes)
{
    if (database.contains(QLatin1String("://")) || QFileInfo::exists(database))
        return true;
    // The tool is expected in the folder of this executable, not on the search path.
    const QString tool = QDir(QCoreApplication::applicationDirPath()).filePath("korva-demodb");
    std::printf("creating %s with korva-demodb (%d boxes)\n", qPrintable(database), boxes);
    std::fflush(stdout);
    // execute() waits for the tool and gives a negative number when it cannot start or crashes, so
    // those cases return false as well.
    return QProcess::execute(tool, {database, QStringLiteral("--boxes"), QString::number(boxes)}) ==
           0;
}

} // namespace

int main(int argc, char **argv)
{
    // Must be set before the application object is built, which picks its platform plugin then;
    // with this one no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The children are this same executable, told apart by their first argument. They have to
    // branch off here, before the coordinator's own argument handling and database creation.
    if (!args.isEmpty() &&
        (args.at(0) == QLatin1String("--writer") || args.at(0) == QLatin1String("--reader")))
        return child(args);

    const QString database = BenchSupport::argument(args, QStringLiteral("--db"));
    const int seconds = BenchSupport::intArgument(args, QStringLiteral("--seconds"), 60);
    // Held between 1 and the highest writer number the class allows for, so --writers 0 still runs
    // one. Readers below have a lower bound only.
    const int writers = qBound(1, BenchSupport::intArgument(args, QStringLiteral("--writers"), 4),
                               ClerkWriter::kMaxWriters);
    const int readers = qMax(1, BenchSupport::intArgument(args, QStringLiteral("--readers"), 4));
    if (database.isEmpty()) {
        std::fprintf(stderr, "usage: bench_clerks --db FILE [--seconds 60] [--writers 4]"
                             " [--readers 4] [--boxes 2000]\n");
        return 2;
    }
    if (!ensureDatabase(database,
                        BenchSupport::intArgument(args, QStringLiteral("--boxes"), 2000))) {
        std::fprintf(stderr, "bench_clerks: korva-demodb failed\n");
        return 1;
    }
    // Holds one log per child and is deleted with its contents when main() returns, so the logs
    // must be read before that.
    QTemporaryDir work;
    try {
        auto owner = db::Session::createAsOwner(database);
        // Taken before any child starts; the check for lost rows rests on the difference from this
        // state.
        const QPair<qint64, qint64> before = writtenBoxes(*owner);
        ClerkWriter::grantDispatchRights(*owner);
        // The rights must be committed before the writers log in, since other connections do not
        // see them until then.
        owner->commit();
        // Closes this session, so the coordinator keeps no connection of its own while the
        // children compete for the database.
        owner.reset();

        const QString loadBefore = loadAverage();
        // Fixed before the first process starts, so the children's startup time is part of the
        // measured span and shortens their working time.
        const qint64 until = QDateTime::currentMSecsSinceEpoch() + qint64(seconds) * 1000;
        std::vector<std::unique_ptr<QProcess>> children;
        const auto start = [&](const char *role, int number) {
            auto process = std::make_unique<QProcess>();
            // The children's error text reaches the console directly, while their results travel
            // through the log files.
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->start(QCoreApplication::applicationFilePath(),
                           {QString::fromLatin1(role), QString::number(number),
                            QStringLiteral("--db"), database, QStringLiteral("--work"), work.path(),
                            QStringLiteral("--until"), QString::number(until)});
            children.push_back(std::move(process));
        };
        for (int w = 0; w < writers; ++w)
            start("--writer", w);
        for (int r = 0; r < readers; ++r)
            start("--reader", r);
        int childFailures = 0;
        // Waits without a time limit, in starting order; the loop ends when the slowest child has
        // ended. A crash and a nonzero exit code each count as one failure.
        for (auto &process : children) {
            process->waitForFinished(-1);
            if (process->exitStatus() != QProcess::NormalExit || process->exitCode() != 0)
                ++childFailures;
        }
        // until less the requested seconds is the starting moment. Transactions and reports that
        // finish after until are included: a 60 second run whose last child ends 1.5 seconds late
        // is divided by 61.5.
        const double elapsed =
            double(QDateTime::currentMSecsSinceEpoch() - (until - seconds * 1000)) / 1e3;
        const QString loadAfter = loadAverage();

        // What the writers committed, and what the clerks printed.
        QList<Dispatch> dispatches;
        // Counts unusable lines from writers and readers alike; one is enough to fail the run.
        int errors = 0;
        QList<double> failedWaits; // ms before each failed transaction gave up
        for (int w = 0; w < writers; ++w) {
            for (const QString &line :
                 logLines(work.filePath(QStringLiteral("writer%1.log").arg(w)))) {
                const QStringList f = line.split(QLatin1Char(' '));
                // A failed transaction is not an error in itself. Its wait is kept and judged at
                // the end, and at most three such lines per run are printed. A line without a
                // number gives 0, which then counts as too short a wait.
                if (f.at(0) == QLatin1String("FAILED")) {
                    failedWaits << f.value(1).toDouble();
                    if (failedWaits.size() <= 3)
                        std::printf("writer %d: %s\n", w, qPrintable(line));
                    continue;
                }
                // Checked before the fields are indexed below, as f[4] must exist.
                if (f.size() != 5) {
                    std::printf("writer %d: %s\n", w, qPrintable(line));
                    ++errors;
                    continue;
                }
                dispatches << Dispatch{w,
                                       f[0].toInt(),
                                       f[1].toLongLong(),
                                       f[2].toInt(),
                                       f[3].toLongLong(),
                                       f[4].toDouble()};
            }
        }
        QList<Report> reports;
        for (int r = 0; r < readers; ++r) {
            for (const QString &line :
                 logLines(work.filePath(QStringLiteral("reader%1.log").arg(r)))) {
                const QStringList f = line.split(QLatin1Char(' '));
                // Five fields are the least a report line can have; one that lists no lots has
                // exactly five.
                if (f.at(0) == QLatin1String("ERROR") || f.size() < 5) {
                    std::printf("report failed: %s\n", qPrintable(line));
                    ++errors;
                    continue;
                }
                Report report{r,
                              f[0].toInt(),
                              f[1] == QLatin1String("S"),
                              f[2].toLongLong(),
                              f[3].toDouble(),
                              f[4].toInt(),
                              {}};
                // All fields from the sixth on are lot numbers.
                for (int i = 5; i < f.size(); ++i)
                    report.lots.insert(f[i].toLongLong());
                reports << report;
            }
        }

        // Nothing lost.
        owner = db::Session::createAsOwner(database);
        const QPair<qint64, qint64> after = writtenBoxes(*owner);
        owner.reset();
        qint64 boxes = 0, grams = 0;
        double worst = 0, sumMs = 0;
        for (const Dispatch &d : dispatches) {
            boxes += d.boxes;
            grams += d.grams;
            worst = qMax(worst, d.ms);
            sumMs += d.ms;
        }
        // Both differences must match the logs exactly. If the logs add up to 24 boxes and the
        // range held 100 before, it must hold 124 now; 123 means a lost box and 125 one that no
        // writer logged. The weight catches a box stored with a wrong value.
        const bool nothingLost =
            after.first - before.first == boxes && after.second - before.second == grams;

        // Every report consistent.
        auto session = BenchSupport::openDemoSession(database, QStringLiteral("DEMO"), 1);
        db::Database component(QStringLiteral("Data_Base"));
        component.adoptHandle(session->handle());
        // Statement totals by load list and kind. The writers have ended and the data no longer
        // changes, so one query per pair serves every report of it.
        QHash<QPair<int, bool>, qint64> nowGrams;
        // Points into dispatches, which must not grow or change from here on.
        QHash<qint64, const Dispatch *> byLot;
        for (const Dispatch &d : dispatches)
            byLot.insert(d.lot, &d);
        int inconsistent = 0;
        for (const Report &r : reports) {
            const QPair<int, bool> key(r.loadList, r.synthetic);
            if (!nowGrams.contains(key))
                nowGrams.insert(key, rowsGrams(r.loadList, r.synthetic));
            // Starts from the load list's total now; the dispatches that the report did not list
            // are taken off below. With 500000 g now and two unlisted dispatches of 20000 and
            // 30000 g, the report must show 450000 g.
            qint64 expected = nowGrams.value(key);
            // For each writer, the highest sequence among the listed lots and the lowest among
            // those not listed.
            QHash<int, int> lastSeen, firstUnseen; // per writer: sequence numbers by lot
            bool ok = r.grams >= 0;
            for (const Dispatch &d : dispatches) {
                if (d.loadList != r.loadList)
                    continue;
                const int sequence = ClerkWriter::sequenceOfLot(d.lot);
                if (r.lots.contains(d.lot)) {
                    // The default of -1 lies below any sequence from 0 up, so the first listed lot
                    // always sets the value.
                    lastSeen[d.writer] = qMax(lastSeen.value(d.writer, -1), sequence);
                } else {
                    expected -= d.grams;
                    // INT_MAX as the default lets the first unlisted lot set the value in the same
                    // way.
                    firstUnseen[d.writer] = qMin(firstUnseen.value(d.writer, INT_MAX), sequence);
                }
            }
            for (const qint64 lot : r.lots) {
                // Null when no writer logged this lot. A lot that is unknown, or that belongs to
                // another load list, makes the report inconsistent.
                const Dispatch *d = byLot.value(lot);
                ok = ok && d && d->loadList == r.loadList;
            }
            for (auto it = lastSeen.cbegin(); it != lastSeen.cend(); ++it)
                ok = ok && it.value() < firstUnseen.value(it.key(), INT_MAX);
            // One gram is allowed because the statement's total was added up in floating point
            // kilograms.
            ok = ok && qAbs(r.grams - expected) <= 1;
            if (!ok) {
                ++inconsistent;
                // Prints the first five cases; the rest are still counted.
                if (inconsistent <= 5)
                    std::printf("inconsistent: reader %d load list %d %s: total %lld g,"
                                " expected %lld g from %lld lots\n",
                                r.reader, r.loadList, r.synthetic ? "synthetic" : "analytic",
                                static_cast<long long>(r.grams), static_cast<long long>(expected),
                                static_cast<long long>(r.lots.size()));
            }
        }
        // Detaches the component from the session's handle before both go out of scope.
        component.adoptHandle(nullptr);

        double reportMs = 0;
        int pages = 0, synthetic = 0;
        for (const Report &r : reports) {
            reportMs += r.ms;
            pages += r.pages;
            synthetic += r.synthetic ? 1 : 0;
        }
        // The log that SQLite keeps beside the database file in WAL mode. A server address has no
        // such file, so the line is left out.
        const QFileInfo wal(database + QStringLiteral("-wal"));
        std::printf("database               %s\n", qPrintable(database));
        std::printf("time                   %.1f s, %d writers, %d clerks\n", elapsed, writers,
                    readers);
        std::printf("load average           %s before, %s after (%d cores)\n",
                    qPrintable(loadBefore), qPrintable(loadAfter), QThread::idealThreadCount());
        std::printf("dispatches committed   %lld (%lld boxes, %.3f kg)\n",
                    static_cast<long long>(dispatches.size()), static_cast<long long>(boxes),
                    double(grams) / 1000.0);
        std::printf("writes per second      %.1f dispatches, %.1f boxes\n",
                    double(dispatches.size()) / elapsed, double(boxes) / elapsed);
        // Covers committed transactions only; the waits of failed ones are shown further down.
        std::printf("writer transaction     worst %.1f ms, mean %.2f ms (lock wait included)\n",
                    worst, dispatches.isEmpty() ? 0.0 : sumMs / double(dispatches.size()));
        std::printf("reports                %lld (%lld analytic, %d synthetic), %d pages\n",
                    static_cast<long long>(reports.size()),
                    static_cast<long long>(reports.size() - synthetic), synthetic, pages);
        std::printf("reports per minute     %.1f (mean %.0f ms each)\n",
                    double(reports.size()) * 60.0 / elapsed,
                    reports.isEmpty() ? 0.0 : reportMs / double(reports.size()));
        if (wal.exists())
            std::printf("write-ahead log        %.1f MiB at the end\n",
                        double(wal.size()) / 1048576.0);
        // The first number is errors, so it includes unusable writer lines besides failed reports.
        std::printf("failed reports         %d (processes that failed: %d)\n", errors,
                    childFailures);
        std::printf("nothing lost           %s (%lld boxes, %lld g in the database)\n",
                    nothingLost ? "yes" : "NO", static_cast<long long>(after.first - before.first),
                    static_cast<long long>(after.second - before.second));
        std::printf("every report consistent %s (%lld checked, %d not)\n",
                    inconsistent == 0 ? "yes" : "NO", static_cast<long long>(reports.size()),
                    inconsistent);
        // A writer meeting the lock waits for it: only after the busy
        // timeout may "database is locked" reach it.
        double shortestFailedWait = 0;
        // min_element() on an empty list returns its end, which must not be dereferenced.
        if (!failedWaits.isEmpty())
            shortestFailedWait = *std::min_element(failedWaits.cbegin(), failedWaits.cend());
        // The shortest wait decides for all: one failure after 12 ms fails the run even if the
        // others waited 5000 ms.
        const bool waitedFirst = failedWaits.isEmpty() || shortestFailedWait >= kBusyTimeoutMs;
        std::printf("failed transactions    %lld", static_cast<long long>(failedWaits.size()));
        if (!failedWaits.isEmpty())
            std::printf(", each after a wait of %.0f ms or more%s", shortestFailedWait,
                        waitedFirst ? "" : " (TOO SHORT)");
        std::printf("\n");
        // Without a single report or dispatch the other conditions would hold trivially, so the
        // last two keep a run that did no work from passing.
        const bool passed = nothingLost && inconsistent == 0 && errors == 0 && childFailures == 0 &&
                            waitedFirst && !reports.isEmpty() && !dispatches.isEmpty();
        std::printf("verdict                %s\n", passed ? "PASS" : "FAIL");
        return passed ? 0 : 1;
    } catch (const std::exception &error) {
        // Reached when the coordinator itself fails, for example while opening a session or
        // reading the totals; no verdict is printed then and the exit code is 1.
        std::fprintf(stderr, "bench_clerks: %s\n", error.what());
        return 1;
    }
}
