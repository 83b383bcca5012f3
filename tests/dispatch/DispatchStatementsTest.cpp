/*
 * Runs the dispatch report statements on small scenarios and compares the rows they return. Two
 * tests look at the SQL text and the choice of component alone; the parameterised ones build a
 * Scenario and read the result columns by name. The data is chained: the number from addOrder goes
 * into addBox, whose result goes into addLotEntry, and Scenario::run then executes one component
 * as a given user. Many tests loop over kAll, so a component added to that list meets their
 * expectations at once. The engine is state shared through FixtureDatabase, which OnEngine sets
 * before each parameterised test and puts back afterwards.
 */
#include "DispatchFixture.h"

#include "dispatch/DispatchClosing.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace korva::dispatch;
using namespace korva::dispatch::test;
using C = DispatchStatements::Component;

namespace {

// The expectation maps in the tests are keyed by these components. They are const, so looking up a
// component they lack yields zeros instead of an error: a new component needs an entry in each
// map.
const QList<C> kAll = DispatchStatements::components();

// As std::string, so that it can be joined to other trace text and handed to SCOPED_TRACE, which
// names the component when a check in a loop fails.
std::string nameOf(C component)
{
    return DispatchStatements::componentName(component).toStdString();
}

// The set drops repeats and row order, so callers test which orders are visible and not how many
// rows each one gives. A null or unreadable number would appear as order 0.
QSet<qint64> orderNumbers(const QList<Row> &rows)
{
    QSet<qint64> numbers;
    for (const Row &row : rows)
        numbers.insert(row.value("NUMERO_PEDIDO").toLongLong());
    return numbers;
}

// Same text, or both null.
void expectSameCode(const QVariant &actual, const QVariant &expected)
{
    // A null QVariant also turns into an empty string, so the text comparison alone would take a
    // null code and an empty one as equal.
    EXPECT_EQ(actual.isNull(), expected.isNull());
    EXPECT_EQ(actual.toString(), expected.toString());
}

// In the traceability test these two take their expected code from the synthetic column of the
// case; the other synthetic texts are held to a blank.
bool isRast(C c)
{
    return c == C::SinteticoRast || c == C::SinteticoEquipeRast;
}

// The base statements give the same rows on both engines: each test runs on
// the file and on a database of the test cluster.
class OnEngine : public ::testing::TestWithParam<TestEngine>
{
protected:
    // Runs before the test body, so the Scenario built there puts its data into the engine under
    // test.
    void SetUp() override { FixtureDatabase::setEngine(GetParam()); }
    // The engine outlives the test object. Without this reset, a later test that chooses no engine
    // would inherit the cluster from here.
    void TearDown() override { FixtureDatabase::setEngine(TestEngine::File); }
};
using DispatchStatementsAccess = OnEngine;
using DispatchStatementsFilters = OnEngine;
using DispatchStatementsProduct = OnEngine;
using DispatchStatementsBox = OnEngine;
using DispatchStatementsTraceability = OnEngine;
using DispatchStatementsLotEntry = OnEngine;
using DispatchStatementsWeights = OnEngine;
using DispatchStatementsLoadList = OnEngine;
using DispatchStatementsAnalytic = OnEngine;
using DispatchStatementsOrdering = OnEngine;

} // namespace

// The marker is where the order details go in later, so its place in the select list matters as
// much as its presence.
TEST(DispatchStatementsText, AnalyticTextsAreTaggedAndSyntheticTextsEndTheirSelectListWithTheMarker)
{
    for (C c : kAll) {
        SCOPED_TRACE(nameOf(c));
        const QStringList text = DispatchStatements::text(c);
        const QString joined = text.join('\n');
        if (DispatchStatements::isAnalytic(c)) {
            EXPECT_TRUE(joined.contains("SELECT /*PRG# 344*/"));
            EXPECT_FALSE(joined.contains("/*DETALHES*/"));
        } else {
            EXPECT_FALSE(joined.contains("PRG"));
            // Searches the list for a whole line equal to the marker; one that shares its line
            // with other SQL, or has blanks around it, is not found.
            const qsizetype marker = text.indexOf("/*DETALHES*/");
            ASSERT_GE(marker, 0);
            // The line after the marker has to open the FROM clause, so whatever replaces the
            // marker still belongs to the select list. Indentation is allowed.
            EXPECT_TRUE(text.at(marker + 1).trimmed().startsWith("FROM "));
        }
    }
}

