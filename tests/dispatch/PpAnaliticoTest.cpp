/*
 * Prints the analytic layout from database rows and reads the pages back as positioned texts.
 * AnalyticScenario holds the orders, and its print() opens the statement, generates the document
 * and dumps it; the LayoutDump helpers then find values by caption, line or column edge. Two tests
 * drive these steps themselves: the logo test keeps one DispatchLayouts over two runs, and the
 * paging test stops after the first page.
 */
#include "DumpText.h"
#include "LayoutDump.h"
#include "LayoutRun.h"

#include "report/ReportGenerator.h"
#include "report/ReportPainter.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace korva::dispatch;
using namespace korva::dispatch::test;
using korva::report::test::DumpedText;
using korva::report::test::dumpedTexts;

namespace {

// Two orders of one load list: the first with a remark and three products
// of two lines (Cupim and Picanha in line 5, printed the same day),
// the second without a remark.
struct AnalyticScenario
{
    AnalyticScenario()
    {
        // An order added with the defaults carries the remark "entregar cedo", which the remark
        // test expects.
        withRemark = scenario.addOrder();
        OrderSpec plain;
        plain.remarks.clear();
        withoutRemark = scenario.addOrder(plain);
        // Distinct weights show which box a printed figure came from. Cupim is added after Picanha
        // but prints before it, so the expected lists do not follow this order.
        box(withRemark, kPicanha, 10.0);
        box(withRemark, kCupim, 20.0);
        box(withRemark, kTraseiro, 5.5, QStringLiteral("TR01"));
        box(withoutRemark, kPicanha, 1.25);
    }

    void box(int order, int product, double weight, const QString &pcpCode = {})
    {
        BoxSpec spec;
        spec.orderedProduct = spec.dispatchedProduct = product;
        spec.weight = weight;
        // The box code comes from the weight in hundredths: 1.25 gives "000125" and 10.0 gives
        // "0001000". Equal weights therefore give equal codes.
        spec.box = QStringLiteral("000%1").arg(weight * 100, 0, 'f', 0);
        LotSpec lot;
        lot.product = product;
        // A box counts as a PCP item just when a code is given; in this scenario that is the
        // Traseiro box with TR01.
        lot.pcpItem = !pcpCode.isEmpty();
        lot.pcpCode = pcpCode;
        scenario.addLotEntry(scenario.addBox(order, spec), lot);
    }

    // Builds a new statement and new layouts on each call, so nothing carries over from one print
    // to the next within a test.
    std::vector<DumpedText> print(const DispatchFilters &filters,
                                  const DispatchLayoutAdjustments &adjustments = {},
                                  const DispatchHeader &header = {})
    {
        // The traceability switch goes to the statement as well as the layout, so that the SQL and
        // the printed column agree.
        OpenStatement rows(scenario, DispatchStatements::Component::Analitico, kUserAll, 0,
                           filters.traceability);
        DispatchLayouts layouts(testContext());
        // No lots are added, so the slaughter summary has no rows to print.
        SlaughterSummaryRows lots;
        return dumpedTexts(
            *generateLayout(layouts, filters, header, adjustments, rows.cursor(), &lots));
    }

    Scenario scenario;
    int withRemark = 0;
    int withoutRemark = 0;
};

// Sets the load list switch alone; the report type and the other filters keep the defaults of
// DispatchFilters.
DispatchFilters analytic()
{
    DispatchFilters filters;
    filters.loadList = true;
    return filters;
}

} // namespace

// Prints the same data twice, with the remark switch off and on. Counting the order headers in
// both rounds shows that the switch does not change which orders appear.
TEST(PpAnalitico, OrderRemarkPrintsOnlyWhenAskedForAndPresent)
{
    AnalyticScenario data;
    for (const bool asked : {false, true}) {
        DispatchFilters filters = analytic();
        filters.remarks = asked;
        const auto texts = data.print(filters);
        // One order header per order; only the order with a remark, and only when asked.
        EXPECT_EQ(beside(texts, QStringLiteral("Pedido:"), kBody).size(), 2) << asked;
        // The body zone keeps the page header out of the search. The second order adds no entry to
        // the list even when remarks are asked for.
        const QStringList remarks = beside(texts, QStringLiteral("Observação:"), kBody);
        if (asked)
            EXPECT_EQ(remarks, QStringList({QStringLiteral("entregar cedo")}));
        else
            EXPECT_TRUE(remarks.isEmpty());
    }
}

