// Benchmark of the dispatch report's base statements on a demo database.
// Each statement (base text, closing, EMPRESA/QUEBRA bound) runs through the
// data-access layer beside a hand-written SQLite statement that uses only
// SQLite's built-in functions (run unrewritten by a native query on the same
// connection); both are read to the last row, their rows are checked to be
// identical and in the same order, and the ratio of the times is printed with
// the peak memory of the layer's run. The hand-written statement is also
// stepped on a bare SQLite connection of its own (same settings as the
// layer's, every column read, nothing kept), for the engine's own time.
// Optionally the statement also runs through the korva-sql command.
// On a server database (--db postgresql://...) the hand-written statement is
// PostgreSQL's own, run through libpq alone; rows are compared cell by cell
// as numbers, date-times and texts.
//
// Usage: bench_dispatch_queries [--boxes N] [--keep DIR] [--db FILE|ADDRESS] [--runs R]
//                               [--only analytic|synthetic] [--shell]
//                               [--print-hand-written]
//   --db FILE uses an existing demo database (made by korva-demodb, with its
//   FILE.credentials; for a server database the DB.credentials file in the
//   current folder) instead of building one with N boxes;
//   --print-hand-written prints the hand-written statements and quits;
//   --layer-only runs only the statements through the layer (for profiling).

#include "bench/BenchSupport.h"
#include "bench/HandWrittenDispatch.h"
#include "bench/HandWrittenServerDispatch.h"
#include "bench/LibpqRun.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchClosing.h"
#include "dispatch/DispatchStatements.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <sqlite3.h>
#include <vector>

using namespace korva;
using dispatch::DispatchClosing;
using dispatch::DispatchStatements;

namespace {

// Builds each report statement twice, as the layer's composed text and as a hand-written
// equivalent, times both and compares their rows by digest. A Statement carries text and bound
// values from composed() or handWritten() to measure(), measureBare(), printRow() and runShell(),
// and a Run carries times and digests back to main. The queries name no connection themselves, so
// main puts the session's handle into a Database before measuring and takes it out after the last
// statement. Digests are kept in row order, so the same rows in another order count as a
// difference and lead to exit code 2.
struct Statement
{
    QString label;
    // Kept as a list of lines; measureBare() and runShell() join them with line breaks because
    // they need one text.
    QStringList sql;
    // Keyed by parameter name without the colon. A QString value is bound as text, and everything
    // else as a double.
    QVariantMap params;
    // Handed to Query::setNative() for statements that are to run as written. measureBare()
    // doesn't look at it, since no layer is involved there.
    bool native = false;
};

Statement composed(DispatchStatements::Component component, int company)
{
    Statement s;
    s.label = DispatchStatements::componentName(component);
    s.sql = DispatchStatements::text(component);
    if (DispatchStatements::isAnalytic(component)) {
        // The closing lines are appended to the base text, so the order of these two steps is the
        // order of the final SQL.
        s.sql += DispatchClosing::analyticLines(false);
    } else {
        s.sql += DispatchClosing::syntheticLines(false, false);
        // Only the synthetic form gets QUEBRA. handWritten() binds the same 0, and the two values
        // must stay equal for the rows to be comparable.
        s.params.insert(QStringLiteral("QUEBRA"), 0);
    }
    s.params.insert(QStringLiteral("EMPRESA"), company);
    return s;
}

Statement handWritten(DispatchStatements::Component component, int company, const QString &user)
{
    Statement s;
    s.native = true;
    if (DispatchStatements::isAnalytic(component)) {
        s.label = QStringLiteral("hand-written analytic");
        s.sql = QStringList{bench::handWrittenAnalytic()};
    } else {
        s.label = QStringLiteral("hand-written synthetic");
        s.sql = QStringList{bench::handWrittenSynthetic()};
        s.params.insert(QStringLiteral("QUEBRA"), 0);
    }
    s.params.insert(QStringLiteral("EMPRESA"), company);
    // Bound on this side only: the user is an explicit value of the hand-written statement, while
    // composed() sets no such parameter.
    s.params.insert(QStringLiteral("USUARIO"), user);
    return s;
}

// One cell as bytes that tell its type and value apart.
QByteArray cellBytes(const QVariant &v)
{
    // A null becomes a bare N, which keeps it apart from an empty text, whose bytes are a bare T.
    if (!v.isValid() || v.isNull())
        return QByteArrayLiteral("N");
    // The leading letter makes the comparison strict about type: a 64-bit integer 1 gives I1, a
    // double 1 gives R1 and a text 1 gives T1, so these three count as different cells.
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return 'I' + QByteArray::number(v.toLongLong());
    case QMetaType::Double:
        // Seventeen significant digits are enough to tell any two different finite doubles apart;
        // 0.1 becomes R0.10000000000000001.
        return 'R' + QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDateTime:
        return 'D' + v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
    case QMetaType::QByteArray:
        return 'B' + v.toByteArray().toHex();
    // Types without a case of their own are compared by their text form. This includes a plain
    // 32-bit int, so 5 gives T5 there and I5 as a 64-bit integer.
    default:
        return 'T' + v.toString().toUtf8();
    }
}

