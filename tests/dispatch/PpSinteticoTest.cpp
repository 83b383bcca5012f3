/*
 * Prints the synthetic layout from database rows and checks its groups, order details, remarks and
 * slaughter summary. print() carries a scenario through statement, layout and dump. An order run
 * needs three matching parts: the filter switch, a filter line with its parameter, and the
 * adjustments from orderDetails(). Because a caption such as "Cliente:" can stand in more than one
 * part of the page, zones limit where a value is looked for.
 */
#include "LayoutDump.h"
#include "LayoutRun.h"

#include <gtest/gtest.h>

using namespace korva::dispatch;
using namespace korva::dispatch::test;
using korva::report::test::dumpedTexts;

namespace {

// The synthetic page header ends at 43.13 mm without the order details and
// at the bottom of the details region (42.6 + 24.3 mm) with them.
constexpr Zone kSummaryRows{0.0, kMargin + 42.0};
// The region spans 42.6 to 66.9 mm, so these limits leave 0.1 mm on either side for the rounding
// of the dump.
constexpr Zone kDetailsRegion{kMargin + 42.5, kMargin + 67.0};
constexpr Zone kBodyPlain{kMargin + 43.2, 300.0};
// Starts exactly where the details zone ends. A zone includes its first edge and excludes its
// last, so a text on the border belongs to one zone.
constexpr Zone kBodyAfterDetails{kMargin + 67.0, 300.0};

// Groups by line unless told otherwise. The title is set here because a test looks for it on the
// page.
DispatchFilters synthetic(DispatchFilters::Break breakBy = DispatchFilters::Break::Line)
{
    DispatchFilters filters;
    filters.type = DispatchFilters::ReportType::Synthetic;
    filters.breakBy = breakBy;
    filters.title = QStringLiteral("Conferência de Expedição - Sintético");
    return filters;
}

int addBox(Scenario &scenario, int order, int ordered, int dispatched, double weight)
{
    BoxSpec spec;
    spec.orderedProduct = ordered;
    spec.dispatchedProduct = dispatched;
    spec.weight = weight;
    LotSpec lot;
    // The lot belongs to the product that was sent, which may differ from the one ordered.
    lot.product = dispatched;
    return scenario.addLotEntry(scenario.addBox(order, spec), lot);
}

// Without lots the layout still receives a summary cursor, just an empty one. The dump is made
// before the statement and the cursors go out of scope.
std::vector<DumpedText> print(const Scenario &scenario, const DispatchFilters &filters,
                              const DispatchLayoutAdjustments &adjustments = {},
                              korva::report::DataCursor *lots = nullptr,
                              const QStringList &filterLines = {}, const QVariantMap &params = {})
{
    // The numeric value of the break choice is bound to QUEBRA, so the enumerators must match what
    // the SQL expects. The order switch decides whether the statement carries the order details.
    OpenStatement rows(scenario, DispatchStatements::Component::Sintetico, kUserAll,
                       int(filters.breakBy), false, filters.order, filterLines, params);
    DispatchLayouts layouts(testContext());
    SlaughterSummaryRows none;
    return dumpedTexts(
        *generateLayout(layouts, filters, {}, adjustments, rows.cursor(), lots ? lots : &none));
}

// What the run sets on the layout for an order run.
DispatchLayoutAdjustments orderDetails(bool remarks)
{
    DispatchLayoutAdjustments adjustments;
    adjustments.orderDetailsVisible = true;
    adjustments.orderDetailsTopMm = 42.60;
    adjustments.headerHeightMm = 63.76;
    // Code and name pairs for customer, agent and driver, then plate and container, as the order
    // details test reads them.
    adjustments.orderDetailsFields = {
        "CODIGO_CLIENTE",   "RAZAO_CLIENTE", "CODIGO_AGENTE", "DESCRIÇÃO_AGENTE",
        "CODIGO_MOTORISTA", "MOTORISTA",     "PLACA",         "NUMERO_CONTAINER"};
    adjustments.orderRemarkVisible = remarks;
    return adjustments;
}

} // namespace

