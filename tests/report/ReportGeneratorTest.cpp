/*
 * Generates whole reports from small in-memory tables and checks what ends up on the pages. Most
 * tests fill a FixtureReport with box and lot rows, adjust its template, call generate() and read
 * the document back as a flat list of texts with page and position in millimetres. A few drive
 * ReportGenerator themselves to look at paging on demand, pages kept in a file and background
 * runs. The template belongs to the fixture, so a change to it holds for later generate() calls in
 * the same test, and several tests compare such runs.
 */
#include "DumpText.h"
#include "FixtureReport.h"

#include "report/ReportDBText.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportImage.h"
#include "report/ReportLabel.h"
#include "report/ReportMemo.h"
#include "report/ReportRegion.h"
#include "report/ReportSubReport.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

using namespace korva::report;
using namespace korva::report::test;

namespace {

// Texts that follow a caption on the same line (same y, same page).
QStringList valuesBeside(const std::vector<DumpedText> &texts, const QString &caption)
{
    // Each text to the right of the caption counts, not just the nearest, and a caption printed
    // several times adds its values in turn. The 0.05 mm tolerance is far below the 3.4 mm row
    // height, so neighbouring rows do not mix.
    QStringList values;
    for (const DumpedText &c : texts) {
        if (c.text != caption)
            continue;
        for (const DumpedText &v : texts) {
            if (v.page == c.page && std::abs(v.y - c.y) < 0.05 && v.x > c.x)
                values << v.text;
        }
    }
    return values;
}

// Matches whole texts and returns copies in the order of the dump. The result may be empty, so
// callers check size() before indexing or use at(0), which throws and thereby fails the test.
std::vector<DumpedText> withText(const std::vector<DumpedText> &texts, const QString &text)
{
    std::vector<DumpedText> result;
    for (const DumpedText &t : texts) {
        if (t.text == text)
            result.push_back(t);
    }
    return result;
}

// The line "Suínos" closes order 10 and opens order 11, which shows whether the inner group
// restarts when only the outer key changes. The rows are added already grouped by order and line.
// The same fixture is returned so that generate() can be chained.
FixtureReport &twoOrders(FixtureReport &fixture)
{
    fixture.addBox(10, QStringLiteral("Bovinos"), QStringLiteral("Picanha"), 1.5);
    fixture.addBox(10, QStringLiteral("Bovinos"), QStringLiteral("Alcatra"), 2.0);
    fixture.addBox(10, QStringLiteral("Suínos"), QStringLiteral("Lombo"), 3.25);
    fixture.addBox(11, QStringLiteral("Suínos"), QStringLiteral("Pernil"), 1000.0);
    fixture.addBox(11, QStringLiteral("Suínos"), QStringLiteral("Costela"), 2.0);
    fixture.addLot(501, QStringLiteral("Fazenda Boa Vista"));
    fixture.addLot(502, QStringLiteral("Fazenda Esperança"));
    return fixture;
}

TEST(ReportGeneratorTest, GroupSumsRestartAtEachBreakAndTheSummaryHoldsTheGrandTotal)
{
    FixtureReport fixture;
    const auto document = twoOrders(fixture).generate();
    const auto texts = dumpedTexts(*document);

    // Line "Suínos" continues from order 10 into order 11, yet the order break restarts it.
    EXPECT_EQ(valuesBeside(texts, QStringLiteral("Total da Linha:")),
              QStringList({"3,500", "3,250", "1.002,000"}));
    // Order 10 adds up to 1.5 + 2.0 + 3.25 = 6.75 and order 11 to 1000 + 2 = 1002, which together
    // make the grand total of 1008.75.
    EXPECT_EQ(valuesBeside(texts, QStringLiteral("Total do Pedido:")),
              QStringList({"6,750", "1.002,000"}));
    EXPECT_EQ(valuesBeside(texts, QStringLiteral("Total Geral:")), QStringList({"1.008,750"}));
    EXPECT_EQ(valuesBeside(texts, QStringLiteral("Pedido:")), QStringList({"10", "11"}));
    EXPECT_EQ(valuesBeside(texts, QStringLiteral("Linha:")),
              QStringList({"Bovinos", "Suínos", "Suínos"}));
}

TEST(ReportGeneratorTest, TextsPrintWithTheTemplatesLocale)
{
    FixtureReport fixture;
    ReportLocale english;
    english.decimalSeparator = QLatin1Char('.');
    english.thousandSeparator = QLatin1Char(',');
    // The locale is part of the template and has to be set before generate(); the total that
    // prints as 1.008,750 by default then becomes 1,008.750.
    fixture.report.setLocale(english);
    const auto texts = dumpedTexts(*twoOrders(fixture).generate());
    EXPECT_EQ(valuesBeside(texts, QStringLiteral("Total Geral:")), QStringList({"1,008.750"}));
}

TEST(ReportGeneratorTest, SubReportPrintsAllItsRowsOnceBelowTheGrandTotal)
{
    FixtureReport fixture;
    const auto document = twoOrders(fixture).generate();
    const QStringList texts = textsOf(dumpedTexts(*document));

    const qsizetype total = texts.indexOf(QStringLiteral("Total Geral:"));
    const qsizetype title = texts.indexOf(QStringLiteral("Lote"));
    // A missing text has index -1, and a title found anywhere would then pass as standing below
    // it, so the total must be found first.
    ASSERT_GE(total, 0);
    EXPECT_GT(title, total);
    EXPECT_EQ(texts.count(QStringLiteral("Lote")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("501")), 1);
    EXPECT_EQ(texts.count(QStringLiteral("Fazenda Esperança")), 1);
    EXPECT_GT(texts.indexOf(QStringLiteral("Fim dos lotes")), texts.indexOf(QStringLiteral("502")));
}

TEST(ReportGeneratorTest, EmptySubReportStillPrintsItsTitleAndSummary)
{
    FixtureReport fixture;
    // No lot is added, so the sub-report runs over zero rows; its title and closing text do not
    // depend on having one.
    fixture.addBox(1, QStringLiteral("Aves"), QStringLiteral("Coxa"), 1.0);
    const QStringList texts = textsOf(dumpedTexts(*fixture.generate()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Lote")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Fim dos lotes")));
}