struct Run
{
    int rows = 0;
    double bestMs = 0;
    double bestCpuMs = 0; // processor time of this process (the work is single-threaded)
    // The highest value over all runs, unlike the times, which keep the lowest. It stays 0 in a
    // Run from measureBare().
    double peakMb = 0;
    std::vector<QByteArray> rowDigests; // of the last run, in order
};

// Opens the statement 'runs' times, each time reading every row; keeps the
// best time, the peak memory of the runs and the rows' digests.
// One line of the table: the layer's run beside the hand-written statement's
// best wall and processor times (ms), with their ratios.
void printComparison(const QString &label, const Run &layer, double handMs, double handCpuMs,
                     bool identical)
{
    // Both ratios are layer divided by hand-written, so 120 ms against 80 ms prints 1.50 and a
    // value above 1 means the layer was slower. A hand time of zero prints 0.00 instead of
    // dividing by it.
    std::printf("%-22s %8d %10.1f %10.1f %6.2f %10.1f %10.1f %6.2f %9s %8.1f\n", qPrintable(label),
                layer.rows, layer.bestMs, handMs, handMs > 0 ? layer.bestMs / handMs : 0.0,
                layer.bestCpuMs, handCpuMs, handCpuMs > 0 ? layer.bestCpuMs / handCpuMs : 0.0,
                identical ? "yes" : "NO", layer.peakMb);
}

// Opens the statement anew in each run and keeps the lowest wall and processor times separately,
// so the two may come from different runs. With canonical set, cells are hashed in the form shared
// with the libpq runs; otherwise cellBytes() is used. Digests from the two forms must not be
// compared with each other.
Run measure(const Statement &s, int runs, bool digests, bool canonical = false)
{
    Run result;
    // A start value above any real time, so the first run replaces it. With runs below 1 it would
    // be returned as the result; main keeps runs at 1 or more.
    result.bestMs = 1e300;
    result.bestCpuMs = 1e300;
    for (int r = 0; r < runs; ++r) {
        // Reset before the query is created, when the previous run's query is already destroyed,
        // so that each run gets its own peak.
        bench::BenchSupport::resetPeak();
        db::Query query;
        query.setNative(s.native);
        query.setSql(s.sql);
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) {
            if (it.value().typeId() == QMetaType::QString)
                query.param(it.key()).setString(it.value().toString());
            else
                query.param(it.key()).setFloat(it.value().toDouble());
        }
        // Started after the text and parameters are set, so the times cover opening the statement
        // and counting its rows.
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = bench::BenchSupport::cpuMs();
        query.open();
        result.rows = query.recordCount();
        result.bestMs = std::min(result.bestMs, double(timer.nsecsElapsed()) / 1e6);
        result.bestCpuMs = std::min(result.bestCpuMs, bench::BenchSupport::cpuMs() - cpuStart);
        result.peakMb = std::max(result.peakMb, bench::BenchSupport::peakMb());
        // Hashing happens only in the last run, after its time and peak have been taken, so it
        // affects neither. With three runs, r = 0 and 1 leave here and r = 2 goes on.
        if (r + 1 < runs || !digests)
            continue;
        result.rowDigests.clear();
        result.rowDigests.reserve(size_t(result.rows));
        const int columns = query.fieldCount();
        for (int row = 0; row < result.rows; ++row) {
            // One digest per row keeps 20 bytes however wide the row is, and still lets main find
            // the first row that differs.
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int column = 0; column < columns; ++column) {
                const QVariant value = query.value(row, column);
                hash.addData(canonical ? bench::canonicalCell(value) : cellBytes(value));
                // Marks where a cell ends. Without it the text cells "aT", "b" and "a", "Tb" would
                // both be hashed as TaTTb and two different rows would look the same.
                hash.addData(QByteArrayView("\x1f", 1));
            }
            result.rowDigests.push_back(hash.result());
        }
    }
    return result;
}