TEST(PpSintetico, BreakByLineShowsTheDisplayedLineWhileBreakingOnTheOrderedOne)
{
    // The company prints the dispatched product: Picanha (line 5) went out
    // as Traseiro (line 12), next to a Dianteiro ordered and sent (line 12).
    Scenario scenario(1);
    const int order = scenario.addOrder();
    addBox(scenario, order, kPicanha, kTraseiro, 10.0);
    addBox(scenario, order, kDianteiro, kDianteiro, 4.0);

    const auto texts = print(scenario, synthetic());
    // Two groups (ordered lines 5 and 12), both headed by the displayed line 12.
    EXPECT_EQ(beside(texts, QStringLiteral("Linha:"), kBodyPlain),
              QStringList({"12", "-", "Quartos", "12", "-", "Quartos"}));
    // Grouping by the displayed line would merge both boxes into one total of 14; separate totals
    // of 10 and 4 prove that the ordered line makes the break.
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total da Linha:"), kSyntheticWeightX),
              QStringList({"10,000", "4,000"}));
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total Geral:"), kSyntheticWeightX),
              QStringList({"14,000"}));
    EXPECT_EQ(count(texts, QStringLiteral("Conferência de Expedição - Sintético")), 1);
    // The order has a remark by default, but nothing here asks for it.
    EXPECT_EQ(count(texts, QStringLiteral("Observação:")), 0);
}

// Puts two products in the first order and one in the second, so that a group total differs from a
// product total: 10 + 2.5 = 12.5.
TEST(PpSintetico, BreakByOrderShowsTheOrderAndKeepsTheLineTotalCaption)
{
    Scenario scenario;
    const int first = scenario.addOrder();
    const int second = scenario.addOrder();
    addBox(scenario, first, kPicanha, kPicanha, 10.0);
    addBox(scenario, first, kCupim, kCupim, 2.5);
    addBox(scenario, second, kTraseiro, kTraseiro, 7.0);

    const auto texts = print(scenario, synthetic(DispatchFilters::Break::Order));
    EXPECT_EQ(beside(texts, QStringLiteral("Pedido:"), kBodyPlain),
              QStringList({QString::number(first), QString::number(second)}));
    // beside() compares whole captions, so "Total da Linha:" does not count as a "Linha:" header.
    EXPECT_TRUE(beside(texts, QStringLiteral("Linha:"), kBodyPlain).isEmpty());
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total da Linha:"), kSyntheticWeightX),
              QStringList({"12,500", "7,000"}));
    // The product totals sit under the detail lines, one per product.
    EXPECT_EQ(detailWeights(texts, kSyntheticWeightX), QStringList({"2,500", "10,000", "7,000"}));
}