TEST(ReportGeneratorTest, LongReportPaginatesWithHeaderFooterAndPageOfTotalOnEveryPage)
{
    FixtureReport fixture;
    for (int row = 0; row < 200; ++row)
        fixture.addBox(1 + row / 50, QStringLiteral("Linha %1").arg(row / 25),
                       QStringLiteral("Produto %1").arg(row), 1.0);
    const auto document = fixture.generate();
    const auto texts = dumpedTexts(*document);
    const int pages = document->pageCount();
    ASSERT_GT(pages, 2);

    const auto pageTexts = [&](int page) {
        std::vector<DumpedText> result;
        for (const DumpedText &t : texts) {
            if (t.page == page)
                result.push_back(t);
        }
        return result;
    };
    // The body ends above the 6.35 mm margin and the 9.5 mm footer: on a page 297 mm high that is
    // 281.15 mm. It begins below the top margin and a 20 mm header, at 26.35 mm, and the 3.4 mm
    // detail rows have to lie between the two.
    const double bodyBottom = document->pageHeightMm() - 6.35 - 9.5;
    int detailRows = 0;
    for (int page = 1; page <= pages; ++page) {
        const auto onPage = pageTexts(page);
        const auto title = withText(onPage, QStringLiteral("Relatório de Teste"));
        const auto pageText =
            withText(onPage, QStringLiteral("Página %1 de %2").arg(page).arg(pages));
        // The sizes are asserted because pageText[0] is read next, and indexing an empty vector is
        // undefined.
        ASSERT_EQ(title.size(), 1u) << "page " << page;
        ASSERT_EQ(pageText.size(), 1u) << "page " << page;
        EXPECT_EQ(pageText[0].align, QStringLiteral("right"));
        // The text is right-aligned, so its right edge is the fixed side: 6.35 + 197.3 = 203.65
        // mm, however many digits the page numbers have.
        EXPECT_NEAR(pageText[0].right(), 6.35 + 197.3, 0.11);
        EXPECT_NEAR(pageText[0].y, bodyBottom + 5.8, 0.11);
        EXPECT_EQ(withText(onPage, QStringLiteral("VELTRANO - Software")).size(), 1u);
        for (const DumpedText &t : onPage) {
            if (t.text.startsWith(QStringLiteral("Produto "))) {
                ++detailRows;
                EXPECT_GE(t.y, 6.35 + 20.0 - 0.11);
                EXPECT_LE(t.y + 3.4, bodyBottom + 0.11);
            }
        }
    }
    // A row lost at a page break makes this count too low, and a row printed again on the next
    // page makes it too high.
    EXPECT_EQ(detailRows, 200);
    // Rows keep their order across page breaks.
    const QStringList all = textsOf(texts);
    EXPECT_LT(all.indexOf(QStringLiteral("Produto 99")),
              all.indexOf(QStringLiteral("Produto 100")));
}

