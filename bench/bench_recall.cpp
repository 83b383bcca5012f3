// Benchmark of the recall traces on a demo database: the forward trace of the
// slaughter lot that reaches the most orders and the backward trace of the
// client with the most boxes, through the data-access layer (the statement:
// opened and read to the last row; the total: the whole run to a PDF file),
// beside the same forward trace hand-written in the engine's own SQL (run
// unrewritten on the same connection for a file, through libpq alone for a
// server). Prints rows, best times, processor time and peak memory.
//
// Usage: bench_recall [--boxes N] [--db FILE|ADDRESS] [--runs R]
//   --db uses an existing demo database (made by korva-demodb, with its
//   credentials file) instead of building one of N boxes (default 100000).

#include "bench/BenchSupport.h"
#include "bench/LibpqRun.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "recall/RecallBatch.h"
#include "recall/RecallRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace korva;
using recall::RecallFilters;
using Statement = recall::RecallStatements::Statement;

namespace {

using bench::BenchSupport;

// One line of the printed table. rows comes from the last run, while bestMs and cpuMs belong
// together to the fastest one.
struct Timing
{
    int rows = 0;
    // Larger than a real run can take, so the first run replaces it.
    double bestMs = 1e300;
    double cpuMs = 0;
    double peakMb = 0;
};

// Runs work runs times; keeps the best wall time, its processor time and
// the peak memory over all runs.
template <typename Work> Timing measure(int runs, Work work)
{
    Timing t;
    // Reset here so that the peak read after the loop leaves out earlier measurements.
    BenchSupport::resetPeak();
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const double cpu = BenchSupport::cpuMs();
        t.rows = work();
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        // Processor time follows the fastest run and is not a minimum of its own: with runs of 40,
        // 35 and 38 ms the second one supplies both figures. On a tie the earlier run stays.
        if (ms < t.bestMs) {
            t.bestMs = ms;
            t.cpuMs = BenchSupport::cpuMs() - cpu;
        }
    }
    t.peakMb = BenchSupport::peakMb();
    return t;
}

void print(const char *trace, const char *what, const Timing &t)
{
    // The column order and widths match the table heading printed in main; change both together.
    std::printf("| %-9s | %-28s | %9d | %10.1f | %9.1f | %8.1f |\n", trace, what, t.rows, t.bestMs,
                t.cpuMs, t.peakMb);
    // Shows each line as soon as it is measured, even when the output goes to a pipe or file and
    // would be buffered.
    std::fflush(stdout);
}

// The statement through the layer, read once to the last row.
int traceRows(const RecallFilters &filters, Statement statement)
{
    // Built anew on each call, so a timed run includes its construction as well as the opening and
    // reading of the statement.
    recall::RecallRun run(filters);
    db::Query query;
    query.setForwardOnly(true);
    run.open(query, statement);
    int rows = 0;
    // Walks to the end because opening alone need not fetch the rows. The cursor goes forward
    // once, which is what the forward-only setting above allows. An empty trace returns 0.
    for (query.first(); !query.eof(); query.next())
        ++rows;
    return rows;
}

