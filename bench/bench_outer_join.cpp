// Times the old-style outer-join chain of the dispatch statements through the
// data-access layer against the same join written by hand in SQLite's
// dialect (run unrewritten by a native query), on a 100,000-box demo
// database built in a temporary folder.
//
//   bench_outer_join [--boxes N] [--runs R]

#include "bench/BenchSupport.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace korva;

namespace {

// Orders, items, boxes, lot entries, and the optional load list -> driver chain.
const char kOracleJoin[] =
    "SELECT COUNT(*) || '/' || SUM(IPL.PESO) || '/' || COUNT(FUN.NOME) || '/' || "
    "COUNT(LE.ID_LOTE_ENTRADA) || '/' || COUNT(ROM.PLACA_VEICULO) "
    "FROM KORVA_VEN.PEDIDO PED, KORVA_VEN.ITEM_PEDIDO ITP, KORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
    "KORVA_PCP.LOTE_ENTRADA LE, KORVA_VEN.ROMANEIO ROM, KORVA_RH.FUNCIONARIO FUN "
    "WHERE PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO "
    "AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO "
    "AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_LOTE_ENTRADA(+) "
    "AND ROM.CODIGO_MOTORISTA = FUN.CODIGO_FUNCIONARIO(+) "
    "AND PED.SEQUENCIAL_ROMANEIO = ROM.SEQUENCIAL_ROMANEIO(+) "
    "AND PED.CODIGO_EMPRESA = :EMPRESA";

// The same statement as one would write it for SQLite directly.
const char kSqliteJoin[] =
    "SELECT COUNT(*) || '/' || SUM(ipl.peso) || '/' || COUNT(fun.nome) || '/' || "
    "COUNT(le.id_lote_entrada) || '/' || COUNT(rom.placa_veiculo) "
    "FROM korva_ven__pedido ped "
    "JOIN korva_ven__item_pedido itp ON itp.sequencial_pedido = ped.sequencial_pedido "
    "JOIN korva_ven__item_pedido_lote ipl ON ipl.sequencial_item_pedido = "
    "itp.sequencial_item_pedido "
    "LEFT JOIN korva_pcp__lote_entrada le ON le.id_lote_entrada = ipl.id_item_pedido_lote "
    "LEFT JOIN korva_ven__romaneio rom ON rom.sequencial_romaneio = ped.sequencial_romaneio "
    "LEFT JOIN korva_rh__funcionario fun ON fun.codigo_funcionario = rom.codigo_motorista "
    "WHERE ped.codigo_empresa = :EMPRESA";

// Times are in milliseconds for one statement over its runs; the text is what main compares
// between the two statements.
struct Timing
{
    double best = 0;
    double median = 0;
    // Five figures joined by slashes: the joined rows, their summed weight, and how many rows have
    // a driver name, a lot entry and a plate. COUNT over a column skips nulls, so the last three
    // would change if an outer join matched differently.
    QString result;
};

// Opens the statement 'runs' times on "Data_Base" (native: SQLite's own
// text, not rewritten) and reads its single row.
Timing measure(const QString &sql, bool native, int runs)
{
    // Needs runs to be at least 1, since front() and the median index below read an element; main
    // clamps the option for this.
    std::vector<double> times;
    Timing timing;
    for (int i = 0; i < runs; ++i) {
        // A new query and timer for each run, so the time covers setting the text and the
        // parameter, opening, and reading the result.
        QElapsedTimer timer;
        timer.start();
        db::Query query;
        query.setNative(native);
        query.setSqlText(sql);
        query.param(QStringLiteral("EMPRESA")).setFloat(1);
        query.open();
        // Read inside the timed part. The statement is an aggregate without GROUP BY, so it gives
        // exactly one row and the whole join has to be worked through before that row exists.
        timing.result = query.field(0).asString();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    timing.best = times.front();
    // Integer division picks the middle element after sorting: index 3 of the default 7 runs, or
    // the upper middle, index 2, of 4.
    timing.median = times[times.size() / 2];
    return timing;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int boxes = bench::BenchSupport::intArgument(args, QStringLiteral("--boxes"), 100000);
    const int runs =
        std::max(1, bench::BenchSupport::intArgument(args, QStringLiteral("--runs"), 7));

    // Declared before the session, so the folder is removed after the session object is gone.
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench.db"));
    QElapsedTimer build;
    // Covers the building of the database alone; the login and the adopted handle come after the
    // time is printed.
    build.start();
    const hostdb::DemoCredentials credentials =
        bench::BenchSupport::createDemoDatabase(file, boxes);
    std::printf("demo database: %d boxes built in %.1f s\n", boxes,
                double(build.elapsed()) / 1000.0);

    auto session = db::Session::connect(file, QStringLiteral("DEMO"), credentials.password());
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session->handle());
    // Both statements run on the one adopted connection with the same parameter value, so they
    // differ in their text and in whether the layer rewrites it.
    const Timing layer = measure(QString::fromLatin1(kOracleJoin), false, runs);
    const Timing hand = measure(QString::fromLatin1(kSqliteJoin), true, runs);

    std::printf("outer-join chain, %d runs each (best / median, ms)\n", runs);
    std::printf("  Oracle (+) text through the layer : %9.2f / %9.2f   [%s]\n", layer.best,
                layer.median, qPrintable(layer.result));
    std::printf("  hand-written SQLite, native query : %9.2f / %9.2f   [%s]\n", hand.best,
                hand.median, qPrintable(hand.result));
    // A value above 1 means the layer took longer: 12 ms against 10 ms prints 1.20. A zero time by
    // hand prints 0.00 instead of dividing by zero.
    std::printf("  ratio layer / hand-written        : %9.2f / %9.2f\n",
                hand.best > 0 ? layer.best / hand.best : 0.0,
                hand.median > 0 ? layer.median / hand.median : 0.0);
    if (layer.result != hand.result)
        std::printf("  WARNING: the two statements returned different results\n");
    // The exit code reports agreement, not speed: the times compare like with like only if both
    // statements computed the same figures, so a calling script sees 1 when they differ.
    return layer.result == hand.result ? 0 : 1;
}