TEST(ReportGeneratorTest, TextWidthsAreTheSumsOfTheFontsGlyphAdvances)
{
    ReportDocument document(210.0, 297.0);
    QString latin1;
    // One string with the 224 code points from 0x20 to 0xFF, control codes included.
    for (char16_t c = 0x20; c < 0x100; ++c)
        latin1 += QChar(c);
    for (const bool bold : {false, true}) {
        const ReportTextStyle &style =
            document.style(document.styleIndex(ReportFont::arial(7.0, bold), TextAlignment::Left));
        // Besides Latin-1 there is an empty text, letters of other scripts, and a character
        // outside the 16-bit range, which QString holds as a surrogate pair. A width summed per
        // QChar would count that character twice.
        for (const QString &text :
             {QString(), QStringLiteral("Produto 123"), QStringLiteral("1.234,500"), latin1,
              QStringLiteral("Łódź Żywiec — Ελλάδα — Москва"),
              QStringLiteral("Ação ") + QString::fromUtf8("\xF0\x9F\x98\x80") +
                  QStringLiteral(" ok")}) {
            double expected = 0.0;
            const QList<quint32> glyphs = style.rawFont.glyphIndexesForString(text);
            for (const QPointF &advance : style.rawFont.advancesForGlyphIndexes(glyphs))
                expected += advance.x();
            // The doubles are compared exactly, so textWidth must add the advances in a way that
            // rounds just like this left-to-right sum.
            EXPECT_EQ(style.textWidth(text), expected) << qPrintable(text);
        }
    }
}

TEST(ReportGeneratorTest, PagesBeyondTheMemoryBudgetReadBackAsTheyWereMade)
{
    FixtureReport fixture;
    for (int row = 0; row < 200; ++row)
        fixture.addBox(1 + row / 50, QStringLiteral("Linha %1").arg(row / 25),
                       QStringLiteral("Produto %1").arg(row), 1.0);
    // The reference run must keep its pages in memory; otherwise the comparison below would only
    // set stored pages against stored pages.
    const auto inMemory = fixture.generate();
    ASSERT_EQ(inMemory->storedPageCount(), 0);

    ReportGenerator generator(fixture.report, fixture.boxes);
    generator.document()->setResidentPageLimit(0); // every finished page goes to the file
    generator.generateUpTo(2);
    // This page is held until the run is over and the document released, to show that the page
    // total is looked up when the page is dumped, not fixed when it is stored.
    const auto early = generator.document()->page(1);
    ASSERT_TRUE(early);
    EXPECT_TRUE(dumpPage(*early).join('\n').contains(QStringLiteral("Página 1 de ?")));
    generator.generateAll();
    const auto stored = generator.releaseDocument();

    ASSERT_EQ(stored->pageCount(), inMemory->pageCount());
    EXPECT_EQ(stored->storedPageCount(), stored->pageCount());
    EXPECT_LT(stored->memoryBytes(), inMemory->memoryBytes());
    // Page numbers start at 1, and a number past the last page gives a null result instead of a
    // page.
    for (int page = 1; page <= stored->pageCount(); ++page)
        EXPECT_EQ(dumpPage(*stored->page(page)), dumpPage(*inMemory->page(page))) << page;
    EXPECT_FALSE(stored->page(stored->pageCount() + 1));
    // A page read back before the end still resolves the final count once asked again.
    EXPECT_TRUE(dumpPage(*early).join('\n').contains(
        QStringLiteral("Página 1 de %1").arg(stored->pageCount())));
}

