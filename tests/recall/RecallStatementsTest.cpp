/*
 * Checks the recall statements row by row against the fixture, whose answers are known in advance,
 * once per database engine. Forward tests start from a lot, carcass, order, code, product or box
 * and expect boxes and clients; backward tests start from a box, client, invoice or load list and
 * expect lots and carcasses. Most tests call trace(), which skips the checks of a run, while the
 * last one goes through RecallRun to see its stop messages. Each test builds its own
 * RecallScenario after SetUp has chosen the engine.
 */
#include "RecallFixture.h"

#include "db/Query.h"
#include "dispatch/DispatchRun.h"
#include "recall/RecallRun.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korva::recall;
using namespace korva::recall::test;
using korva::dispatch::RunStop;
using korva::dispatch::test::FixtureDatabase;
using korva::dispatch::test::kUserAll;
using korva::dispatch::test::kUserSome;
using korva::test::TestEngine;
using Direction = RecallFilters::Direction;
using Statement = RecallStatements::Statement;

namespace {

// The traces give the same rows on both engines: each test runs on the
// fixture file and on a database of the test cluster.
class OnEngine : public ::testing::TestWithParam<TestEngine>
{
protected:
    // The engine has to be chosen before the test body builds its RecallScenario, which writes to
    // whichever database is current.
    void SetUp() override { FixtureDatabase::setEngine(GetParam()); }
    // Goes back to the file engine, so that tests in the same program that choose none do not
    // inherit the last one used here.
    void TearDown() override { FixtureDatabase::setEngine(TestEngine::File); }
};
using RecallForward = OnEngine;
using RecallBackward = OnEngine;
using RecallStops = OnEngine;

const QDate kFirst(2026, 3, 1);

// Turns the short numbers of the expectation into full box numbers: for company 12, box 4 becomes
// CX12-4.
QSet<QString> boxes(const RecallScenario &s, const QList<int> &numbers)
{
    QSet<QString> out;
    for (int b : numbers)
        out.insert(s.box(b));
    return out;
}

// Each letter is one client, so "AB" stands for the codes of A and B.
QSet<qint64> clients(const RecallScenario &s, const QString &names)
{
    QSet<qint64> out;
    for (QChar name : names)
        out.insert(s.client(char(name.unicode())));
    return out;
}

// Sets number and day together, because the fixture has two lots numbered 41.
void fromLot(RecallFilters &f, int number, const QDate &day)
{
    f.slaughterLot = true;
    f.slaughterLotNumber = number;
    f.slaughterDate = day;
}

} // namespace