// Follows the four weights upwards through the date, line, order and grand totals. The figures are
// read by the right edge of the weight column, so a total printed in another column would not be
// found.
TEST(PpAnalitico, LineHeaderRepeatsTheColumnCaptionsAndTotalsAddUp)
{
    AnalyticScenario data;
    const auto texts = data.print(analytic());

    // Three lines in all (5 and 12 in the first order, 5 in the second).
    EXPECT_EQ(beside(texts, QStringLiteral("Linha:"), kBody),
              QStringList({"5", "-", "Cortes Traseiros", "12", "-", "Quartos", "5", "-",
                           "Cortes Traseiros"}));
    // One set of captions per line header, and there are three line headers.
    for (const char *caption :
         {"Prod.", "Descrição", "Validade", "Peso", "Peso Bruto", "Qtde.", "Nº Peças",
          "No. Etiqueta", "O.P.", "Desossa/Embalagem", "Data Expedição"})
        EXPECT_EQ(count(texts, QString::fromUtf8(caption)), 3) << caption;

    // The date subtotal restarts at a new product although the date is the same.
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total da Data Produção"), kAnalyticWeightX),
              QStringList({"20,000", "10,000", "5,500", "1,250"}));
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total da Linha:"), kAnalyticWeightX),
              QStringList({"30,000", "5,500", "1,250"}));
    // The first order adds its two lines, 30 + 5.5 = 35.5.
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total do Pedido:"), kAnalyticWeightX),
              QStringList({"35,500", "1,250"}));
    // The grand total is the sum of the detail lines.
    EXPECT_EQ(detailWeights(texts, kAnalyticWeightX),
              QStringList({"20,000", "10,000", "5,500", "1,250"}));
    // 35.5 + 1.25 = 36.75, which also equals the four detail weights above.
    EXPECT_EQ(weightsBeside(texts, QStringLiteral("Total Geral:"), kAnalyticWeightX),
              QStringList({"36,750"}));
}

// Switches the third column through the adjustments, which name its caption and field, while the
// filter switch selects the matching statement.
TEST(PpAnalitico, ThirdColumnShowsExpiryOrTraceability)
{
    AnalyticScenario data;
    struct Case
    {
        bool traceability;
        QString caption;
        QString field;
        QString value; // of the Traseiro box
    } cases[] = {
        {false, "Validade", "VALIDADE", "09/06/2026"},
        {true, "Rastreabilidade - Abate", "RASTREABILIDADE",
         data.scenario.reformatted(QStringLiteral("TR01")).toString()},
    };
    for (const Case &c : cases) {
        DispatchFilters filters = analytic();
        filters.traceability = c.traceability;
        DispatchLayoutAdjustments adjustments;
        adjustments.expiryCaption = c.caption;
        adjustments.expiryField = c.field;
        const auto texts = data.print(filters, adjustments);
        EXPECT_EQ(count(texts, c.caption), 3) << qPrintable(c.caption);
        // Index 2 is the Traseiro box, after Cupim and Picanha. If there are fewer rows, value()
        // gives an empty text and the comparison fails without reading past the end.
        EXPECT_EQ(columnTexts(texts, 34.7, kDetailFont).value(2), c.value) << qPrintable(c.caption);
    }
}

// Prints twice over the same scenario: first with names in the header but no codes chosen, then
// with some filters filled in.
TEST(PpAnalitico, HeaderSummaryFollowsThePanel)
{
    AnalyticScenario data;
    DispatchFilters filters = analytic();
    DispatchHeader header;
    // The customer and load list names are set from the start, yet the first print must show
    // "<Todas>" for both, as no code or number goes with them.
    header.company = QStringLiteral("(01) Frigorífico");
    header.customerName = QStringLiteral("Açougue Bom Corte");
    header.loadListName = QStringLiteral("ABC1D23 - 10/03/2026");
    filters.packing = true;
    filters.packingFrom = QDate(2026, 3, 1);
    filters.packingTo = QDate(2026, 3, 31);
    // Dates of unchecked rows keep their values but print nothing.
    filters.productionFrom = filters.productionTo = QDate(2026, 3, 9);
    const auto none = data.print(filters, {}, header);

    // An empty list means that nothing stands to the right of the caption. The range of a checked
    // date row arrives as three separate texts.
    const std::pair<const char *, QStringList> expectedAll[] = {
        {"Empresa:", {"(01) Frigorífico"}},
        {"Região:", {"<Todas>"}},
        {"Romaneio:", {"<Todas>"}},
        {"Pedido:", {"<Todas>"}},
        {"Agente:", {"<Todas>"}},
        {"Cliente:", {"<Todas>"}},
        {"Produto:", {"<Todas>"}},
        {"O.P.:", {"<Todas>"}},
        {"Linha:", {"<Todas>"}},
        {"Nº Caixa:", {"<Todas>"}},
        {"Produção:", {}},
        {"Data Etiqueta:", {"01/03/2026", "a", "31/03/2026"}},
        {"Movimento:", {}},
        {"Faturamento:", {}},
        {"Unid. Fabril:", {"<Todas>"}},
    };
    for (const auto &[caption, values] : expectedAll)
        EXPECT_EQ(beside(none, QString::fromUtf8(caption), kHeader), values) << caption;

    // With a number set, the load list row joins number and name in one text, "4711 - ABC1D23 -
    // 10/03/2026"; the customer row shows the name without its code.
    filters.loadListNumber = 4711;
    filters.customerCode = 1;
    filters.movement = true;
    filters.movementFrom = QDateTime(QDate(2026, 3, 10), QTime(6, 0));
    filters.movementTo = QDateTime(QDate(2026, 3, 10), QTime(18, 30));
    filters.orderEntryFilter = QStringLiteral("E");
    filters.lineCodesText = QStringLiteral("5,12");
    const auto some = data.print(filters, {}, header);
    EXPECT_EQ(beside(some, QStringLiteral("Romaneio:"), kHeader),
              QStringList(QString::number(qint64(filters.loadListNumber)) +
                          QStringLiteral(" - ABC1D23 - 10/03/2026")));
    EXPECT_EQ(beside(some, QStringLiteral("Cliente:"), kHeader),
              QStringList({"Açougue Bom Corte"}));
    EXPECT_EQ(beside(some, QStringLiteral("Linha:"), kHeader), QStringList({"5,12"}));
    // Unlike the label date range, the movement range is a single text, with times down to the
    // second.
    EXPECT_EQ(beside(some, QStringLiteral("Movimento:"), kHeader),
              QStringList({"10/03/2026 06:00:00 a 10/03/2026 18:30:00"}));
    // Team mode relabels the region row.
    EXPECT_TRUE(beside(some, QStringLiteral("Região:"), kHeader).isEmpty());
    // beside() also returns an empty list when a caption is absent, so finding Equipe with a value
    // shows that the row was renamed and not dropped.
    EXPECT_EQ(beside(some, QStringLiteral("Equipe:"), kHeader), QStringList({"<Todas>"}));
}