TEST(ReportGeneratorTest, DynamicBandGrowsWithALongMemoAndPushesTheNextBand)
{
    FixtureReport fixture;
    const QString longRemark = QStringLiteral(
        "Entregar na doca dois antes das seis horas da manhã, conferindo lacres, temperatura "
        "da carga e a documentação sanitária de cada caixa antes da liberação do veículo.");
    fixture.addBox(1, QStringLiteral("Aves"), QStringLiteral("Primeira"), 1.0, longRemark);
    fixture.addBox(1, QStringLiteral("Aves"), QStringLiteral("Segunda"), 1.0);
    const auto texts = dumpedTexts(*fixture.generate());

    const DumpedText first = withText(texts, QStringLiteral("Primeira")).at(0);
    const DumpedText second = withText(texts, QStringLiteral("Segunda")).at(0);
    double memoBottom = 0.0;
    QStringList memoLines;
    for (const DumpedText &t : texts) {
        // The memo stands 89.5 mm to the right of the product text, so its lines are picked by x,
        // and by y between the two product rows. memoBottom ends as the lower edge of the lowest
        // line.
        if (std::abs(t.x - (first.x + 89.5)) < 0.15 && t.y >= first.y && t.y < second.y) {
            memoLines << t.text;
            memoBottom = std::max(memoBottom, t.y + t.h);
        }
    }
    ASSERT_GT(memoLines.size(), 2);
    // Lines break at spaces and drop them, so joining with single spaces must give the remark
    // back; a lost or repeated word shows up here.
    EXPECT_EQ(memoLines.join(QLatin1Char(' ')), longRemark);
    EXPECT_GT(second.y - first.y, 3.4 + 0.5);
    // The next band starts where the memo ends, with no gap beyond the tolerance.
    EXPECT_NEAR(second.y, memoBottom, 0.11);

    // A band of fixed height keeps its height and drops the lines below it.
    fixture.report.detail()->setDynamic(false);
    const auto fixed = dumpedTexts(*fixture.generate());
    const double fixedFirst = withText(fixed, QStringLiteral("Primeira")).at(0).y;
    EXPECT_NEAR(withText(fixed, QStringLiteral("Segunda")).at(0).y - fixedFirst, 3.4, 0.11);
    EXPECT_EQ(withText(fixed, memoLines.last()).size(), 0u);
}

TEST(ReportGeneratorTest, HiddenElementsRegionsAndBandsDrawNothing)
{
    FixtureReport fixture;
    twoOrders(fixture);
    ReportBand *summary = fixture.report.summary();
    auto *region = summary->add<ReportRegion>(QStringLiteral("region"));
    region->setGeometry(100.0, 0.0, 90.0, 6.0);
    region->add<ReportLabel>(QStringLiteral("inRegion"))->setCaption(QStringLiteral("Observação:"));
    region->children().find(QStringLiteral("inRegion"))->setGeometry(0.0, 1.0, 40.0, 3.0);
    auto *image = summary->add<ReportImage>(QStringLiteral("logo"));
    image->setGeometry(0.0, 0.0, 10.0, 5.0);
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image->setImage(picture);

    const auto visible = fixture.generate();
    const QStringList visibleTexts = textsOf(dumpedTexts(*visible));
    // These checks prove that the label, the order header and the image do print while visible.
    // Without them the absence checks further down would also pass on a mistyped caption.
    ASSERT_TRUE(visibleTexts.contains(QStringLiteral("Observação:")));
    ASSERT_TRUE(visibleTexts.contains(QStringLiteral("Pedido:")));
    ASSERT_TRUE(dumpPage(*visible->page(visible->pageCount())).join('\n').contains("image "));

    // Hiding the region is enough to hide the label inside it, whose own visibility is left alone.
    region->setVisible(false);
    image->setVisible(false);
    auto *title = fixture.report.element<ReportLabel>(QStringLiteral("title"));
    ASSERT_NE(title, nullptr);
    title->setVisible(false);
    fixture.report.group(0)->header()->setVisible(false);
    const auto hidden = fixture.generate();
    const QStringList hiddenTexts = textsOf(dumpedTexts(*hidden));
    EXPECT_FALSE(hiddenTexts.contains(QStringLiteral("Observação:")));
    EXPECT_FALSE(hiddenTexts.contains(QStringLiteral("Relatório de Teste")));
    EXPECT_FALSE(hiddenTexts.contains(QStringLiteral("Pedido:")));
    // The summary with the image stands on the last page, and hiding bands can change the number
    // of pages, so that page is worked out again from the new document.
    EXPECT_FALSE(dumpPage(*hidden->page(hidden->pageCount())).join('\n').contains("image "));
    EXPECT_TRUE(hiddenTexts.contains(QStringLiteral("Total Geral:")));
}