TEST_P(RecallForward, ReachesExactlyTheBoxesAndClientsOfTheStart)
{
    const RecallScenario s;
    // start sets the filters of one case on top of the bare company and direction. boxes and
    // clients list the complete answer, so a row too many fails as surely as a missing one.
    struct Case
    {
        const char *name;
        std::function<void(RecallFilters &)> start;
        QString user;
        QList<int> boxes;
        QString clients;
    };
    // The second case repeats the first for a user limited to region 10. Client D buys in region
    // 11, so b6 and D drop out and the rest stays.
    const QList<Case> cases = {
        {"lot 41 of 01/03",
         [](RecallFilters &f) { fromLot(f, 41, kFirst); },
         kUserAll,
         {1, 2, 4, 5, 6},
         "ABD"},
        {"lot 41 of 01/03, a user of region 10 only",
         [](RecallFilters &f) { fromLot(f, 41, kFirst); },
         kUserSome,
         {1, 2, 4, 5},
         "AB"},
        {"lot 41 of 05/03: same number, other day",
         [](RecallFilters &f) { fromLot(f, 41, kFirst.addDays(4)); },
         kUserAll,
         {8},
         "E"},
        {"lot 42", [](RecallFilters &f) { fromLot(f, 42, kFirst); }, kUserAll, {3, 5, 7}, "ABE"},
        {"carcass K2",
         [&s](RecallFilters &f) {
             // K2 was cut into b2 for A, b5 for B and b6 for D. The other lot 41 boxes, b1 and b4,
             // must not appear, although their carcasses belong to the same lot.
             f.carcass = true;
             f.carcassId = s.carcass(2);
         },
         kUserAll,
         {2, 5, 6},
         "ABD"},
        {"production order",
         [](RecallFilters &f) {
             // The fixture's production order has the company number times 100 plus 7, so 1207 for
             // company 12. Boxes b1 and b2 alone were entered with it.
             f.productionOrder = true;
             f.productionOrderNumber = f.company * 100 + 7;
         },
         kUserAll,
         {1, 2},
         "A"},
        {"traceability code",
         [](RecallFilters &f) {
             f.traceabilityCode = true;
             f.traceabilityText = QStringLiteral("ABC123");
         },
         kUserAll,
         {1, 2},
         "A"},
        {"product Cupim produced in March",
         [](RecallFilters &f) {
             // The product start goes with a range of production days. March covers the fixture's
             // production, so every Cupim box, b3 to b8, is expected whatever its lot.
             f.product = true;
             f.productCode = 95;
             f.productionFrom = kFirst;
             f.productionTo = QDate(2026, 3, 31);
         },
         kUserAll,
         {3, 4, 5, 6, 7, 8},
         "ABDE"},
        {"lot 41 and box b2",
         [&s](RecallFilters &f) {
             // Starts narrow each other: lot 41 alone reaches five boxes, and adding the box
             // number leaves b2.
             fromLot(f, 41, kFirst);
             f.box = true;
             f.boxNumber = s.box(2);
         },
         kUserAll,
         {2},
         "A"},
        {"lot 43: quartered into nothing dispatched",
         [](RecallFilters &f) { fromLot(f, 43, kFirst.addDays(1)); },
         kUserAll,
         {},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh filters for each case, so that no start carries over from the one before.
        RecallFilters f = s.filters(Direction::Forward);
        c.start(f);
        const QList<Row> rows = trace(Statement::Boxes, f, c.user);
        // The sets below would hide a repeated row. Box b2 holds two carcasses of lot 41 and would
        // come twice from a plain join, which this count catches.
        EXPECT_EQ(rows.size(), c.boxes.size()) << "one row per box";
        EXPECT_EQ(texts(rows, "CAIXA"), boxes(s, c.boxes));
        EXPECT_EQ(numbers(rows, "CODIGO_CLIENTE"), clients(s, c.clients));
    }
}

TEST_P(RecallForward, BoxRowsCarryTheClientInvoiceLoadListAndDispatchingCompany)
{
    const RecallScenario s;
    RecallFilters f = s.filters(Direction::Forward);
    fromLot(f, 41, kFirst);
    // Rows are looked up by box number, so the test does not depend on the order the statement
    // returns them in.
    QMap<QString, Row> byBox;
    for (const Row &row : trace(Statement::Boxes, f))
        byBox.insert(row.value("CAIXA").toString(), row);

    const Row b1 = byBox.value(s.box(1));
    EXPECT_EQ(b1.value("RAZAO_CLIENTE").toString(), "Açougue Alfa, Ltda.");
    EXPECT_EQ(b1.value("CIDADE_CLIENTE").toString(), "Cidade A");
    EXPECT_EQ(b1.value("UF_CLIENTE").toString(), "PR");
    // Number and series also come back joined as the document number, 5001-1, which is checked
    // further down.
    EXPECT_EQ(b1.value("NUMERO_NOTA").toInt(), 5001);
    EXPECT_EQ(b1.value("SERIE_NOTA").toString(), "1");
    EXPECT_EQ(b1.value("NUMERO_PEDIDO").toInt(), s.order('A'));
    EXPECT_EQ(b1.value("NUMERO_ROMANEIO").toInt(), s.loadList('A'));
    EXPECT_EQ(b1.value("DATA_ROMANEIO").toDateTime().date(), QDate(2026, 3, 10));
    EXPECT_EQ(b1.value("PLACA").toString(), "ABC1D23");
    EXPECT_EQ(b1.value("NUMERO_CONTAINER").toString(), "MSCU1234567");
    EXPECT_EQ(b1.value("COD_PRODUTO").toInt(), 1001);
    EXPECT_EQ(b1.value("DESC_PRODUTO").toString(), "Picanha");
    // The production and expiry days arrive as text in day, month, year order, unlike the load
    // list's date, which is read as a date.
    EXPECT_EQ(b1.value("PRODUCAO").toString(), "09/03/2026");
    EXPECT_EQ(b1.value("VALIDADE").toString(), "09/06/2026");
    EXPECT_DOUBLE_EQ(b1.value("PESO").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(b1.value("PESO_BRUTO").toDouble(), 10.0);
    EXPECT_EQ(b1.value("LOTE_ABATE").toInt(), 41);
    EXPECT_EQ(b1.value("TIPO_DOCUMENTO").toString(), "Nota fiscal");
    EXPECT_EQ(b1.value("NUMERO_DOCUMENTO").toString(), "5001-1");
    EXPECT_EQ(b1.value("RAZAO_EMPRESA").toString(),
              QStringLiteral("Frigorífico %1").arg(s.company()));
    // City and state were set on the company by the RecallScenario constructor and are joined here
    // into one text.
    EXPECT_EQ(b1.value("ENDERECO_EMPRESA").toString(), "Chapecó - SC");
    EXPECT_EQ(b1.value("SIF").toInt(), 77);

    // A box of two lots shows the lower lot; an order without an invoice is
    // documented by its load list.
    EXPECT_EQ(byBox.value(s.box(5)).value("LOTE_ABATE").toInt(), 41);
    const Row b6 = byBox.value(s.box(6));
    // Order D was added with invoice 0, so it has no invoice row. The box must still be listed,
    // with a null number, and not be lost for want of an invoice.
    EXPECT_TRUE(b6.value("NUMERO_NOTA").isNull());
    EXPECT_EQ(b6.value("TIPO_DOCUMENTO").toString(), "Romaneio");
    EXPECT_EQ(b6.value("NUMERO_DOCUMENTO").toString(), QString::number(s.loadList('D')));
}

TEST_P(RecallForward, ConsignmentsAreOneRowPerProductLinePerConsignment)
{
    const RecallScenario s;
    RecallFilters f = s.filters(Direction::Forward);
    fromLot(f, 41, kFirst);
    const QList<Row> rows = trace(Statement::Consignments, f);
    // A: b1 + b2 (Picanha, code ABC123); B: b4 + b5 (Cupim); D: b6 (Cupim).
    ASSERT_EQ(rows.size(), 3);
    // One row per client is enough as a key here. Client A also bought b3, another product, but
    // that box comes from lot 42 and lies outside this start.
    QMap<qint64, Row> byClient;
    for (const Row &row : rows)
        byClient.insert(row.value("CODIGO_CLIENTE").toLongLong(), row);
    const Row a = byClient.value(s.client('A'));
    EXPECT_EQ(a.value("DESC_PRODUTO").toString(), "Picanha");
    EXPECT_EQ(a.value("CAIXAS").toInt(), 2);
    // b1 and b2 weigh 10 and 12 kg. Counting b2 once for each of its two carcasses would give 34.
    EXPECT_DOUBLE_EQ(a.value("PESO").toDouble(), 22.0);
    EXPECT_EQ(a.value("LOTE_ABATE").toInt(), 41);
    // Only the presence of the traceability code is checked, not how it is written.
    EXPECT_FALSE(a.value("RASTREABILIDADE").toString().isEmpty());
    EXPECT_EQ(a.value("NUMERO_DOCUMENTO").toString(), "5001-1");
    const Row b = byClient.value(s.client('B'));
    // b5 is half from lot 42, yet it counts as a whole box with its full 5 kg, which with b4 makes
    // 10.
    EXPECT_EQ(b.value("CAIXAS").toInt(), 2);
    EXPECT_DOUBLE_EQ(b.value("PESO").toDouble(), 10.0);
    const Row d = byClient.value(s.client('D'));
    EXPECT_EQ(d.value("CAIXAS").toInt(), 1);
    EXPECT_EQ(d.value("TIPO_DOCUMENTO").toString(), "Romaneio");
}

TEST_P(RecallBackward, FindsExactlyTheLotsAndCarcassesTheBoxesCameFrom)
{
    const RecallScenario s;
    struct Case
    {
        const char *name;
        std::function<void(RecallFilters &)> start;
        QString user;
        // Counts boxes and not carcasses: b2 holds K1 and K2, both of lot 41, and adds 1 to that
        // lot.
        QMap<qint64, int> boxesPerLot;  // NUMERO_LOTE -> CAIXAS
        // Here a box counts once for every carcass in it, so these numbers can add up to more than
        // the boxes traced.
        QMap<int, int> boxesPerCarcass; // K -> CAIXAS
    };
    const QList<Case> cases = {
        {"box b2: two carcasses of one lot",
         [&s](RecallFilters &f) {
             f.box = true;
             f.boxNumber = s.box(2);
         },
         kUserAll,
         {{41, 1}},
         {{1, 1}, {2, 1}}},
        {"box b5: two carcasses of two lots",
         [&s](RecallFilters &f) {
             f.box = true;
             f.boxNumber = s.box(5);
         },
         kUserAll,
         {{41, 1}, {42, 1}},
         {{2, 1}, {4, 1}}},
        {"client A in March: b2 counts once for lot 41",
         [&s](RecallFilters &f) {
             // A's boxes are b1 from K1, b2 from K1 and K2, and b3 from K4. Lot 41 therefore has 2
             // boxes and lot 42 has 1, while K1 has 2 and K2 and K4 have 1 each.
             f.client = true;
             f.clientCode = s.client('A');
             f.dispatchFrom = kFirst;
             f.dispatchTo = QDate(2026, 3, 31);
         },
         kUserAll,
         {{41, 2}, {42, 1}},
         {{1, 2}, {2, 1}, {4, 1}}},
        {"invoice 5002",
         [](RecallFilters &f) {
             // Every scenario writes an invoice 5002 for its own company, so number and series
             // find the right one only together with the company in the filters. It covers b4 from
             // K3 and b5 from K2 and K4.
             f.invoice = true;
             f.invoiceNumber = 5002;
             f.invoiceSeries = QStringLiteral("1");
         },
         kUserAll,
         {{41, 2}, {42, 1}},
         {{2, 1}, {3, 1}, {4, 1}}},
        {"load list of client D, a user of region 10 only",
         [&s](RecallFilters &f) {
             // The load list exists, but its order is in region 11, so a user of region 10 gets no
             // rows at all.
             f.loadList = true;
             f.loadListNumber = s.loadList('D');
         },
         kUserSome,
         {},
         {}},
        {"client A in April",
         [&s](RecallFilters &f) {
             // The same client as above, whose load list is dated 10 March, so a range in April
             // must find nothing.
             f.client = true;
             f.clientCode = s.client('A');
             f.dispatchFrom = QDate(2026, 4, 1);
             f.dispatchTo = QDate(2026, 4, 30);
         },
         kUserAll,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecallFilters f = s.filters(Direction::Backward);
        c.start(f);
        QMap<qint64, int> lots;
        // Counts are added up per lot number, so a lot that comes in several rows is still
        // compared by its total.
        for (const Row &row : trace(Statement::Lots, f, c.user))
            lots[row.value("NUMERO_LOTE").toLongLong()] += row.value("CAIXAS").toInt();
        EXPECT_EQ(lots, c.boxesPerLot);
        QMap<int, int> carcasses;
        // Ids are turned back into the fixture's K numbers. A carcass that is not part of this
        // scenario becomes 0, a key no case expects.
        for (const Row &row : trace(Statement::Carcasses, f, c.user))
            carcasses.insert(s.carcassNumber(row.value("CARCACA").toInt()),
                             row.value("CAIXAS").toInt());
        EXPECT_EQ(carcasses, c.boxesPerCarcass);
    }
}

TEST_P(RecallBackward, LotRowsCarryTheSlaughterDayOriginOrderAndWeight)
{
    const RecallScenario s;
    RecallFilters f = s.filters(Direction::Backward);
    f.client = true;
    f.clientCode = s.client('A');
    f.dispatchFrom = kFirst;
    f.dispatchTo = QDate(2026, 3, 31);
    const QList<Row> rows = trace(Statement::Lots, f);
    // Lot 41: b1 and b2 (Picanha, production order, code); lot 42: b3.
    ASSERT_EQ(rows.size(), 2);
    // The rows may come in either order, so each is picked by its lot number. The size check above
    // makes both positions valid.
    const Row lot41 = rows.at(0).value("NUMERO_LOTE").toInt() == 41 ? rows.at(0) : rows.at(1);
    const Row lot42 = rows.at(0).value("NUMERO_LOTE").toInt() == 41 ? rows.at(1) : rows.at(0);
    EXPECT_EQ(lot41.value("DATA_ABATE").toDateTime().date(), kFirst);
    EXPECT_EQ(lot41.value("ORIGEM").toString(), "Fazenda 41");
    // The same production order number that the forward case starts from.
    EXPECT_EQ(lot41.value("ID_TABELA_PCP").toInt(), s.company() * 100 + 7);
    // 10 kg and 12 kg, with b2 counted once although two of its carcasses belong to this lot.
    EXPECT_DOUBLE_EQ(lot41.value("PESO").toDouble(), 22.0);
    // Its box b3 was entered without a production order, which must come back as null and must not
    // drop the lot.
    EXPECT_TRUE(lot42.value("ID_TABELA_PCP").isNull());
    EXPECT_DOUBLE_EQ(lot42.value("PESO").toDouble(), 5.0);
}

TEST_P(RecallStops, ARunStopsWithTheFormsMessage)
{
    RecallScenario s;
    struct Case
    {
        const char *name;
        std::function<void(RecallFilters &)> start;
        QString message;
    };
    // Each case has one reason to stop, and the expected text shows which one was found. The
    // reversed dates come with a product start, so the missing start is not what stops that run.
    const QList<Case> cases = {
        {"lot 43 reaches nothing", [](RecallFilters &f) { fromLot(f, 43, kFirst.addDays(1)); },
         RecallRun::noDataMessage()},
        {"no start", [](RecallFilters &) {}, RecallRun::noStartMessage()},
        {"reversed production dates",
         [](RecallFilters &f) {
             f.product = true;
             f.productCode = 95;
             f.productionFrom = QDate(2026, 3, 31);
             f.productionTo = kFirst;
         },
         QStringLiteral("Data de Produção Inválida!!!")},
        {"a company the user may not see",
         [](RecallFilters &f) {
             // The lot is a valid start; just the company is replaced afterwards, so the refusal
             // can come only from there.
             fromLot(f, 41, kFirst);
             f.company = 9999;
         },
         korva::dispatch::DispatchRun::companyNotAllowedMessage(9999)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecallFilters f = s.filters(Direction::Forward);
        c.start(f);
        QString message;
        korva::dispatch::test::withDataBase(kUserAll, [&] {
            // The stop is caught inside the lambda, so it does not pass through withDataBase, and
            // its text is handed out through message. Other exceptions are not caught and fail the
            // test.
            try {
                RecallRun run(f);
                run.check();
                // The query is declared within the lambda so that it is gone before withDataBase
                // ends.
                korva::db::Query rows;
                // Opening comes after check(), the order this test uses for a run. A stop from
                // either call ends up in the same handler.
                run.open(rows, run.mainStatement());
            } catch (const RunStop &stop) {
                message = stop.message();
            }
        });
        EXPECT_EQ(message, c.message);
    }
}

// The three suite names are aliases of one class, but each needs its own instantiation; a suite
// without one would not run its tests.
INSTANTIATE_TEST_SUITE_P(Engines, RecallForward, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, RecallBackward, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, RecallStops, korva::test::bothEngines(),
                         korva::test::engineTestName);