// The arguments are synthetic report, region mode as opposed to team mode, and traceability.
// Traceability selects a text of its own only among the synthetic ones: (false, true, true) still
// gives Analitico, while (true, true, true) gives SinteticoRast.
TEST(DispatchStatementsText, ChoiceFollowsReportTypeModeAndTraceability)
{
    EXPECT_EQ(DispatchStatements::choose(false, true, true), C::Analitico);
    EXPECT_EQ(DispatchStatements::choose(false, false, false), C::AnaliticoEquipe);
    EXPECT_EQ(DispatchStatements::choose(true, true, false), C::Sintetico);
    EXPECT_EQ(DispatchStatements::choose(true, true, true), C::SinteticoRast);
    EXPECT_EQ(DispatchStatements::choose(true, false, false), C::SinteticoEquipe);
    EXPECT_EQ(DispatchStatements::choose(true, false, true), C::SinteticoEquipeRast);
}

// Orders A (region 10, team 20) and B (region 11, team 21), as each user.
TEST_P(DispatchStatementsAccess, RegionTextsFollowTheSeeAllFlagAndTeamTextsTheUsersTeams)
{
    Scenario s;
    const int a = s.addOrder({.region = 10, .team = 20});
    s.addLotEntry(s.addBox(a));
    const int b = s.addOrder({.region = 11, .team = 21});
    s.addLotEntry(s.addBox(b));

    struct Case
    {
        QString user;
        QSet<qint64> byRegion;
        QSet<qint64> byTeam;
    };
    // The first two users tell the rules apart. kUserAll sees A and B by region but only A by
    // team, so the see-all flag must not widen the team texts; kUserSome sees A by region and B by
    // team, so a text using the wrong rule returns the wrong order. A null flag and a user without
    // an employee both give no rows, not an error.
    const QList<Case> cases = {
        {kUserAll, {a, b}, {a}}, {kUserSome, {a}, {b}},     {kUserNone, {}, {}},
        {kUserNullFlag, {}, {}}, {kUserNoEmployee, {}, {}},
    };
    for (const Case &k : cases) {
        for (C c : kAll) {
            SCOPED_TRACE(nameOf(c) + " as " + k.user.toStdString());
            // The component decides which rule applies, so each user is tested against both sets
            // in one pass.
            const auto expected = DispatchStatements::isTeam(c) ? k.byTeam : k.byRegion;
            EXPECT_EQ(orderNumbers(s.run(c, k.user)), expected);
        }
    }
}