// count() compares whole texts, so each must appear exactly as written, once on the single page.
// TESTE comes from testContext(), not from the database user the statement runs as.
TEST(PpAnalitico, TitleUserAndPageNumbers)
{
    AnalyticScenario data;
    DispatchFilters filters = analytic();
    filters.title = QStringLiteral("Expedição de março");
    const auto texts = data.print(filters);
    EXPECT_EQ(count(texts, QStringLiteral("Expedição de março")), 1);
    EXPECT_EQ(count(texts, QStringLiteral("Usuário: TESTE")), 1);
    EXPECT_EQ(count(texts, QStringLiteral("Pág. 1/1")), 1);
    EXPECT_EQ(count(texts, QStringLiteral("VELTRANO - Software")), 1);
}

// Uses one DispatchLayouts for two runs, so a second request for the logo would show in the
// counter. A null image and an exception count as answers too: neither leads to another attempt.
TEST(PpAnalitico, LogoIsAskedOnceAndAFailureLeavesAnEmptyBox)
{
    AnalyticScenario data;
    struct Case
    {
        const char *name;
        std::function<QImage()> logo;
        int images;
    } cases[] = {
        {"none", [] { return QImage(); }, 0},
        {"failing", []() -> QImage { throw std::runtime_error("sem logotipo"); }, 0},
        {"present",
         [] {
             QImage image(8, 4, QImage::Format_RGB32);
             image.fill(Qt::red);
             return image;
         },
         1},
    };
    for (const Case &c : cases) {
        int calls = 0;
        DispatchLayoutContext context = testContext();
        // The callback refers to the counter and the case, which both outlive the layouts of this
        // round.
        context.companyLogo = [&calls, &c] {
            ++calls;
            return c.logo();
        };
        DispatchLayouts layouts(context);
        for (int run = 0; run < 2; ++run) {
            OpenStatement rows(data.scenario, DispatchStatements::Component::Analitico);
            SlaughterSummaryRows lots;
            const auto document = generateLayout(layouts, analytic(), {}, {}, rows.cursor(), &lots);
            const QStringList dump = korva::report::dumpPage(*document->page(1));
            // Counts the drawn images in the dump of page 1. The failing logo gives none, and the
            // check below shows that the texts still print.
            EXPECT_EQ(dump.filter(QStringLiteral("image ")).size(), c.images) << c.name;
            EXPECT_FALSE(dumpedTexts(*document).empty());
        }
        EXPECT_EQ(calls, 1) << c.name;
    }
}

// Steps the generator by hand, because generateLayout() would produce the whole document before
// anything could be checked.
TEST(PpAnalitico, FirstPageIsReadyBeforeTheRestOfTheRowsIsRead)
{
    AnalyticScenario data;
    // 150 more boxes and the 4 of the scenario make the 154 rows expected at the end, enough for
    // more than two pages.
    for (int i = 0; i < 150; ++i)
        data.box(data.withoutRemark, kCupim, 1.0 + i);
    OpenStatement rows(data.scenario, DispatchStatements::Component::Analitico);
    DispatchLayouts layouts(testContext());
    SlaughterSummaryRows lots;
    korva::report::ReportTemplate &layout =
        layouts.prepare(analytic(), {}, {}, rows.cursor(), &lots);
    korva::report::ReportGenerator generator(layout, rows.cursor());

    ASSERT_TRUE(generator.generateNextPage());
    EXPECT_EQ(generator.document()->pageCount(), 1);
    EXPECT_FALSE(generator.isFinished());
    // The first page must be ready with fewer than 100 of the 154 rows read.
    EXPECT_LT(generator.rowsRead(), 100);
    generator.generateAll();
    EXPECT_GT(generator.document()->pageCount(), 2);
    EXPECT_EQ(generator.rowsRead(), 154);
}
