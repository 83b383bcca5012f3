// The dispatch report as clerks run it, on the file and on the server: per
// filter state (a load list, an order, a client, a month of billing, of
// packing and of movement, a production order, product lines with a
// production range), user (DEMO, REGIONAL, EQUIPE) and report (analytic,
// synthetic), the run korva-expedicao --pdf makes: the time of the statement,
// of the slaughter summary, of generating the pages (the PDF written
// meanwhile) and in total, best of R runs, on each engine, with the ratio
// server/file. Beside it, the server's statement read through the layer
// against its hand-written form run through libpq in a session that logged
// in and enabled the role as the programs do (region-mode reports; the team
// texts and the synthetic order details have no hand-written form: "-").
// Each run's rows are compared, the file's with the server's and the layer's
// with the hand-written ones: where two sides differ no ratio is printed
// ("rows differ") and the program exits 2. The aims: no state over 3 s in
// total, the server within 1.5 times the file, the statement within 1.3
// times its hand-written form; a state beyond one is marked "*".
//
// Usage: bench_dispatch_states --file FILE --server ADDRESS [--runs R]
//            [--users DEMO,REGIONAL,EQUIPE] [--states load-list,billing,...]
//            [--only analytic|synthetic]
//   FILE beside its FILE.credentials and ADDRESS beside DB.credentials in
//   the current folder (as korva-demodb writes them), the same seed and size.

#include "batch/DispatchBatch.h"
#include "bench/BenchSupport.h"
#include "bench/HandWrittenServerDispatch.h"
#include "bench/LibpqRun.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchRun.h"
#include "hostdb/DemoCredentials.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace korva;
using dispatch::DispatchFilters;