// The forward trace of a lot in the engine's own SQL: the same sources,
// start and region rule (user :USUARIO), the box columns without the
// layer's formatting.
QString handWrittenForward(bool server)
{
    // A server has real schemas, korva_ven.pedido; in a file the schema is part of the table name,
    // korva_ven__pedido.
    const QString t = server ? QStringLiteral("%1.%2") : QStringLiteral("%1__%2");
    const auto table = [&](const char *schema, const char *name) {
        return t.arg(QLatin1String(schema), QLatin1String(name));
    };
    // Both forms match the whole slaughter day whatever the time of day. In a file the date is
    // compared as a day number in a half-open range: day 45292 takes 45292.75 but not 45293.
    const QString day = server ? QStringLiteral("date_trunc('day', LAS.DATA_ABATE) = $3")
                               : QStringLiteral("LAS.DATA_ABATE >= :DIA AND LAS.DATA_ABATE < "
                                                ":DIA + 1");
    // Server parameters are numbered and file parameters are named. The numbers are 1 company, 2
    // lot, 3 day and 4 user, whatever their place in the text, and must agree with the value list
    // main passes to runWithLibpq.
    const QString p = server ? QStringLiteral("$") : QStringLiteral(":");
    // The lot is tested with IN rather than joined, so a box whose lot entry has four matching
    // QUARTEIO rows is still listed once. The left joins keep boxes of orders without a load list
    // or an invoice, while an order with two invoices lists its boxes twice. A user with
    // VISUALIZAR_REGIOES 1 sees all regions, one with 0 needs a REGIAO_USUARIO row for the order's
    // region, and another value or null gives no rows. The box id ends the ORDER BY to settle
    // ties.
    return QStringLiteral(
               "SELECT CLI.CODIGO_CLIENTE, CLI.RAZAO_SOCIAL, NF.NUMERO_NOTA, NF.SERIE,"
               " PED.SEQUENCIAL_PEDIDO, PED.SEQUENCIAL_ROMANEIO, ROM.DATA, ROM.PLACA_VEICULO,"
               " ROM.NUMERO_LACRE, ROM.NUMERO_CONTAINER, PRD.CODIGO_PRODUTO, PRD.DESCRICAO,"
               " IPL.NUMERO_CAIXA, IPL.QUANTIDADE, LE.DATA_IMPRESSA, LE.DATA_VALIDADE, IPL.PESO,"
               " ITPCP.ID_TABELA_PCP, ITPCP.RASTREABILIDADE, EMP.RAZAO_SOCIAL, EMP.SIF"
               " FROM ") +
           table("korva_ven", "pedido") + QStringLiteral(" PED JOIN ") +
           table("korva_ven", "item_pedido") +
           QStringLiteral(" ITP ON ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO JOIN ") +
           table("korva_ven", "item_pedido_lote") +
           QStringLiteral(" IPL ON IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO JOIN ") +
           table("korva_ven", "produto") +
           QStringLiteral(" PRD ON PRD.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO JOIN ") +
           table("korva_fin", "cliente") +
           QStringLiteral(" CLI ON CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE JOIN ") +
           table("korva_fis", "empresa") +
           QStringLiteral(" EMP ON EMP.CODIGO_EMPRESA = PED.CODIGO_EMPRESA JOIN ") +
           table("korva_pcp", "lote_entrada") +
           QStringLiteral(" LE ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE LEFT JOIN ") +
           table("korva_ven", "romaneio") +
           QStringLiteral(" ROM ON ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO LEFT JOIN ") +
           table("korva_mat", "nota_saida") +
           QStringLiteral(" NF ON NF.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO LEFT JOIN ") +
           table("korva_pcp", "item_tabela_pcp") +
           QStringLiteral(" ITPCP ON ITPCP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP"
                          " WHERE PED.CODIGO_EMPRESA = ") +
           p + (server ? QStringLiteral("1") : QStringLiteral("EMPRESA")) +
           QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + table("korva_rh", "funcionario") +
           QStringLiteral(" FU WHERE FU.USERNAME = ") + p +
           (server ? QStringLiteral("4") : QStringLiteral("USUARIO")) +
           QStringLiteral(" AND (FU.VISUALIZAR_REGIOES = 1 OR (FU.VISUALIZAR_REGIOES = 0 AND "
                          "EXISTS (SELECT 1 FROM ") +
           table("korva_fin", "regiao_usuario") +
           QStringLiteral(" RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = PED.SEQUENCIAL_REGIAO_VENDA AND "
                          "RU.USUARIO = FU.USERNAME))))"
                          " AND LE.ID_LOTE_ENTRADA IN (SELECT QS.ID_LOTE_ENTRADA FROM ") +
           table("korva_pcp", "quarteio") + QStringLiteral(" QS JOIN ") +
           table("korva_pec", "registro_abate") +
           QStringLiteral(" RAS ON RAS.ID_REGISTRO_ABATE = QS.ID_REGISTRO_ABATE JOIN ") +
           table("korva_pec", "lote_abate") +
           QStringLiteral(
               " LAS ON LAS.ID_LOTE_ABATE = RAS.ID_LOTE_ABATE WHERE LAS.NUMERO_LOTE = ") +
           p + (server ? QStringLiteral("2") : QStringLiteral("LOTE")) + QStringLiteral(" AND ") +
           day +
           QStringLiteral(") ORDER BY CLI.RAZAO_SOCIAL, CLI.CODIGO_CLIENTE, NF.NUMERO_NOTA,"
                          " PED.SEQUENCIAL_PEDIDO, PED.SEQUENCIAL_ROMANEIO, PRD.CODIGO_PRODUTO,"
                          " IPL.NUMERO_CAIXA, IPL.ID_ITEM_PEDIDO_LOTE");
}

