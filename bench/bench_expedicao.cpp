// End-to-end benchmark of the dispatch report without a window: the analytic
// and the synthetic report of company 1 for user DEMO (the panel's default
// state: every load list) through the run korva-expedicao --pdf uses, beside
// the bare composed statement stepped to its last row.
//
//   bench_expedicao DB [DB...]     each DB beside its demo credentials file
//
// Every case runs in a child process of its own, so its peak memory is its
// alone. Prints per case: rows, statement, generation, PDF and total time
// (ms), pages, peak RSS (MiB), the bare statement's time and total / bare.

#include "batch/ExpedicaoLote.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/ExpedicaoComposer.h"
#include "hostdb/DemoCredentials.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>

using namespace korva;

namespace {

int runCase(const QString &file, bool synthetic)
{
    const auto credentials = hostdb::DemoCredentials::read(hostdb::DemoCredentials::fileFor(file));
    auto session = db::Session::connect(file, QStringLiteral("DEMO"), credentials.password());
    session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:e); END;"),
                     {{QStringLiteral("e"), 1}});
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session->handle());

    dispatch::ExpedicaoFiltros filtros;
    filtros.empresa = 1;
    // Every box of the company: a movement range wider than the data.
    filtros.romaneio = false;
    filtros.movimento = true;
    filtros.movimentoInicial = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    filtros.movimentoFinal = QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59));
    if (synthetic) {
        filtros.tipo = dispatch::ExpedicaoFiltros::Tipo::Sintetico;
        filtros.nomeRelatorio = QStringLiteral("Conferência de Expedição - Sintético");
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("bench.pdf"));

    QElapsedTimer clock;
    clock.start();
    batch::ExpedicaoLote lote(filtros);
    batch::ExpedicaoLote::Tempos tempos;
    const int pages = lote.writePdf(pdf, {}, &tempos);
    const double total = clock.nsecsElapsed() / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);

    // The bare statement: the same composition, every row stepped, nothing read.
    clock.restart();
    db::Query bare;
    dispatch::ExpedicaoComposer::apply(bare, lote.composicao());
    bare.open();
    int rows = 0;
    for (bare.first(); !bare.eof(); bare.next())
        ++rows;
    bare.close();
    const double bareMs = clock.nsecsElapsed() / 1e6;

    std::printf("%-28s %-9s %8d %9.0f %9.0f %9.0f %9.0f %6d %8.1f %9.0f %6.2f %8.3f\n",
                qPrintable(QDir(file).dirName()), synthetic ? "synthetic" : "analytic", rows,
                tempos.consulta, tempos.geracao, tempos.pdf, total, pages, usage.ru_maxrss / 1024.0,
                bareMs, total / bareMs, rows ? total * 1000.0 / rows : 0.0);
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
    std::printf("%-28s %-9s %8s %9s %9s %9s %9s %6s %8s %9s %6s %8s\n", "database", "report",
                "rows", "stmt ms", "gen ms", "pdf ms", "total ms", "pages", "peak MiB", "bare ms",
                "ratio", "us/row");
    std::fflush(stdout);
    int status = 0;
    for (const QString &file : args) {
        for (const char *kind : {"analytic", "synthetic"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--one"), file, QString::fromLatin1(kind)});
            child.waitForFinished(-1);
            if (child.exitCode() != 0)
                status = 1;
        }
    }
    return status;
}