namespace {

constexpr double kTotalAimMs = 3000.0;
constexpr double kFileRatioAim = 1.5;
constexpr double kHandRatioAim = 1.3;

// Values a state takes from the database, read as the user on the server
// (so that the user reads them there too).
struct Picks
{
    double loadList = 0;
    double order = 0;
    double client = 0;
    double productionOrder = 0;
    QString lines;
};

struct State
{
    const char *name;
    bool analyticOnly;
    // Sets the state's filters; returns the hand-written statement's
    // condition (empty: none written for it).
    std::function<QString(DispatchFilters &, const Picks &)> apply;
};

const QDate kMonthFrom(2026, 11, 1), kMonthTo(2026, 11, 30);

QString dateLiteral(const QDate &day)
{
    return QStringLiteral("TIMESTAMP '%1'").arg(day.toString(Qt::ISODate));
}

const std::vector<State> &states()
{
    static const std::vector<State> all = {
        {"load-list", false,
         [](DispatchFilters &f, const Picks &p) {
             f.loadList = true;
             f.loadListNumber = p.loadList;
             return QStringLiteral("PED.SEQUENCIAL_ROMANEIO = %1").arg(p.loadList);
         }},
        {"order", false,
         [](DispatchFilters &f, const Picks &p) {
             f.order = true;
             f.orderNumber = p.order;
             return f.synthetic() ? QString()
                                  : QStringLiteral("PED.SEQUENCIAL_PEDIDO = %1").arg(p.order);
         }},
        {"client", false,
         [](DispatchFilters &f, const Picks &p) {
             f.customer = true;
             f.customerCode = p.client;
             return QStringLiteral("CLI.CODIGO_CLIENTE = %1").arg(p.client);
         }},
        {"billing-month", false,
         [](DispatchFilters &f, const Picks &) {
             f.billing = true;
             f.billingFrom = kMonthFrom;
             f.billingTo = kMonthTo;
             return QStringLiteral("PED.DATA_FATURAMENTO BETWEEN %1 AND %2")
                 .arg(dateLiteral(kMonthFrom), dateLiteral(kMonthTo));
         }},
        {"packing-month", false,
         [](DispatchFilters &f, const Picks &) {
             f.packing = true;
             f.packingFrom = kMonthFrom;
             f.packingTo = kMonthTo;
             return QStringLiteral("LE.DATA_ETIQUETA BETWEEN %1 AND %2 + INTERVAL '86399 s'")
                 .arg(dateLiteral(kMonthFrom), dateLiteral(kMonthTo));
         }},
        {"movement-month", false,
         [](DispatchFilters &f, const Picks &) {
             f.movement = true;
             f.movementFrom = QDateTime(kMonthFrom, QTime(0, 0));
             f.movementTo = QDateTime(kMonthTo, QTime(23, 59, 59));
             return QStringLiteral("IPL.DATA_MOVIMENTACAO BETWEEN %1 AND %2 + INTERVAL '86399 s'")
                 .arg(dateLiteral(kMonthFrom), dateLiteral(kMonthTo));
         }},
        {"production-order", true,
         [](DispatchFilters &f, const Picks &p) {
             f.productionOrder = true;
             f.productionOrderNumber = p.productionOrder;
             f.productionOrderText = QString::number(p.productionOrder);
             return QStringLiteral("ITPCP.ID_TABELA_PCP = %1").arg(p.productionOrder);
         }},
        {"lines-production", false,
         [](DispatchFilters &f, const Picks &p) {
             f.productLines = true;
             f.lineCodesText = p.lines;
             f.production = true;
             f.productionFrom = kMonthFrom;
             f.productionTo = kMonthFrom.addDays(14);
             return QStringLiteral(
                        "LIN.CODIGO_LINHA IN (%1) AND LE.DATA_IMPRESSA BETWEEN %2 AND %3")
                 .arg(p.lines, dateLiteral(kMonthFrom), dateLiteral(kMonthFrom.addDays(14)));
         }},
    };
    return all;
}

// The user's company: the first in region mode for those who read by
// region, the first in team mode for the others.
struct User
{
    const char *name;
    double company;
    bool regionMode; // the company's orders are read by sales region
};

Picks pick(const QString &server, const User &user)
{
    auto session = bench::BenchSupport::openDemoSession(server, QString::fromLatin1(user.name),
                                                        int(user.company));
    const QVariantMap company{{QStringLiteral("E"), user.company}};
    Picks p;
    p.order = session
                  ->queryValue(QStringLiteral("SELECT MIN(SEQUENCIAL_PEDIDO) FROM KORVA_VEN.PEDIDO"
                                              " WHERE CODIGO_EMPRESA = :E AND"
                                              " SEQUENCIAL_ROMANEIO IS NOT NULL"),
                               company)
                  .toDouble();
    const QVariantMap order{{QStringLiteral("P"), p.order}};
    p.loadList = session
                     ->queryValue(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM"
                                                 " KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P"),
                                  order)
                     .toDouble();
    p.client = session
                   ->queryValue(QStringLiteral("SELECT CODIGO_CLIENTE FROM KORVA_VEN.PEDIDO"
                                               " WHERE SEQUENCIAL_PEDIDO = :P"),
                                order)
                   .toDouble();
    p.productionOrder = session
                            ->queryValue(QStringLiteral("SELECT MIN(ID_TABELA_PCP) FROM"
                                                        " KORVA_PCP.TABELA_PCP"
                                                        " WHERE CODIGO_EMPRESA = :E"),
                                         company)
                            .toDouble();
    const QString first = session
                              ->queryValue(QStringLiteral("SELECT MIN(CODIGO_LINHA) FROM"
                                                          " KORVA_VEN.LINHA"))
                              .toString();
    const QString second = session
                               ->queryValue(QStringLiteral("SELECT MIN(CODIGO_LINHA) FROM"
                                                           " KORVA_VEN.LINHA WHERE CODIGO_LINHA"
                                                           " > :L"),
                                            {{QStringLiteral("L"), first.toDouble()}})
                               .toString();
    const QStringList codes{first, second};
    p.lines = codes.join(QLatin1Char(','));
    return p;
}