// The starting points of both traces, filled by pickStarts and copied into the filters in main.
struct Start
{
    int company = 1;
    double lot = 0;
    QDate lotDay;
    double client = 0;
};

// The lot that reaches the most orders and the client with the most boxes.
Start pickStarts()
{
    Start s;
    db::Query lots;
    // Orders are counted DISTINCT because one lot reaches an order through many quarters and
    // boxes: 30 boxes in 2 orders count as 2. ORDER BY uses column positions, so equal counts go
    // to the lowest company and then the lowest lot number, which keeps the choice repeatable.
    lots.setSql({QStringLiteral(
        "SELECT PED.CODIGO_EMPRESA, LA.NUMERO_LOTE, LA.DATA_ABATE, COUNT(DISTINCT "
        "PED.SEQUENCIAL_PEDIDO) ORDERS FROM KORVA_PEC.LOTE_ABATE LA, KORVA_PEC.REGISTRO_ABATE "
        "RA, KORVA_PCP.QUARTEIO Q, KORVA_PCP.LOTE_ENTRADA LE, KORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
        "KORVA_VEN.ITEM_PEDIDO ITP, KORVA_VEN.PEDIDO PED WHERE RA.ID_LOTE_ABATE = "
        "LA.ID_LOTE_ABATE AND Q.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE AND LE.ID_LOTE_ENTRADA "
        "= Q.ID_LOTE_ENTRADA AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE AND "
        "ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND PED.SEQUENCIAL_PEDIDO = "
        "ITP.SEQUENCIAL_PEDIDO GROUP BY PED.CODIGO_EMPRESA, LA.NUMERO_LOTE, LA.DATA_ABATE ORDER "
        "BY 4 DESC, 1, 2")});
    // The fields are read straight after open, from the first row, which the descending sort makes
    // the one wanted.
    lots.open();
    s.company = lots.field(0).value().toInt();
    s.lot = lots.field(1).value().toDouble();
    s.lotDay = lots.field(2).value().toDateTime().date();
    std::printf("lot %g of %s, company %d: %d orders\n", s.lot,
                qPrintable(s.lotDay.toString(QStringLiteral("dd/MM/yyyy"))), s.company,
                lots.field(3).value().toInt());
    db::Query clients;
    // Counts boxes of orders that have a load list, and only within the company found above, so
    // that both traces run for the same company. On equal counts the lowest client code wins.
    clients.setSql({QStringLiteral(
        "SELECT PED.CODIGO_CLIENTE, COUNT(*) BOXES FROM KORVA_VEN.PEDIDO PED, "
        "KORVA_VEN.ITEM_PEDIDO ITP, KORVA_VEN.ITEM_PEDIDO_LOTE IPL WHERE ITP.SEQUENCIAL_PEDIDO = "
        "PED.SEQUENCIAL_PEDIDO AND IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO AND "
        "PED.CODIGO_EMPRESA = :EMPRESA AND PED.SEQUENCIAL_ROMANEIO IS NOT NULL GROUP BY "
        "PED.CODIGO_CLIENTE ORDER BY 2 DESC, 1")});
    clients.param(QStringLiteral("EMPRESA")).setFloat(s.company);
    clients.open();
    s.client = clients.field(0).value().toDouble();
    std::printf("client %g: %d boxes\n", s.client, clients.field(1).value().toInt());
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the application object, which picks its platform when constructed. It replaces a
    // value from the environment, so the run needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int boxes = bench::BenchSupport::intArgument(args, QStringLiteral("--boxes"), 100000);
    const int runs = bench::BenchSupport::intArgument(args, QStringLiteral("--runs"), 3);
    QString address = bench::BenchSupport::argument(args, QStringLiteral("--db"));
    // Needed even with --db, because the PDF files of the total runs go here too.
    QTemporaryDir dir;
    if (address.isEmpty()) {
        address = dir.filePath(QStringLiteral("recall.db"));
        std::printf("building a demo database of %d boxes...\n", boxes);
        std::fflush(stdout);
        bench::BenchSupport::createDemoDatabase(address, boxes);
    }
    const bool server = address.startsWith(QLatin1String("postgres"));
    const QString user = QStringLiteral("DEMO");
    auto session = bench::BenchSupport::openDemoSession(address, user, 1);
    db::Database database(QStringLiteral("Data_Base"));
    // Has to come before pickStarts, whose queries already run on this connection.
    database.adoptHandle(session->handle());

    const Start start = pickStarts();
    RecallFilters forward;
    forward.company = start.company;
    forward.slaughterLot = true;
    forward.slaughterLotNumber = start.lot;
    forward.slaughterDate = start.lotDay;
    // Called before the copy below, so that whatever it sets in the forward filters holds for the
    // backward trace too.
    recall::RecallRun::loadCompanyMode(forward);
    // Starts from the forward filters to keep the company. Clearing the flag turns the lot choice
    // off; the lot's number and date stay in the copy.
    RecallFilters backward = forward;
    backward.slaughterLot = false;
    backward.direction = RecallFilters::Direction::Backward;
    backward.client = true;
    backward.clientCode = start.client;
    // A range wide enough to take in the client's dispatches whatever dates the demo data uses.
    backward.dispatchFrom = QDate(2000, 1, 1);
    backward.dispatchTo = QDate(2100, 12, 31);

    std::printf("\n%s, %s\n\n", server ? "server" : "file", qPrintable(address));
    std::printf("| trace     | what                         |      rows |    best ms |    cpu ms "
                "| peak MB |\n|---|---|---:|---:|---:|---:|\n");
    // One path for the total runs of both directions, in the temporary folder that is removed at
    // exit.
    const QString pdf = dir.filePath(QStringLiteral("trace.pdf"));
    print("forward", "statement (layer)",
          measure(runs, [&] { return traceRows(forward, Statement::Boxes); }));
    print("forward", "regulator rows (layer)",
          measure(runs, [&] { return traceRows(forward, Statement::Consignments); }));
    // A new batch for each run, so its construction is timed as well. The number writePdf returns
    // goes into the rows column.
    print("forward", "total: run to PDF",
          measure(runs, [&] { return recall::RecallBatch(forward).writePdf(pdf); }));
    if (server) {
        const auto credentials =
            hostdb::DemoCredentials::read(hostdb::DemoCredentials::fileFor(address));
        // Filled by hand instead of through measure, because runWithLibpq receives the number of
        // runs and returns the best one itself. The peak is therefore reset and read here, around
        // the call.
        Timing t;
        BenchSupport::resetPeak();
        // The login name is in lower case, while the last value keeps DEMO as written, since the
        // statement compares it with USERNAME. The four values stand in the order of $1 to $4,
        // with the day as ISO text such as 2024-01-31.
        const bench::LibpqRun run = bench::runWithLibpq(
            address, user.toLower(), credentials.password(), credentials.rolePassword(),
            handWrittenForward(true),
            {start.company, start.lot, start.lotDay.toString(Qt::ISODate), user}, runs);
        t.rows = run.rows;
        t.bestMs = run.bestMs;
        t.cpuMs = run.bestCpuMs;
        t.peakMb = BenchSupport::peakMb();
        print("forward", "statement (hand-written, libpq)", t);
    } else {
        print("forward", "statement (hand-written)", measure(runs, [&] {
                  db::Query native;
                  // Passes the text to the engine unrewritten, which is why handWrittenForward
                  // spells the table names as the file has them.
                  native.setNative(true);
                  native.setForwardOnly(true);
                  native.setSqlText(handWrittenForward(false));
                  native.param(QStringLiteral("EMPRESA")).setInteger(start.company);
                  native.param(QStringLiteral("LOTE")).setFloat(start.lot);
                  // The day as a count from 30 December 1899: 1 January 2024 becomes 45292. The
                  // statement adds 1 to it for the end of the day, so it has to be a number and
                  // not a date text.
                  native.param(QStringLiteral("DIA"))
                      .setInteger(QDate(1899, 12, 30).daysTo(start.lotDay));
                  native.param(QStringLiteral("USUARIO")).setString(user);
                  native.open();
                  // Reads to the last row as traceRows does, so that both sides pay for fetching
                  // and their row counts can be compared.
                  int rows = 0;
                  for (native.first(); !native.eof(); native.next())
                      ++rows;
                  return rows;
              }));
    }
    // The backward trace has no hand-written counterpart; its lines show the layer's times for two
    // statements and the total.
    print("backward", "statement: lots (layer)",
          measure(runs, [&] { return traceRows(backward, Statement::Lots); }));
    print("backward", "carcasses (layer)",
          measure(runs, [&] { return traceRows(backward, Statement::Carcasses); }));
    print("backward", "total: run to PDF",
          measure(runs, [&] { return recall::RecallBatch(backward).writePdf(pdf); }));
    // Detaches the handle while the session that supplied it still exists.
    database.adoptHandle(nullptr);
    return 0;
}