TEST(ReportGeneratorTest, BeforePrintHandlersChangeCaptionsAndVisibilityPerBand)
{
    FixtureReport fixture;
    twoOrders(fixture);
    auto *title = fixture.report.element<ReportLabel>(QStringLiteral("title"));
    fixture.report.beforePrint = [title] { title->setCaption(QStringLiteral("Analítico")); };
    // The remark memo shows only for order 11, decided on the order header's row.
    auto *memo = fixture.remark;
    MemoryCursor *rows = &fixture.boxes;
    // Runs with the cursor on the row that opens the order: order 10 hides the memo, order 11
    // shows it, and the choice holds for the detail rows that follow. The lambda keeps plain
    // pointers into the fixture, so the fixture must outlive each run.
    fixture.report.group(0)->header()->beforePrint = [memo, rows] {
        memo->setVisible(rows->value(rows->fieldIndex(QStringLiteral("PEDIDO"))).toInt() == 11);
    };
    // Order 11 is the last one in the table, so this row joins its group instead of opening
    // another. It is added with a remark, which the memo can print only if the handler has shown
    // it.
    fixture.boxes.addRow({QVariant(qint64(11)), QStringLiteral("Suínos"), QStringLiteral("Bacon"),
                          1.0, QStringLiteral("frágil")});
    const QStringList texts = textsOf(dumpedTexts(*fixture.generate()));
    EXPECT_TRUE(texts.contains(QStringLiteral("Analítico")));
    EXPECT_TRUE(texts.contains(QStringLiteral("frágil")));
}

TEST(ReportGeneratorTest, ElementBelowAHiddenOrGrowingRegionMovesWithIt)
{
    FixtureReport fixture;
    fixture.addBox(1, QStringLiteral("Aves"), QStringLiteral("Coxa"), 1.0);
    fixture.addLot(7, QStringLiteral("Granja"));
    ReportBand *summary = fixture.report.summary();
    auto *region = summary->add<ReportRegion>(QStringLiteral("remarks"));
    // The region covers 6 to 10 mm of the summary and the lot list starts at 10, right at its
    // lower edge, so a change in the region's height should move the list by as much.
    region->setGeometry(0.0, 6.0, 197.3, 4.0);
    auto *memo = region->add<ReportMemo>(QStringLiteral("remarksMemo"));
    memo->setGeometry(20.0, 0.0, 40.0, 3.4);
    fixture.lotList->setTop(10.0);
    fixture.lotList->setShiftRelativeTo(region);

    // Each call generates the report again and so sees the template as it is at that moment. The
    // result is -1 when the title does not print.
    const auto lotTitleY = [&fixture] {
        for (const DumpedText &t : dumpedTexts(*fixture.generate())) {
            if (t.text == QStringLiteral("Lote"))
                return t.y;
        }
        return -1.0;
    };
    memo->setText(QStringLiteral("uma linha"));
    const double plain = lotTitleY();
    memo->setText(QStringLiteral("linha 1\nlinha 2\nlinha 3\nlinha 4"));
    const double grown = lotTitleY();
    region->setVisible(false);
    const double hidden = lotTitleY();
    // Four lines in place of one push the list down by more than 5 mm, and hiding the region pulls
    // it up by the region's full 4 mm.
    EXPECT_GT(grown, plain + 5.0);
    EXPECT_NEAR(hidden, plain - 4.0, 0.11);
}

