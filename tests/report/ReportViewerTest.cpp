/*
 * Drives a ReportViewer from code and checks the page number, status text, signals, scale and
 * scroll ranges it reports. Each test fills a FixtureReport with rows and then gives the viewer
 * either a finished document or a generator that makes pages on demand. The viewer gets a plain
 * pointer, so the document or generator is declared before it and is destroyed after it.
 */
#include "FixtureReport.h"

#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/widgets/ReportViewer.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace korva::report;
using namespace korva::report::test;

namespace {

// Integer division groups the rows: row 120 gets 1 + 120 / 50 = 3, label L4 and text P120. The
// first number thus changes every 50 rows and the L label every 25.
void addRows(FixtureReport &fixture, int count)
{
    for (int row = 0; row < count; ++row)
        fixture.addBox(1 + row / 50, QStringLiteral("L%1").arg(row / 25),
                       QStringLiteral("P%1").arg(row), 1.0);
}

struct GotoCase
{
    int requested;
    int expected; // 0: the last page
};

TEST(ReportViewerTest, GoToPageClampsOutOfRangeNumbers)
{
    FixtureReport fixture;
    addRows(fixture, 200);
    const auto document = fixture.generate();
    const int last = document->pageCount();
    // With two pages or fewer, the case {2, 2} below could not tell an exact jump from a clamp to
    // the last page.
    ASSERT_GT(last, 2);
    ReportViewer viewer;
    viewer.resize(800, 600);
    viewer.setDocument(document.get());
    EXPECT_EQ(viewer.absolutePageNo(), 1);

    // The cases run in order on one viewer. The last one must leave it on page 1, because the
    // priorPage() check after the loop starts there.
    const GotoCase cases[] = {{2, 2}, {99, 0}, {0, 1}, {-5, 1}, {1, 1}};
    for (const GotoCase &c : cases) {
        viewer.gotoPage(c.requested);
        EXPECT_EQ(viewer.absolutePageNo(), c.expected ? c.expected : last) << c.requested;
    }
    viewer.priorPage();
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    viewer.lastPage();
    viewer.nextPage();
    EXPECT_EQ(viewer.absolutePageNo(), last);
    EXPECT_EQ(viewer.statusText(), QStringLiteral("Página %1 de %1").arg(last));
}

TEST(ReportViewerTest, NavigationSignalsPageAndStatusChanges)
{
    FixtureReport fixture;
    addRows(fixture, 200);
    const auto document = fixture.generate();
    ReportViewer viewer;
    viewer.setDocument(document.get());
    QSignalSpy pages(&viewer, &ReportViewer::pageChanged);
    QSignalSpy status(&viewer, &ReportViewer::statusChanged);
    viewer.nextPage();
    viewer.nextPage();
    viewer.firstPage();
    viewer.firstPage(); // already there: no signal
    // The moves 1 to 2, 2 to 3 and 3 to 1 make three signals; setDocument() ran before the spies
    // were attached, so it adds none. ASSERT stops here on a wrong count, since at(1) and at(2)
    // would be out of range.
    ASSERT_EQ(pages.count(), 3);
    EXPECT_EQ(pages.at(1).at(0).toInt(), 3);
    EXPECT_EQ(pages.at(2).at(0).toInt(), 1);
    EXPECT_EQ(status.last().at(0).toString(),
              QStringLiteral("Página 1 de %1").arg(document->pageCount()));
}

TEST(ReportViewerTest, BoundGeneratorShowsTheFirstPageAndGeneratesOnDemand)
{
    FixtureReport fixture;
    addRows(fixture, 2000);
    ReportGenerator generator(fixture.report, fixture.boxes);
    ReportViewer viewer;
    viewer.setGenerator(&generator);
    EXPECT_EQ(viewer.absolutePageNo(), 0);
    viewer.gotoPage(1); // nothing generated yet: page 1 is made on demand
    EXPECT_EQ(viewer.absolutePageNo(), 1);
    // The 2000 rows matter here: the report must be long enough that making page 1 does not finish
    // it.
    EXPECT_FALSE(generator.isFinished());
    EXPECT_TRUE(viewer.statusText().startsWith(QStringLiteral("Página 1 (gerando")));
    viewer.gotoPage(5);
    EXPECT_EQ(viewer.absolutePageNo(), 5);
    viewer.lastPage();
    EXPECT_TRUE(generator.isFinished());
    EXPECT_EQ(viewer.absolutePageNo(), generator.document()->pageCount());
}

TEST(ReportViewerTest, ZoomChangesTheScaleAndTheScrollRange)
{
    FixtureReport fixture;
    addRows(fixture, 10);
    const auto document = fixture.generate();
    ReportViewer viewer;
    viewer.resize(700, 500);
    viewer.setDocument(document.get());
    viewer.show();

    viewer.setZoomSetting(ReportViewer::ZoomSetting::WholePage);
    const double whole = viewer.scale();
    // The scale is in pixels per millimetre, so height times scale can be compared with the client
    // height in pixels.
    EXPECT_LE(document->pageHeightMm() * whole, viewer.clientHeight());
    viewer.setZoomSetting(ReportViewer::ZoomSetting::PageWidth);
    EXPECT_GT(viewer.scale(), whole);
    EXPECT_GT(viewer.verticalScrollBar()->maximum(), 0);
    // Setting a percentage also leaves the PageWidth mode. At 10 percent the page fits the window,
    // so nothing is left to scroll.
    viewer.setZoomPercentage(10);
    EXPECT_EQ(viewer.zoomSetting(), ReportViewer::ZoomSetting::Percentage);
    EXPECT_EQ(viewer.verticalScrollBar()->maximum(), 0);
    viewer.setZoomPercentage(150);
    EXPECT_GT(viewer.horizontalScrollBar()->maximum(), 0);
    viewer.grab(); // paints without failing
}

} // namespace