// Compares a run without the order filter to two runs with it, with the remark switch off and on.
TEST(PpSintetico, OrderDetailsRegionOnlyWithTheOrderFilterAndItsRemarkOnlyWhenAsked)
{
    Scenario scenario;
    const int order = scenario.addOrder();
    addBox(scenario, order, kPicanha, kPicanha, 3.0);
    // The line is added to the statement text as it stands, and its parameter is bound by name
    // from the map below.
    const QStringList orderFilter = {QStringLiteral("  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED")};
    const QVariantMap orderParam = {{QStringLiteral("SEQ_PED"), double(order)}};

    {
        SCOPED_TRACE("no order filter");
        const auto texts = print(scenario, synthetic());
        // Motorista belongs to the order details alone, so its absence shows that the region was
        // not printed.
        EXPECT_EQ(count(texts, QStringLiteral("Motorista:")), 0);
        EXPECT_EQ(count(texts, QStringLiteral("Cliente:")), 1); // the filter summary's
    }
    for (const bool remarks : {false, true}) {
        SCOPED_TRACE(remarks ? "order filter with remarks" : "order filter");
        DispatchFilters filters = synthetic();
        // The switch makes print() ask for the order details in the SQL; the filter line and
        // parameter narrow the rows to this order.
        filters.order = true;
        filters.orderNumber = order;
        filters.remarks = remarks;
        const auto texts =
            print(scenario, filters, orderDetails(remarks), nullptr, orderFilter, orderParam);
        // Code, dash and name are separate texts. The zone matters because the filter summary has
        // a "Cliente:" caption as well.
        EXPECT_EQ(beside(texts, QStringLiteral("Cliente:"), kDetailsRegion),
                  QStringList({"1", "-", "Açougue Bom Corte"}));
        EXPECT_EQ(beside(texts, QStringLiteral("Agente:"), kDetailsRegion),
                  QStringList({"1", "-", "Agente Sul"}));
        EXPECT_EQ(beside(texts, QStringLiteral("Motorista:"), kDetailsRegion),
                  QStringList({"900", "-", "José Motorista"}));
        EXPECT_EQ(beside(texts, QStringLiteral("Placa:"), kDetailsRegion),
                  QStringList({"ABC1D23"}));
        EXPECT_EQ(beside(texts, QStringLiteral("Container:"), kDetailsRegion),
                  QStringList({"MSCU1234567"}));
        // The remark is in the data in both rounds, so the adjustment decides whether it prints.
        EXPECT_EQ(beside(texts, QStringLiteral("Observação:"), kDetailsRegion),
                  remarks ? QStringList({"entregar cedo"}) : QStringList());
        // The filter summary above is untouched and the lines start below the region.
        EXPECT_EQ(beside(texts, QStringLiteral("Cliente:"), kSummaryRows).size(), 1);
        EXPECT_EQ(beside(texts, QStringLiteral("Linha:"), kBodyAfterDetails),
                  QStringList({"5", "-", "Cortes Traseiros"}));
    }
}

// Hands the remarks text straight to the layout and checks the reading order: grand total,
// caption, the three remark lines, then the slaughter summary.
TEST(PpSintetico, LoadListRemarksPrintAfterTheGrandTotalWithTheSlaughterSummaryBelow)
{
    Scenario scenario;
    const int order = scenario.addOrder();
    addBox(scenario, order, kPicanha, kPicanha, 3.0);
    DispatchFilters filters = synthetic();
    filters.loadList = true;
    filters.remarks = true;
    DispatchLayoutAdjustments adjustments;
    adjustments.loadListRemarksVisible = true;
    // The middle order has no remark, and its line must still take its place between the other
    // two.
    adjustments.loadListRemarks =
        QStringLiteral("(Pedido: 11) entregar cedo\r\n(Pedido: 12) \r\n(Pedido: 13) frágil\r\n");
    SlaughterSummaryRows lots;
    lots.addLot(QDate(2026, 3, 9), 501, QDate(2026, 3, 2), QStringLiteral("Fazenda Boa Vista"),
                QDate(2026, 6, 1), QDate(2026, 6, 15));
    lots.addLot(QDate(2026, 3, 9), 502, QDate(2026, 3, 3), QStringLiteral("Fazenda Esperança"),
                QDate(2026, 6, 1), QDate(2026, 6, 15));

    const auto texts = print(scenario, filters, adjustments, &lots);
    QStringList reading;
    // Trimmed because the line of order 12 ends in a blank and would otherwise not match the text
    // searched for.
    for (const DumpedText &t : texts)
        reading << t.text.trimmed();
    // indexOf() gives -1 for a missing text. Only the total is checked for that, since a -1
    // further along breaks the rising chain of comparisons.
    const qsizetype total = reading.indexOf(QStringLiteral("Total Geral:"));
    const qsizetype caption = reading.indexOf(QStringLiteral("Observação:"));
    const qsizetype first = reading.indexOf(QStringLiteral("(Pedido: 11) entregar cedo"));
    const qsizetype second = reading.indexOf(QStringLiteral("(Pedido: 12)"));
    const qsizetype third = reading.indexOf(QStringLiteral("(Pedido: 13) frágil"));
    const qsizetype title = reading.indexOf(QStringLiteral("Fecha Prod."));
    ASSERT_GE(total, 0);
    EXPECT_LT(total, caption);
    EXPECT_LT(caption, first);
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    EXPECT_LT(third, title);
    // Each remark line sits below the one before, and the summary below the last.
    EXPECT_LT(texts[size_t(first)].y, texts[size_t(second)].y);
    EXPECT_LT(texts[size_t(second)].y, texts[size_t(third)].y);
    // The title has to start more than 3 mm below the position of the last remark, not merely
    // after it.
    EXPECT_LT(texts[size_t(third)].y + 3.0, texts[size_t(title)].y);
}