// Both orders have a box and a lot entry, so without the added line either could appear; getting B
// alone shows that the filter took effect.
TEST_P(DispatchStatementsFilters, AppendedFilterLinesNarrowEveryText)
{
    Scenario s;
    const int a = s.addOrder();
    s.addLotEntry(s.addBox(a));
    const int b = s.addOrder();
    s.addLotEntry(s.addBox(b));
    for (C c : kAll) {
        SCOPED_TRACE(nameOf(c));
        // The line starts with AND and names the alias PED, so each text must end in a condition
        // it can extend and must know the order table by that alias. The value travels as a
        // binding.
        const auto rows = s.run(c, kUserAll, 0, false, false,
                                {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED"}, {{"SEQ_PED", b}});
        EXPECT_EQ(orderNumbers(rows), QSet<qint64>{b});
    }
}

// Ordered Picanha (1001, line 5); the box carries Fígado (2002, line 7, class
// MIU); its lot entry Dianteiro (4004, line 12). The team analytic text reads
// the ordered product from the box and the dispatched one from the second
// lot entry; the region synthetic traceability text the dispatched one from
// the lot entry.
TEST_P(DispatchStatementsProduct, ExhibitFlagPicksDispatchedOrOrderedProduct)
{
    struct Expected
    {
        qint64 ordered;
        qint64 dispatched;
    };
    // Read each pair as flag off, flag on. AnaliticoEquipe has 2002 in the ordered place because
    // it takes that product from the box, and SinteticoRast has 4004 in the dispatched place
    // because it takes that one from the lot entry.
    const QMap<C, Expected> products = {
        {C::Analitico, {1001, 2002}},     {C::AnaliticoEquipe, {2002, 4004}},
        {C::Sintetico, {1001, 2002}},     {C::SinteticoEquipe, {1001, 2002}},
        {C::SinteticoRast, {1001, 4004}}, {C::SinteticoEquipeRast, {1001, 2002}},
    };
    const QMap<qint64, qint64> lineOf = {{1001, 5}, {2002, 7}, {4004, 12}};
    const QMap<qint64, QString> descriptionOf = {
        {1001, "Picanha"}, {2002, "Fígado"}, {4004, "Dianteiro"}};

    // The null flag must behave like 0 and show the ordered product.
    for (const QVariant &flag : {QVariant(1), QVariant(0), QVariant()}) {
        // The flag belongs to the scenario, so each value needs a new one.
        Scenario s(flag);
        const int order = s.addOrder();
        s.addLotEntry(s.addBox(order, {.orderedProduct = kPicanha, .dispatchedProduct = kFigado}),
                      {.product = kDianteiro});
        for (C c : kAll) {
            SCOPED_TRACE(nameOf(c) + " flag " + flag.toString().toStdString());
            const auto rows = s.run(c);
            // Guards first() below, which must not be called on an empty list, and also shows that
            // the joins do not multiply the single box.
            ASSERT_EQ(rows.size(), 1);
            const Row &row = rows.first();
            const qint64 code = flag == QVariant(1) ? products[c].dispatched : products[c].ordered;
            EXPECT_EQ(row.value("COD_PRODUTO").toLongLong(), code);
            EXPECT_EQ(row.value("DESC_PRODUTO").toString(), descriptionOf[code]);
            EXPECT_EQ(row.value("CODIGO_LINHA").toLongLong(), lineOf[code]);
            // Of the three products only 2002 is expected to carry a class. For the others a null
            // and an empty class both pass, since both read as an empty string.
            if (DispatchStatements::isAnalytic(c))
                EXPECT_EQ(row.value("TIPO_CLASSIFICACAO").toString(),
                          code == 2002 ? QString("MIU") : QString());
            else // the break value always follows the ordered product's line
                EXPECT_EQ(row.value("QUEBRA_REL").toLongLong(), 5);
        }
    }
}

// The counterpart of the line break checked above: with the third argument of run at 1, the same
// column carries the order number. Analytic texts are left out, as the break value is read from
// synthetic rows only.
TEST_P(DispatchStatementsProduct, BreakValueIsTheOrderNumberWhenBreakingByOrder)
{
    Scenario s(1);
    const int order = s.addOrder();
    s.addLotEntry(s.addBox(order, {.dispatchedProduct = kFigado}), {.product = kFigado});
    for (C c : kAll) {
        if (DispatchStatements::isAnalytic(c))
            continue;
        SCOPED_TRACE(nameOf(c));
        const auto rows = s.run(c, kUserAll, 1);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows.first().value("QUEBRA_REL").toLongLong(), order);
    }
}

TEST_P(DispatchStatementsBox, RegionAnalyticCutsPieceTypeFourBoxesTeamAnalyticDoesNot)
{
    // The cut number is not a plain prefix: it has 16 characters instead of 20, the first 15 of
    // the box and then a 1 where the box has a 3.
    const QString box = "00012345678901234001";
    const QString cut = "0001234567890121";
    struct Case
    {
        QVariant flag;
        int ordered;
        int dispatched;
        QString regionBox;
    };
    // The flag decides whose piece type counts. The first two cases hold the same products,
    // kTraseiro ordered and kPicanha dispatched, and differ only in the flag: 0 looks at kTraseiro
    // and cuts, 1 looks at kPicanha and does not.
    const QList<Case> cases = {
        {0, kTraseiro, kPicanha, cut},        // ordered product has piece type 4
        {1, kTraseiro, kPicanha, box},        // the shown (dispatched) one has not
        {1, kPicanha, kDianteiro, cut},       // dispatched product of piece type 4
        {QVariant(), kFigado, kPicanha, box}, // null piece type reads as 0
    };
    for (const Case &k : cases) {
        Scenario s(k.flag);
        const int order = s.addOrder();
        // The lot entry is needed for the team text, which would otherwise list no row for this
        // box.
        s.addLotEntry(
            s.addBox(order,
                     {.orderedProduct = k.ordered, .dispatchedProduct = k.dispatched, .box = box}),
            {.product = k.dispatched});
        SCOPED_TRACE(k.regionBox.toStdString());
        const auto region = s.run(C::Analitico);
        ASSERT_EQ(region.size(), 1);
        EXPECT_EQ(region.first().value("CAIXA").toString(), k.regionBox);
        // The team text keeps the full number in all the cases, including the two where the region
        // text cuts it.
        const auto team = s.run(C::AnaliticoEquipe);
        ASSERT_EQ(team.size(), 1);
        EXPECT_EQ(team.first().value("CAIXA").toString(), box);
    }
}

TEST_P(DispatchStatementsTraceability, CodeComesFromProductionTableSlaughterDateOrQuartering)
{
    const QDate slaughter(2026, 3, 5);
    // Put together from the 77 given to the scenario, padded to four digits, and the slaughter
    // date as day, month, year: 5 March 2026 gives 0077 and 050326.
    const QString fromSlaughterDate = QString::fromUtf8("0077050326ØØØØ");
    // The same pattern from the quartering date, but with 77 left unpadded: 1 February 2026 gives
    // 77 and 010226. The differing width shows which source a code came from.
    const QString fromQuartering = QString::fromUtf8("77010226ØØØØ");
    // None adds no quartering row at all, which is not the same as an untracked one: the first
    // ends in a null code, the second in a dash.
    enum class Quartering
    {
        None,
        Tracked,
        Untracked
    };
    struct Case
    {
        const char *what;
        LotSpec lot;
        Quartering quartering;
        QVariant analytic;  // raw code before reformatting
        QVariant synthetic; // raw code in the synthetic traceability texts
    };
    // The cases go down the order of precedence. The first offers all three sources and the
    // production table code wins; with no such item the slaughter date beats a tracked quartering,
    // which counts only when there is no slaughter date. An item without a code splits the texts:
    // the analytic ones fall back to the slaughter date, the synthetic traceability ones show a
    // dash.
    const QList<Case> cases = {
        {"production table code",
         {.slaughterDate = slaughter, .pcpItem = true, .pcpCode = "BR7781"},
         Quartering::Tracked,
         "BR7781",
         "BR7781"},
        {"production table item without code",
         {.slaughterDate = slaughter, .pcpItem = true},
         Quartering::None,
         fromSlaughterDate,
         "-"},
        {"slaughter date",
         {.slaughterDate = slaughter},
         Quartering::Tracked,
         fromSlaughterDate,
         fromSlaughterDate},
        {"tracked quartering", {}, Quartering::Tracked, fromQuartering, fromQuartering},
        {"untracked quartering", {}, Quartering::Untracked, "-", "-"},
        {"nothing", {}, Quartering::None, QVariant(), QVariant()},
    };
    for (const Case &k : cases) {
        Scenario s(0, 77);
        const int order = s.addOrder();
        // A copy, because the cases are const and the product is the same for all of them.
        LotSpec lot = k.lot;
        lot.product = kTraseiro;
        const int entry = s.addLotEntry(s.addBox(order, {.dispatchedProduct = kTraseiro}), lot);
        // The quartering hangs on the lot entry, so it can be added only once that entry exists.
        if (k.quartering != Quartering::None)
            s.addQuartering(entry, k.quartering == Quartering::Tracked, QDate(2026, 2, 1));

        for (C c : kAll) {
            SCOPED_TRACE(std::string(k.what) + " in " + nameOf(c));
            // The fourth argument asks for the traceability code.
            const auto rows = s.run(c, kUserAll, 0, true);
            ASSERT_EQ(rows.size(), 1);
            const QVariant code = rows.first().value("RASTREABILIDADE");
            if (DispatchStatements::isAnalytic(c))
                expectSameCode(code, s.reformatted(k.analytic));
            else if (isRast(c))
                expectSameCode(code, s.reformatted(k.synthetic));
            else
                EXPECT_EQ(code.toString(), " ");
        }
    }
}

TEST_P(DispatchStatementsLotEntry, TeamAndTraceabilityTextsListOnlyBoxesWithALotEntry)
{
    Scenario s;
    const int order = s.addOrder();
    // Deliberately without addLotEntry: the box alone decides which texts still list it.
    s.addBox(order);
    // Only the region texts without traceability, Analitico and Sintetico, keep the box; the other
    // four need the lot entry to produce a row.
    const QMap<C, int> expectedRows = {
        {C::Analitico, 1},       {C::AnaliticoEquipe, 0}, {C::Sintetico, 1},
        {C::SinteticoEquipe, 0}, {C::SinteticoRast, 0},   {C::SinteticoEquipeRast, 0},
    };
    for (C c : kAll) {
        SCOPED_TRACE(nameOf(c));
        EXPECT_EQ(s.run(c).size(), expectedRows[c]);
    }
}

TEST_P(DispatchStatementsWeights, OriginEUsesTheLotEntryWeightsAndSyntheticWeightsAreRounded)
{
    struct Expected
    {
        double net;
        double gross;
    };
    // With origin E and no standard weight, AnaliticoEquipe and SinteticoEquipe take the lot
    // entry: 12.346 net, plus 0.5 tare makes 12.846 gross. The others, SinteticoEquipeRast
    // included, stay with the box: 10.004 and 10.504. With origin P and a standard weight of
    // 11.111, all show the box weight as net, but gross is 11.111 + 0.5 = 11.611.
    struct Case
    {
        QString origin;
        QVariant standardWeight;
        QMap<C, Expected> weights;
    };
    // Weights are NUMBER(10,3): box 10.004 kg; lot entry 12.346 kg with a
    // 0.5 kg tare.
    const QList<Case> cases = {
        {"E",
         QVariant(),
         {{C::Analitico, {10.004, 10.504}},
          {C::AnaliticoEquipe, {12.346, 12.846}},
          {C::Sintetico, {10.004, 10.504}},
          {C::SinteticoEquipe, {12.346, 12.846}},
          {C::SinteticoRast, {10.004, 10.504}},
          {C::SinteticoEquipeRast, {10.004, 10.504}}}},
        {"P",
         11.111,
         {{C::Analitico, {10.004, 11.611}},
          {C::AnaliticoEquipe, {10.004, 11.611}},
          {C::Sintetico, {10.004, 11.611}},
          {C::SinteticoEquipe, {10.004, 11.611}},
          {C::SinteticoRast, {10.004, 11.611}},
          {C::SinteticoEquipeRast, {10.004, 11.611}}}},
    };
    for (const Case &k : cases) {
        Scenario s;
        const int order = s.addOrder();
        s.addLotEntry(s.addBox(order, {.weight = 10.004}), {.origin = k.origin,
                                                            .weight = 12.346,
                                                            .standardWeight = k.standardWeight,
                                                            .tare = 0.5});
        for (C c : kAll) {
            SCOPED_TRACE(nameOf(c) + " origin " + k.origin.toStdString());
            const auto rows = s.run(c);
            ASSERT_EQ(rows.size(), 1);
            // The tolerance only absorbs floating-point noise; it is far below the third decimal
            // that the weights carry.
            EXPECT_NEAR(rows.first().value("PESO").toDouble(), k.weights[c].net, 1e-9);
            EXPECT_NEAR(rows.first().value("PESO_BRUTO").toDouble(), k.weights[c].gross, 1e-9);
        }
    }

    // Sums of binary fractions (0.1 + 0.2 kg) print as the rounded weight: the
    // synthetic gross weight, and the net weight of the texts that round it.
    Scenario s;
    // Two boxes of one order that the synthetic texts must add up into a single row.
    const int order = s.addOrder();
    for (double weight : {0.1, 0.2})
        s.addLotEntry(s.addBox(order, {.weight = weight}), {.weight = weight});
    for (C c : kAll) {
        if (DispatchStatements::isAnalytic(c))
            continue;
        SCOPED_TRACE(nameOf(c));
        const auto rows = s.run(c);
        ASSERT_EQ(rows.size(), 1);
        // Compared exactly on purpose: in binary doubles 0.1 + 0.2 is 0.30000000000000004, so an
        // unrounded sum fails here.
        EXPECT_EQ(rows.first().value("PESO_BRUTO").toDouble(), 0.3);
        // Sintetico does not round its net weight, so it alone gets a tolerance.
        if (c == C::Sintetico)
            EXPECT_NEAR(rows.first().value("PESO").toDouble(), 0.3, 1e-9);
        else
            EXPECT_EQ(rows.first().value("PESO").toDouble(), 0.3);
    }
}

TEST_P(DispatchStatementsLoadList, OrderWithoutLoadListOrDriverIsListedWithContainerDash)
{
    Scenario s;
    const int noLoadList = s.addOrder({.loadList = false});
    s.addLotEntry(s.addBox(noLoadList));
    // This order does have a load list, but no driver and a null container, so the dash must come
    // from the missing value as well as from the missing load list.
    const int noDriver = s.addOrder({.driver = false, .container = QString()});
    s.addLotEntry(s.addBox(noDriver));

    for (const int order : {noLoadList, noDriver}) {
        for (C c : kAll) {
            SCOPED_TRACE(nameOf(c) + " order " + std::to_string(order));
            // The synthetic report shows the driver and container with the order filter.
            const bool synthetic = !DispatchStatements::isAnalytic(c);
            // Both orders live in one scenario, so the filter singles out the one under test.
            const auto rows =
                s.run(c, kUserAll, 0, false, synthetic, {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED"},
                      {{"SEQ_PED", order}});
            // An inner join to the load list or the driver would drop the order and fail here.
            ASSERT_EQ(rows.size(), 1);
            const Row &row = rows.first();
            EXPECT_EQ(row.value("NUMERO_CONTAINER").toString(), "-");
            // Only the container is replaced by a dash; a missing driver stays null.
            EXPECT_TRUE(row.value("MOTORISTA").isNull());
            EXPECT_EQ(row.value("RAZAO_CLIENTE").toString(), "Açougue Bom Corte");
            EXPECT_EQ(row.value("DESCRIÇÃO_AGENTE").toString(), "Agente Sul");
        }
    }
}

TEST_P(DispatchStatementsAnalytic, OneRowPerGroupWithLatestMovementAndSummedWeights)
{
    Scenario s;
    const int order = s.addOrder();
    const QDateTime early(QDate(2026, 3, 10), QTime(8, 30));
    const QDateTime late(QDate(2026, 3, 10), QTime(11, 45, 10));
    // The same box read twice, then another box.
    s.addLotEntry(s.addBox(order, {.weight = 10.0, .movement = late}), {.tare = 0.5});
    // Added after the later movement, so taking the last inserted row instead of the latest time
    // would give 08:30 and fail.
    s.addLotEntry(s.addBox(order, {.weight = 5.0, .movement = early}), {.tare = 0.5});
    s.addLotEntry(s.addBox(order, {.box = "00012345678901234999", .weight = 7.0}), {});

    for (C c : {C::Analitico, C::AnaliticoEquipe}) {
        SCOPED_TRACE(nameOf(c));
        const auto rows = s.run(c);
        // Three boxes were added, but the two with the same number fall into one group.
        ASSERT_EQ(rows.size(), 2);
        // Row order is not part of this test, so the grouped row is found by its box number.
        const Row &twice = rows.at(0).value("CAIXA").toString() == "00012345678901234001"
                               ? rows.at(0)
                               : rows.at(1);
        EXPECT_EQ(twice.value("MOVIMENTACAO").toDateTime(), late);
        EXPECT_DOUBLE_EQ(twice.value("PESO").toDouble(), 15.0);
        // Both tares count: 10 + 5 net plus twice 0.5 makes 16.
        EXPECT_DOUBLE_EQ(twice.value("PESO_BRUTO").toDouble(), 16.0);
        // Dates and times of production arrive as formatted text, day first, so they are compared
        // as strings.
        EXPECT_EQ(twice.value("PRODUCAO").toString(), "09/03/2026");
        EXPECT_EQ(twice.value("HORA_PRODUCAO").toString(), "14:05:07");
        EXPECT_EQ(twice.value("VALIDADE").toString(), "09/06/2026");
        EXPECT_EQ(twice.value("OBSERVACAO").toString(), "entregar cedo");
    }
}

// Product codes sort by value (95 before 1001) and line codes as numbers
// (5 before 12): order A holds Dianteiro (line 12), Picanha and Cupim (line
// 5); the later order B holds Fígado (line 7).
TEST_P(DispatchStatementsOrdering, RowsSortByBreakOrOrderThenLineAndProductCodeByValue)
{
    Scenario s;
    const int a = s.addOrder();
    const int b = s.addOrder();
    // Added in an order that matches neither expected list, so rows returned as inserted would
    // fail.
    for (const auto &[order, product] :
         QList<std::pair<int, int>>{{a, kDianteiro}, {a, kPicanha}, {a, kCupim}, {b, kFigado}}) {
        s.addLotEntry(s.addBox(order, {.orderedProduct = product, .dispatchedProduct = product}),
                      {.product = product});
    }
    const QList<qint64> byOrder = {95, 1001, 4004, 2002};
    const QList<qint64> byLine = {95, 1001, 2002, 4004};
    for (C c : kAll) {
        for (const int breakBy : {0, 1}) {
            const bool analytic = DispatchStatements::isAnalytic(c);
            if (analytic && breakBy == 1)
                continue;
            SCOPED_TRACE(nameOf(c) + " QUEBRA " + std::to_string(breakBy));
            QList<qint64> codes;
            for (const Row &row : s.run(c, kUserAll, breakBy))
                codes << row.value("COD_PRODUTO").toLongLong();
            // Analytic texts sort by order even with a break of 0; synthetic ones do so only when
            // breaking by order.
            EXPECT_EQ(codes, (analytic || breakBy == 1) ? byOrder : byLine);
        }
    }
}

// A TEST_P body runs only through an instantiation of its suite. The suites are aliases of one
// class but count by name, so each needs its own line here, and a new alias needs one too.
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsAccess, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsFilters, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsProduct, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsBox, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsTraceability, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsLotEntry, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsWeights, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsLoadList, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsAnalytic, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, DispatchStatementsOrdering, korva::test::bothEngines(),
                         korva::test::engineTestName);