// Steps the (native) statement on a bare SQLite connection to the file,
// reading every column of every row; best wall and processor time of 'runs'.
Run measureBare(const QString &file, const Statement &s, int runs)
{
    Run result;
    result.bestMs = result.bestCpuMs = 1e300;
    sqlite3 *db = nullptr;
    // Opened read-only, so a missing file is an error here and is not created.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        // SQLite can hand back a connection even when opening fails, and it has to be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open the database file");
    }
    // Temporary tables and sorts stay in memory. A negative cache size is counted in KiB, so this
    // allows 64 MiB of pages. The settings must match the layer's, or the two times no longer
    // compare.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY; PRAGMA cache_size = -65536", nullptr, nullptr,
                 nullptr);
    const QByteArray sql = s.sql.join(QLatin1Char('\n')).toUtf8();
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer timer;
        // Started before the statement is prepared, so preparing, binding, stepping and finalizing
        // are all part of the measured time.
        timer.start();
        const double cpuStart = bench::BenchSupport::cpuMs();
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            // Copied before the connection is closed, because the message belongs to the
            // connection. A failed prepare leaves no statement to finalize.
            const std::string message = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(message);
        }
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) {
            // SQLite's parameter names include their prefix, so EMPRESA has to be looked up as
            // :EMPRESA.
            const int index =
                sqlite3_bind_parameter_index(stmt, (':' + it.key().toUtf8()).constData());
            // Index 0 means that the statement has no parameter of this name, and the value is
            // passed over.
            if (index <= 0)
                continue;
            if (it.value().typeId() == QMetaType::QString) {
                const QByteArray text = it.value().toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite take its own copy. It is needed because the byte
                // array is gone at the end of this block, before the first step.
                sqlite3_bind_text(stmt, index, text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            } else {
                sqlite3_bind_double(stmt, index, it.value().toDouble());
            }
        }
        int rows = 0;
        const int columns = sqlite3_column_count(stmt);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < columns; ++c) {
                // Each cell is read in the type SQLite reports for it, so no conversion is added
                // to the engine's time. Nulls and blobs are counted with their row but not
                // fetched.
                switch (sqlite3_column_type(stmt, c)) {
                case SQLITE_TEXT:
                    sqlite3_column_text(stmt, c);
                    // The length is asked for after the text, so that it is the length of the
                    // UTF-8 form just fetched.
                    sqlite3_column_bytes(stmt, c);
                    break;
                case SQLITE_INTEGER:
                    sqlite3_column_int64(stmt, c);
                    break;
                case SQLITE_FLOAT:
                    sqlite3_column_double(stmt, c);
                    break;
                default:
                    break;
                }
            }
        }
        sqlite3_finalize(stmt);
        result.rows = rows;
        result.bestMs = std::min(result.bestMs, double(timer.nsecsElapsed()) / 1e6);
        result.bestCpuMs = std::min(result.bestCpuMs, bench::BenchSupport::cpuMs() - cpuStart);
    }
    sqlite3_close(db);
    return result;
}