// Runs both report types over the same two lots, each time followed by a run with an empty summary
// on the same layouts, so lots left over from the first run would show up in the second.
TEST(PpSintetico, SlaughterSummaryListsItsLotsAndClosesWithTheExpiryRange)
{
    Scenario scenario;
    const int order = scenario.addOrder();
    addBox(scenario, order, kPicanha, kPicanha, 3.0);
    SlaughterSummaryRows lots;
    lots.addLot(QDate(2026, 3, 9), 501, QDate(2026, 3, 2), QStringLiteral("Fazenda Boa Vista"),
                QDate(2026, 6, 1), QDate(2026, 6, 15));
    lots.addLot(QDate(2026, 3, 9), 502, QDate(2026, 3, 3), QStringLiteral("Fazenda Esperança"),
                QDate(2026, 6, 1), QDate(2026, 6, 15));
    SlaughterSummaryRows empty;

    for (const bool analytic : {false, true}) {
        SCOPED_TRACE(analytic ? "analytic" : "synthetic");
        DispatchFilters filters = synthetic();
        // Changes the type alone; the title and break of synthetic() stay as they are.
        if (analytic)
            filters.type = DispatchFilters::ReportType::Analytic;
        OpenStatement rows(scenario, analytic ? DispatchStatements::Component::Analitico
                                              : DispatchStatements::Component::Sintetico);
        DispatchLayouts layouts(testContext());
        // The cursor was read to its end in the previous round, so it goes back to the first row.
        lots.first();
        const auto texts =
            dumpedTexts(*generateLayout(layouts, filters, {}, {}, rows.cursor(), &lots));
        EXPECT_EQ(count(texts, QStringLiteral("Fecha Prod.")), 1);
        // Columns are told apart by their left edge: lot number at 27.3 mm, slaughter date at 38.4
        // and origin at 60.3.
        EXPECT_EQ(columnTexts(texts, 27.3, kDetailFont), QStringList({"501", "502"}));
        EXPECT_EQ(columnTexts(texts, 60.3, kDetailFont),
                  QStringList({"Fazenda Boa Vista", "Fazenda Esperança"}));
        EXPECT_EQ(columnTexts(texts, 38.4, kDetailFont), QStringList({"02/03/2026", "03/03/2026"}));
        // Both lots carry the same expiry range, and the closing line shows it once: the smallest
        // date here, the largest after "hasta:".
        EXPECT_EQ(beside(texts, QStringLiteral("Fecha vencimiento desde:."), kBodyPlain),
                  QStringList({"01/06/2026"}));
        EXPECT_EQ(beside(texts, QStringLiteral("hasta:"), kBodyPlain), QStringList({"15/06/2026"}));

        // No slaughter lot matches: the report prints, the summary has no lots.
        OpenStatement again(scenario, analytic ? DispatchStatements::Component::Analitico
                                               : DispatchStatements::Component::Sintetico);
        const auto bare =
            dumpedTexts(*generateLayout(layouts, filters, {}, {}, again.cursor(), &empty));
        // The grand total proves that the report itself printed, so the missing lots are not due
        // to an empty document.
        EXPECT_EQ(count(bare, QStringLiteral("Total Geral:")), 1);
        EXPECT_TRUE(columnTexts(bare, 27.3, kDetailFont).isEmpty());
        EXPECT_TRUE(
            beside(bare, QStringLiteral("Fecha vencimiento desde:."), kBodyPlain).isEmpty());
    }
}