TEST(ReportGeneratorTest, FirstPageIsAvailableBeforeTheEndAndTheTotalFollows)
{
    FixtureReport fixture;
    for (int row = 0; row < 500; ++row)
        fixture.addBox(row / 100, QStringLiteral("L"), QStringLiteral("P%1").arg(row), 1.0);
    ReportGenerator generator(fixture.report, fixture.boxes);
    ASSERT_TRUE(generator.generateNextPage());
    // The same document is used before and after generateAll(): pages are added to it in place, so
    // a viewer can hold on to it while the rest is made.
    ReportDocument *document = generator.document();
    EXPECT_EQ(document->pageCount(), 1);
    EXPECT_FALSE(document->isComplete());
    // A body of 254.8 mm holds at most 74 rows of 3.4 mm, so staying under 100 of the 500 rows
    // shows that rows are read as pages need them.
    EXPECT_LT(generator.rowsRead(), 100);
    EXPECT_TRUE(textsOf(dumpedTexts(*document)).contains(QStringLiteral("Página 1 de ?")));

    generator.generateAll();
    EXPECT_TRUE(document->isComplete());
    const QString total = QString::number(document->pageCount());
    EXPECT_TRUE(textsOf(dumpedTexts(*document)).contains(QStringLiteral("Página 1 de ") + total));
    EXPECT_FALSE(generator.generateNextPage());
}

TEST(ReportGeneratorTest, BackgroundGenerationReportsPagesAndCanBeCancelled)
{
    FixtureReport fixture;
    for (int row = 0; row < 3000; ++row)
        fixture.addBox(row / 100, QStringLiteral("L"), QStringLiteral("P%1").arg(row), 1.0);

    ReportGenerator complete(fixture.report, fixture.boxes);
    // The spies are attached before start() so that no page is missed. wait() succeeds only for a
    // signal that arrives while it is waiting, so finished has to come from the event loop after
    // start() has returned.
    QSignalSpy pages(&complete, &ReportGenerator::pageGenerated);
    QSignalSpy done(&complete, &ReportGenerator::finished);
    complete.start(1);
    ASSERT_TRUE(done.wait(20000));
    // The argument of finished tells whether the run was cancelled.
    EXPECT_EQ(done.at(0).at(0).toBool(), false);
    EXPECT_EQ(pages.count(), complete.document()->pageCount());

    ReportGenerator cancelled(fixture.report, fixture.boxes);
    // cancel() is called from inside the handler for page 2. No third page may follow, yet
    // finished must still be emitted, now with true, or the wait below runs out after 20 seconds.
    QObject::connect(&cancelled, &ReportGenerator::pageGenerated, &cancelled,
                     [&cancelled](int page) {
                         if (page == 2)
                             cancelled.cancel();
                     });
    QSignalSpy stopped(&cancelled, &ReportGenerator::finished);
    cancelled.start(1);
    ASSERT_TRUE(stopped.wait(20000));
    EXPECT_EQ(stopped.at(0).at(0).toBool(), true);
    EXPECT_EQ(cancelled.document()->pageCount(), 2);
    EXPECT_TRUE(cancelled.document()->isCancelled());
}

} // namespace

namespace {

struct ClipCase
{
    TextAlignment alignment;
    bool autoSize;
    // Has no effect when whole is set, because the test returns before the prefix check.
    bool keepsStart; // the printed text is a prefix (else a suffix) of the value
    bool whole;
};

class TextBoxTest : public ::testing::TestWithParam<ClipCase>
{};

// The 41 characters of the name do not fit in 15 mm. A left-aligned field keeps the start and
// loses the end, a right-aligned one the reverse, and an auto-sized one ignores the width and
// prints the name in full.
TEST_P(TextBoxTest, TextWiderThanItsBoxIsCutUnlessAutoSized)
{
    const ClipCase &c = GetParam();
    FixtureReport fixture;
    const QString product = QStringLiteral("PRODUTO CONGELADO COM NOME MUITO COMPRIDO");
    fixture.addBox(1, QStringLiteral("Aves"), product, 1.0);
    auto *field = fixture.report.element<ReportDBText>(QStringLiteral("fldPRODUTO"));
    field->setWidth(15.0);
    field->setAlignment(c.alignment);
    field->setAutoSize(c.autoSize);

    QString printed;
    for (const DumpedText &t : dumpedTexts(*fixture.generate())) {
        // Finds the field without knowing how much was cut: any part of the name longer than three
        // characters will do. The length test keeps out empty texts, which contains() would
        // accept.
        if (product.contains(t.text) && t.text.size() > 3)
            printed = t.text;
    }
    if (c.whole) {
        EXPECT_EQ(printed, product);
        return;
    }
    // An empty text is both a prefix and a suffix of any name, so the check below means something
    // only once a text was found.
    ASSERT_FALSE(printed.isEmpty());
    EXPECT_LT(printed.size(), product.size());
    EXPECT_TRUE(c.keepsStart ? product.startsWith(printed) : product.endsWith(printed))
        << printed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, TextBoxTest,
                         ::testing::Values(ClipCase{TextAlignment::Left, false, true, false},
                                           ClipCase{TextAlignment::Right, false, false, false},
                                           ClipCase{TextAlignment::Left, true, true, true}));

} // namespace