// Prints the cells of one row of both statements (when their rows differ).
void printRow(const Statement &s, int row)
{
    // The statement is opened once more because measure() kept only digests, and a digest can't be
    // turned back into cells.
    db::Query query;
    query.setNative(s.native);
    query.setSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QString)
            query.param(it.key()).setString(it.value().toString());
        else
            query.param(it.key()).setFloat(it.value().toDouble());
    }
    query.open();
    std::printf("    %s, row %d:\n", qPrintable(s.label), row);
    for (int column = 0; column < query.fieldCount(); ++column)
        std::printf("      %-20s %s\n", qPrintable(query.field(column).name()),
                    cellBytes(query.value(row, column)).constData());
}

// Runs the statement with korva-sql --csv into a file; returns its data lines.
int runShell(const QString &shell, const QString &database, const QString &user,
             const QString &passwordFile, const Statement &s, const QString &output, double *ms)
{
    QStringList args = {QStringLiteral("--db"),
                        database,
                        QStringLiteral("--user"),
                        user,
                        QStringLiteral("--password-file"),
                        passwordFile,
                        QStringLiteral("--csv")};
    // Each value becomes one NAME=VALUE argument, such as EMPRESA=1. The arguments go to the
    // process as a list with no command shell between, so the SQL needs no quoting.
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        args << QStringLiteral("--bind") << it.key() + QLatin1Char('=') + it.value().toString();
    args << s.sql.join(QLatin1Char('\n'));

    QProcess process;
    // The rows go straight to the file, so this process doesn't have to hold or drain them while
    // it waits.
    process.setStandardOutputFile(output);
    QElapsedTimer timer;
    // The time covers the whole command: starting the process, logging in, running the statement
    // and writing the CSV.
    timer.start();
    process.start(shell, args);
    // Waits without a time limit. A command that can't be started also ends here, as does one with
    // a nonzero exit code.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "korva-sql failed: %s\n", process.readAllStandardError().constData());
        // The caller prints -1 as the row count, and ms keeps the value it came with.
        return -1;
    }
    *ms = double(timer.nsecsElapsed()) / 1e6;
    QFile file(output);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    while (!file.atEnd()) {
        file.readLine();
        ++lines;
    }
    // 101 lines give 100 rows; an empty file gives 0, not -1, which is kept for failure.
    return lines > 0 ? lines - 1 : 0; // the header line
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int boxes = bench::BenchSupport::intArgument(args, QStringLiteral("--boxes"), 100000);
    const int runs =
        std::max(1, bench::BenchSupport::intArgument(args, QStringLiteral("--runs"), 3));
    const QString keep = bench::BenchSupport::argument(args, QStringLiteral("--keep"));
    const QString only = bench::BenchSupport::argument(args, QStringLiteral("--only"));
    QString file = bench::BenchSupport::argument(args, QStringLiteral("--db"));
    const bool withShell = args.contains(QStringLiteral("--shell"));
    const bool layerOnly = args.contains(QStringLiteral("--layer-only"));
    // Handled before a database is built or opened, so the texts can be had without one.
    if (args.contains(QStringLiteral("--print-hand-written"))) {
        std::printf("%s;\n\n%s;\n\n%s;\n\n%s;\n", qPrintable(bench::handWrittenAnalytic()),
                    qPrintable(bench::handWrittenSynthetic()),
                    qPrintable(bench::handWrittenServerAnalytic()),
                    qPrintable(bench::handWrittenServerSynthetic()));
        return 0;
    }
    // Any value starting with postgres, in upper or lower case, is taken as a server address, so
    // the path of a database file must not begin that way.
    const bool server = file.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive);

    // Created even when --keep is given, and deleted with its contents when main ends. What has to
    // outlast the program must go to the --keep folder.
    QTemporaryDir temp;
    const QString dir = keep.isEmpty() ? temp.path() : keep;
    QDir().mkpath(dir);
    bool allIdentical = true;

    try {
        hostdb::DemoCredentials credentials;
        if (file.isEmpty()) {
            file = QDir(dir).filePath(QStringLiteral("bench_dispatch.db"));
            // A database left in a kept folder by an earlier run is removed first, so the new one
            // doesn't start from its contents.
            QFile::remove(file);
            QElapsedTimer timer;
            timer.start();
            credentials = bench::BenchSupport::createDemoDatabase(file, boxes);
            std::printf("demo database: %d boxes, built in %.1f s\n", boxes,
                        double(timer.nsecsElapsed()) / 1e9);
        } else {
            credentials = hostdb::DemoCredentials::read(hostdb::DemoCredentials::fileFor(file));
            std::printf("demo database: %s\n", qPrintable(file));
        }

        // A user who sees every company and region.
        const QString user = hostdb::DemoGenerator::userNames().value(0);
        auto session = korva::bench::BenchSupport::connectDemo(file, user, credentials);
        db::Database database(QStringLiteral("Data_Base"));
        // The queries in measure() and printRow() depend on this, so it has to come before the
        // first of them.
        database.adoptHandle(session->handle());
        // The lowest company number in region mode. Both statements of a pair get this same
        // number.
        const int company =
            session
                ->queryValue(QStringLiteral("SELECT MIN(CODIGO_EMPRESA) FROM KORVA_VEN.PARAMETROS "
                                            "WHERE FILTRO_DIGITACAO_PEDIDO = 'R'"))
                .toInt();
        std::printf("region-mode company %d, user %s, best of %d runs\n", company, qPrintable(user),
                    runs);

        std::printf("%-22s %8s %10s %10s %6s %10s %10s %6s %9s %8s\n", "statement", "rows",
                    "layer ms", "hand ms", "ratio", "layer cpu", "hand cpu", "ratio", "identical",
                    "peak MB");
        // Analytic comes before synthetic. Any other value of --only leaves the list empty, so
        // only the headings are printed and the exit code is 0.
        std::vector<DispatchStatements::Component> components;
        if (only.isEmpty() || only == QLatin1String("analytic"))
            components.push_back(DispatchStatements::Component::Analitico);
        if (only.isEmpty() || only == QLatin1String("synthetic"))
            components.push_back(DispatchStatements::Component::Sintetico);
        // Filled only by pairs that reach the end of the loop body. Server runs and --layer-only
        // runs leave earlier, so --shell prints nothing for them.
        std::vector<std::pair<Statement, Statement>> shellRuns;
        for (auto component : components) {
            const Statement layer = composed(component, company);
            if (server) {
                const Run layerRun = measure(layer, runs, true, true);
                const bool analytic = DispatchStatements::isAnalytic(component);
                // Here the values go by position: company, user, then the 0 that is QUEBRA in the
                // named form. The order must follow the placeholders of the server statements.
                QVariantList params{company, user};
                if (!analytic)
                    params << 0;
                const bench::LibpqRun hand = bench::runWithLibpq(
                    file, user, credentials.password(), credentials.rolePassword(),
                    analytic ? bench::handWrittenServerAnalytic()
                             : bench::handWrittenServerSynthetic(),
                    params, runs);
                // Vector equality needs the same number of rows, the same digests and the same
                // order.
                const bool identical = layerRun.rowDigests == hand.rowDigests;
                allIdentical = allIdentical && identical;
                printComparison(layer.label, layerRun, hand.bestMs, hand.bestCpuMs, identical);
                std::printf("%-22s %8d %10s %10.1f\n", "  hand-written, libpq", hand.rows, "",
                            hand.bestMs);
                if (!identical) {
                    // Sorting copies of both sides tells a difference in order from a difference
                    // in content. The result stays "not identical" either way.
                    auto sortedLayer = layerRun.rowDigests;
                    auto sortedHand = hand.rowDigests;
                    std::sort(sortedLayer.begin(), sortedLayer.end());
                    std::sort(sortedHand.begin(), sortedHand.end());
                    std::printf("  rows %s\n", sortedLayer == sortedHand
                                                   ? "the same, in another order"
                                                   : "differ");
                }
                continue;
            }
            const Statement hand = handWritten(component, company, user);
            Run layerRun = measure(layer, runs, !layerOnly);
            if (layerOnly) {
                std::printf("%-22s %8d %10.1f %10s %6s %10.1f\n", qPrintable(layer.label),
                            layerRun.rows, layerRun.bestMs, "", "", layerRun.bestCpuMs);
                // Nothing was compared, so allIdentical is left as it was.
                continue;
            }
            Run handRun = measure(hand, runs, true);
            const bool identical = layerRun.rowDigests == handRun.rowDigests;
            allIdentical = allIdentical && identical;
            printComparison(layer.label, layerRun, handRun.bestMs, handRun.bestCpuMs, identical);
            std::printf("%-22s %8d %10s %10.1f %6s %10s %10.1f %6s %9s %8.1f\n",
                        qPrintable(hand.label), handRun.rows, "", handRun.bestMs, "", "",
                        handRun.bestCpuMs, "", "", handRun.peakMb);
            // The same text and values as the hand-written run, but without the layer.
            const Run bare = measureBare(file, hand, runs);
            // In this line the hand columns hold the bare connection's times, so the ratios are
            // the layer against SQLite alone.
            std::printf("%-22s %8d %10.1f %10.1f %6.2f %10.1f %10.1f %6.2f\n",
                        "  same, bare SQLite", bare.rows, layerRun.bestMs, bare.bestMs,
                        bare.bestMs > 0 ? layerRun.bestMs / bare.bestMs : 0.0, layerRun.bestCpuMs,
                        bare.bestCpuMs,
                        bare.bestCpuMs > 0 ? layerRun.bestCpuMs / bare.bestCpuMs : 0.0);
            if (!identical) {
                // Ends at the first position where the digests differ, or at the length of the
                // shorter side when that side matches the start of the other. Digests A B C
                // against A X C give 1; rows count from 0.
                size_t first = 0;
                while (first < layerRun.rowDigests.size() && first < handRun.rowDigests.size() &&
                       layerRun.rowDigests[first] == handRun.rowDigests[first])
                    ++first;
                std::printf("  rows differ from row %zu on\n", first);
                printRow(layer, int(first));
                printRow(hand, int(first));
            }
            shellRuns.emplace_back(layer, hand);
        }
        // Takes the session's handle out of the Database once the last query is done, while the
        // session itself is still alive.
        database.adoptHandle(nullptr);

        const QString shell =
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("korva-sql"));
        // Without korva-sql beside this program, the step is left out with no message.
        if (withShell && QFile::exists(shell)) {
            const QString passwordFile = QDir(dir).filePath(QStringLiteral("bench.password"));
            QFile out(passwordFile);
            if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw std::runtime_error("cannot write the password file");
            // Access is narrowed to the owner before the password is written, so the password is
            // never in the file under wider permissions.
            out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
            out.write(credentials.password().toUtf8() + '\n');
            // Closing writes out the buffered password; korva-sql must find it complete when it
            // opens the file.
            out.close();
            const QString csv = QDir(dir).filePath(QStringLiteral("bench_dispatch.csv"));
            for (const auto &[layer, hand] : shellRuns) {
                double ms = 0;
                const int rows = runShell(shell, file, user, passwordFile, layer, csv, &ms);
                std::printf("korva-sql %-16s %9d %11.1f\n", qPrintable(layer.label), rows, ms);
            }
            QFile::remove(passwordFile);
            QFile::remove(csv);
        }
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "database error: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    // Code 2 means that the program ran through but some rows differed; 1 is kept for errors.
    return allIdentical ? 0 : 2;
}