struct Measured
{
    bool ok = false;
    QString error;
    int rows = 0;
    double statement = 1e300, summary = 1e300, generation = 1e300, total = 1e300;
    std::vector<QByteArray> rowDigests; // the statement's rows, sorted
    double layerStatement = 0;          // the statement alone, read through the layer
};

// The statement's rows through the layer, each as canonical cells, sorted;
// its best time read to the last row.
std::vector<QByteArray> layerRows(const DispatchFilters &filters, int runs, double *bestMs)
{
    std::vector<QByteArray> rows;
    *bestMs = 1e300;
    for (int r = 0; r < runs; ++r) {
        dispatch::DispatchRun run(filters);
        run.check();
        run.compose();
        QElapsedTimer clock;
        clock.start();
        db::Query query;
        run.open(query);
        rows.clear();
        const int columns = query.fieldCount();
        for (query.first(); !query.eof(); query.next()) {
            QCryptographicHash hash(QCryptographicHash::Sha1);
            for (int c = 0; c < columns; ++c) {
                hash.addData(bench::canonicalCell(query.field(c).value()));
                hash.addData(QByteArrayView("\x1f", 1));
            }
            rows.push_back(hash.result());
        }
        *bestMs = std::min(*bestMs, double(clock.nsecsElapsed()) / 1e6);
        run.endSnapshot();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

Measured measure(const QString &address, const User &user, const DispatchFilters &state, int runs)
{
    Measured m;
    try {
        auto session = bench::BenchSupport::openDemoSession(address, QString::fromLatin1(user.name),
                                                            int(user.company));
        db::Database database(QStringLiteral("Data_Base"));
        database.adoptHandle(session->handle());
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("state.pdf"));
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer clock;
            clock.start();
            batch::DispatchBatch report(state);
            batch::DispatchBatch::Timings t;
            report.writePdf(pdf, {}, &t);
            m.statement = std::min(m.statement, t.query - t.summary);
            m.summary = std::min(m.summary, t.summary);
            m.generation = std::min(m.generation, t.generation + t.pdf);
            m.total = std::min(m.total, double(clock.nsecsElapsed()) / 1e6);
        }
        DispatchFilters filters = state;
        dispatch::DispatchRun::loadCompanyMode(filters);
        m.rowDigests = layerRows(filters, 1, &m.layerStatement);
        m.rows = int(m.rowDigests.size());
        database.adoptHandle(nullptr);
        m.ok = true;
    } catch (const dispatch::RunStop &stop) {
        m.error = stop.message().section(QLatin1Char('\n'), 0, 0).left(40);
    } catch (const db::DbError &e) {
        m.error = e.message().left(40);
    } catch (const std::exception &e) {
        m.error = QString::fromUtf8(e.what()).left(40);
    }
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString file = bench::BenchSupport::argument(args, QStringLiteral("--file"));
    const QString server = bench::BenchSupport::argument(args, QStringLiteral("--server"));
    const int runs =
        std::max(1, bench::BenchSupport::intArgument(args, QStringLiteral("--runs"), 1));
    const QStringList userNames =
        bench::BenchSupport::argument(args, QStringLiteral("--users"),
                                      QStringLiteral("DEMO,REGIONAL,EQUIPE"))
            .split(QLatin1Char(','));
    const QStringList stateNames = bench::BenchSupport::argument(args, QStringLiteral("--states"))
                                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString only = bench::BenchSupport::argument(args, QStringLiteral("--only"));
    if (file.isEmpty() || server.isEmpty()) {
        std::fprintf(stderr,
                     "usage: bench_dispatch_states --file FILE --server ADDRESS"
                     " [--runs R] [--users ...] [--states ...] [--only analytic|synthetic]\n");
        return 3;
    }
    const std::vector<User> users = {
        {"DEMO", 1, true}, {"REGIONAL", 1, true}, {"EQUIPE", 2, false}};
    const auto credentials =
        hostdb::DemoCredentials::read(hostdb::DemoCredentials::fileFor(server));

    std::printf("best of %d runs, times in ms; file | server | server/file;"
                " server statement against its hand-written form (libpq)\n",
                runs);
    std::printf("%-9s %-17s %-4s %7s | %7s %7s %7s %7s | %7s %7s %7s %7s | %5s | %7s %7s %5s %s\n",
                "user", "state", "type", "rows", "stmt", "summary", "generate", "total", "stmt",
                "summary", "generate", "total", "s/f", "layer", "hand", "l/h", "");
    bool allIdentical = true;
    for (const User &user : users) {
        if (!userNames.contains(QLatin1String(user.name)))
            continue;
        const Picks picks = pick(server, user);
        for (const State &state : states()) {
            if (!stateNames.isEmpty() && !stateNames.contains(QLatin1String(state.name)))
                continue;
            for (const bool synthetic : {false, true}) {
                if ((synthetic && state.analyticOnly) ||
                    (!only.isEmpty() &&
                     only != (synthetic ? QLatin1String("synthetic") : QLatin1String("analytic"))))
                    continue;
                DispatchFilters filters;
                filters.company = user.company;
                filters.loadList = false;
                if (synthetic) {
                    filters.type = DispatchFilters::ReportType::Synthetic;
                    filters.title = QStringLiteral("Conferência de Expedição - Sintético");
                }
                const QString condition = state.apply(filters, picks);
                const Measured onFile = measure(file, user, filters, runs);
                const Measured onServer = measure(server, user, filters, runs);
                std::printf("%-9s %-17s %-4s %7d | ", user.name, state.name,
                            synthetic ? "syn" : "ana", onServer.rows);
                if (!onFile.ok || !onServer.ok) {
                    std::printf("file: %s | server: %s\n",
                                onFile.ok ? "ok" : qPrintable(onFile.error),
                                onServer.ok ? "ok" : qPrintable(onServer.error));
                    allIdentical = allIdentical && onFile.error == onServer.error;
                    continue;
                }
                const bool sameRows = onFile.rowDigests == onServer.rowDigests;
                allIdentical = allIdentical && sameRows;
                const double ratio = onServer.total / onFile.total;
                std::printf("%7.0f %7.0f %7.0f %7.0f | %7.0f %7.0f %7.0f %7.0f | ",
                            onFile.statement, onFile.summary, onFile.generation, onFile.total,
                            onServer.statement, onServer.summary, onServer.generation,
                            onServer.total);
                if (sameRows)
                    std::printf("%5.2f | ", ratio);
                else
                    std::printf("%5s | ", "rows differ");
                bool missed = onServer.total > kTotalAimMs || onFile.total > kTotalAimMs ||
                              (sameRows && ratio > kFileRatioAim);
                if (condition.isEmpty() || !user.regionMode) {
                    std::printf("%7s %7s %5s", "-", "-", "-");
                } else {
                    const bench::LibpqRun hand = bench::runWithLibpq(
                        server, QString::fromLatin1(user.name), credentials.password(),
                        credentials.rolePassword(),
                        synthetic ? bench::handWrittenServerSynthetic(condition)
                                  : bench::handWrittenServerAnalytic(condition),
                        synthetic ? QVariantList{user.company, QString::fromLatin1(user.name), 0}
                                  : QVariantList{user.company, QString::fromLatin1(user.name)},
                        runs);
                    auto handRows = hand.rowDigests;
                    std::sort(handRows.begin(), handRows.end());
                    const bool same = handRows == onServer.rowDigests;
                    allIdentical = allIdentical && same;
                    const double handRatio = onServer.layerStatement / hand.bestMs;
                    missed = missed || (same && handRatio > kHandRatioAim);
                    if (same)
                        std::printf("%7.0f %7.0f %5.2f", onServer.layerStatement, hand.bestMs,
                                    handRatio);
                    else
                        std::printf("%7.0f %7.0f %s (%d rows)", onServer.layerStatement,
                                    hand.bestMs, "rows differ", hand.rows);
                }
                std::printf(" %s\n", missed ? "*" : "");
                std::fflush(stdout);
            }
        }
    }
    return allIdentical ? 0 : 2;
}