namespace {

// A long sub-report in the summary band, after `rows` detail rows that leave
// some room on their last page.
struct StretchCase
{
    int rows;
    bool startsOnSamePage; // the summary starts below the last row
    bool titleWithTotal;   // the sub-report's title fits on the page of the grand total
};

class StretchingSummaryTest : public ::testing::TestWithParam<StretchCase>
{};

TEST_P(StretchingSummaryTest, LongSummaryStartsWhereItStandsWhenItsStartFits)
{
    const StretchCase &c = GetParam();
    FixtureReport fixture;
    for (int row = 0; row < c.rows; ++row)
        fixture.addBox(1, QStringLiteral("Aves"), QStringLiteral("Produto %1").arg(row), 1.0);
    // Lots run from 1001 to 1100, clear of order number 1, so the loop below can tell them from
    // other whole numbers by value alone.
    for (int lot = 1; lot <= 100; ++lot)
        fixture.addLot(1000 + lot, QStringLiteral("Origem %1").arg(lot));
    const auto document = fixture.generate();
    const auto texts = dumpedTexts(*document);

    const int lastRowPage =
        withText(texts, QStringLiteral("Produto %1").arg(c.rows - 1)).at(0).page;
    const auto total = withText(texts, QStringLiteral("Total Geral:"));
    const auto title = withText(texts, QStringLiteral("Lote"));
    ASSERT_EQ(total.size(), 1u);
    ASSERT_EQ(title.size(), 1u);
    // After 66 rows the body is filled to 20 + 66 × 3.4 = 244.4 mm; the remaining 10.4 mm take the
    // grand total but not the sub-report's title, which goes to the next page. One row more leaves
    // 7.0 mm, too little for the start, so total and title move on together.
    EXPECT_EQ(total[0].page == lastRowPage, c.startsOnSamePage);
    EXPECT_EQ(title[0].page == total[0].page, c.titleWithTotal);

    // Every lot once, in order, inside the body of its page; the end on the last page.
    const double bodyBottom = document->pageHeightMm() - 6.35 - 9.5;
    int expected = 1001;
    int previousPage = 0;
    double previousY = 0.0;
    for (const DumpedText &t : texts) {
        bool isLot = false;
        const int lot = t.text.toInt(&isLot);
        if (!isLot || lot < 1001)
            continue;
        // The counter advances with each lot found, so a missing, repeated or misplaced lot puts
        // it out of step. After 100 lots it stands at 1101.
        EXPECT_EQ(lot, expected);
        ++expected;
        EXPECT_LE(t.y + t.h, bodyBottom + 0.11) << lot;
        // Heights are compared only within a page, because y starts near the top again on the next
        // one.
        EXPECT_TRUE(t.page > previousPage || t.y > previousY) << lot;
        previousPage = t.page;
        previousY = t.y;
    }
    EXPECT_EQ(expected, 1101);
    EXPECT_GT(previousPage, total[0].page);
    EXPECT_EQ(withText(texts, QStringLiteral("Fim dos lotes")).at(0).page, document->pageCount());
}

// The body holds 254.8 mm; one order and one line take 20 mm plus 3.4 mm a row.
INSTANTIATE_TEST_SUITE_P(Rows, StretchingSummaryTest,
                         ::testing::Values(StretchCase{60, true, true},    // 30.8 mm left
                                           StretchCase{66, true, false},   // 10.4 mm left
                                           StretchCase{67, false, true})); // 7.0 mm left

} // namespace
