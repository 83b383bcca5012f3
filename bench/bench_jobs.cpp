// korva-jobs over a day's worth of load lists: the analytic report (PDF) of
// each of N load lists of company 1 (50 by default) for user DEMO, as
// --each-load-list writes them, on each demo database given.
//
//   bench_jobs DB [DB...] [--load-lists N] [--reports LIST]
//
// Each DB lies beside its demo credentials file (a server database's in the
// current folder, as korva-demodb writes it). The demo spreads its load
// lists over 60 days, about 5 a day for company 1 at 100,000 boxes, so no
// day holds 50: the window taken is the shortest run of days that holds N
// load lists of the company (all of them with every box they carry). The
// program runs once per DB in a child process of its own, so its peak
// memory is its alone. Prints per DB: the window, its load lists and boxes,
// the files and pages written, the total time (s), the time per load list
// (ms) and the peak RSS (MiB) of korva-jobs.

#include "bench/BenchSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace korva;

namespace {

struct Window
{
    QDate first, last;
    int loadLists = 0;
    qint64 boxes = 0;
};

// The shortest run of days holding count load lists of company 1.
Window densestWindow(const QString &database, int count)
{
    auto session = bench::BenchSupport::openDemoSession(database, QStringLiteral("DEMO"), 1);
    db::Database adopted(QStringLiteral("Data_Base"));
    adopted.adoptHandle(session->handle());
    db::Query query;
    query.setSqlText(QStringLiteral("SELECT DATA FROM KORVA_VEN.ROMANEIO WHERE CODIGO_EMPRESA = 1 "
                                    "ORDER BY DATA"));
    query.open();
    QList<QDate> days;
    for (; !query.eof(); query.next())
        days << query.fieldByName(QStringLiteral("DATA")).asDateTime().date();
    query.close();
    Window best;
    for (qsizetype i = 0; i + count <= days.size(); ++i) {
        const QDate first = days.at(i), last = days.at(i + count - 1);
        if (!best.first.isValid() || first.daysTo(last) < best.first.daysTo(best.last))
            best = Window{first, last, 0, 0};
    }
    for (const QDate &day : days)
        if (day >= best.first && day <= best.last)
            ++best.loadLists;
    best.boxes =
        session
            ->queryValue(
                QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO ROM, "
                               "KORVA_VEN.PEDIDO PED, KORVA_VEN.ITEM_PEDIDO ITP, "
                               "KORVA_VEN.ITEM_PEDIDO_LOTE IPL "
                               "WHERE PED.SEQUENCIAL_ROMANEIO = ROM.SEQUENCIAL_ROMANEIO "
                               "AND ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO "
                               "AND IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO "
                               "AND ROM.CODIGO_EMPRESA = 1 AND ROM.DATA >= :FIRST "
                               "AND ROM.DATA < :AFTER"),
                {{QStringLiteral("FIRST"), QDateTime(best.first, QTime(0, 0))},
                 {QStringLiteral("AFTER"), QDateTime(best.last.addDays(1), QTime(0, 0))}})
            .toLongLong();
    adopted.adoptHandle(nullptr);
    return best;
}

// In the child: runs korva-jobs and prints "MS PEAK_KIB" then its last line.
int runCase(const QStringList &args)
{
    const QString jobs =
        QFileInfo(QCoreApplication::applicationDirPath() + "/korva-jobs").absoluteFilePath();
    QTemporaryDir out;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(jobs, QStringList{"--each-load-list", "--folder", out.path()} + args);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "korva-jobs failed (exit %d)\n", process.exitCode());
        return 1;
    }
    const qint64 ms = clock.elapsed();
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    std::printf("%lld %ld\n%s\n", static_cast<long long>(ms), usage.ru_maxrss,
                lines.isEmpty() ? "" : lines.last().toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("--case"))
        return runCase(args.mid(2));
    const int count = bench::BenchSupport::intArgument(args, QStringLiteral("--load-lists"), 50);
    const QString reports = bench::BenchSupport::argument(args, QStringLiteral("--reports"),
                                                          QStringLiteral("analytic pdf"));
    QStringList databases;
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (args.at(i).startsWith(QLatin1String("--"))) {
            ++i;
            continue;
        }
        databases << args.at(i);
    }
    if (databases.isEmpty()) {
        std::fprintf(stderr, "usage: bench_jobs DB [DB...] [--load-lists N] [--reports LIST]\n");
        return 2;
    }
    std::printf("%-40s %-23s %6s %8s %6s %7s %9s %11s %9s\n", "database", "window", "lists",
                "boxes", "files", "pages", "total s", "ms per list", "peak MiB");
    for (const QString &database : databases) {
        const Window window = densestWindow(database, count);
        const QString format = QStringLiteral("dd/MM/yyyy");
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {"--case", "--db", database, "--user", "DEMO", "--password-file",
                     hostdb::DemoCredentials::fileFor(database), "--window",
                     window.first.toString(format), window.last.toString(format), "--reports",
                     reports});
        child.waitForFinished(-1);
        const QStringList out =
            QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        if (child.exitCode() != 0 || out.size() < 2) {
            std::fprintf(stderr, "%s: the case failed\n", database.toUtf8().constData());
            return 1;
        }
        const double seconds = out.at(0).section(' ', 0, 0).toDouble() / 1000.0;
        const double peak = out.at(0).section(' ', 1, 1).toDouble() / 1024.0;
        // "total: F file(s) written (P pages, R rows), ..."
        const QString total = out.at(1);
        const QString files = total.section(' ', 1, 1);
        static const QRegularExpression pagesWritten(QStringLiteral("written \\((\\d+) pages"));
        const QString pages = pagesWritten.match(total).captured(1);
        std::printf("%-40s %-23s %6d %8lld %6s %7s %9.1f %11.0f %9.1f\n",
                    QFileInfo(database).fileName().left(40).toUtf8().constData(),
                    (window.first.toString(format) + "-" + window.last.toString(format))
                        .toUtf8()
                        .constData(),
                    window.loadLists, static_cast<long long>(window.boxes),
                    files.toUtf8().constData(), pages.toUtf8().constData(), seconds,
                    seconds * 1000.0 / window.loadLists, peak);
    }
    return 0;
}
