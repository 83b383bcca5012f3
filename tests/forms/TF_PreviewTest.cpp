// The report preview window as a user meets it: generation once per showing,
// the page box and its keys, the zoom choices, the buttons and shortcuts.
#include "ListReport.h"

#include "app/Application.h"
#include "forms/TF_Preview.h"
#include "forms/TNumEdit.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/widgets/ReportViewer.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace korva;
using namespace korva::forms;
using korva::forms::test::ListReport;
using Zoom = korva::report::ReportViewer::ZoomSetting;

namespace {

// Opens the window on report and runs body once it is active and the report
// has its first page; the window is closed afterwards if body left it open.
void inPreview(TF_Preview &preview, ListReport &list, const std::function<void()> &body)
{
    // The timer has to be started before Execute, which returns only once the window is closed.
    // The zero-delay shot then fires from the event loop running inside Execute, so body works on
    // a window that is really open.
    QTimer::singleShot(0, &preview, [&] {
        // Both waits keep processing events, which lets the generation go on meanwhile, and give
        // up at their time limit. The page wait is skipped when the window never becomes active.
        if (QTest::qWaitForWindowActive(&preview) &&
            QTest::qWaitFor([&] { return preview.ppViewer1()->absolutePageNo() == 1; }))
            body();
        else
            QTest::qFail("the preview did not open on page 1", __FILE__, __LINE__);
        // A failed check inside body leaves body alone and control comes back here. Without this
        // close, Execute would not return and the test would hang. For the same reason the
        // statements after inPreview still run when body has failed.
        if (preview.isVisible())
            preview.close();
    });
    preview.Execute(list.report);
}

// Puts digits into the page box as keystrokes but does not confirm them. The caller still has to
// press Enter or move the focus away before the viewer changes page.
void typePage(TF_Preview &preview, const QString &digits)
{
    TNumEdit *box = preview.NumEdit1();
    // The box already holds a page number, so it is selected first and the digits replace it: with
    // 1 in the box, typing 3 gives 3 and not 13.
    box->selectAll();
    QTest::keyClicks(box, digits);
}

// Picks a zoom by its visible text. A text that is not in the list marks the test as failed, but
// the check returns from this helper alone and the caller carries on with the old zoom.
void chooseZoom(TF_Preview &preview, const QString &item)
{
    QComboBox *box = preview.ComboBox1();
    const int index = box->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    // Setting the index from code changes the displayed item but does not emit activated, which Qt
    // reserves for a choice by the user. The signal is therefore sent by hand after it.
    box->setCurrentIndex(index);
    emit box->activated(index); // as the user's choice in the list
}

} // namespace

// Drives the preview window with real key events and clicks. Each test builds its own report and
// window, so what the tests share is the application object and the list of errors it reported.
class TstPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_app = std::make_unique<app::Application>();
        // Exceptions that reach the application's handler end up as text in m_errors. Tests can
        // then check that an error was reported, how often and with which message.
        m_app->setExceptionHandler(
            [this](QObject *, const std::exception &error) { m_errors << error.what(); });
    }
    // Runs before each test and before each data row, so an error from one row is not counted in
    // the next.
    void init() { m_errors.clear(); }

    void opensOnPageOneAtPageWidth();
    void generatesOncePerShowing();
    void enterGoesToTheTypedPageAndKeepsTheFocus();
    void leavingTheBoxGoesToTheTypedPage();
    void aNumberThatIsNoIntegerIsReported();
    void pageDownAndUpCrossPageBoundaries();
    void endAndHomeKeys_data();
    void endAndHomeKeys();
    void zoomChoices_data();
    void zoomChoices();
    void normalSizeAndHundredPercentAreTheSameZoom();
    void buttonsUpdateThePageBox();
    void shortcuts();
    void aFailingGenerationIsReportedAndThePreviewStaysOpen_data();
    void aFailingGenerationIsReportedAndThePreviewStaysOpen();

private:
    // Created once in initTestCase and kept for all tests, as the handler installed on it writes
    // to this object.
    std::unique_ptr<app::Application> m_app;
    QStringList m_errors;
};

// Checks the state the user finds on opening, before any key is pressed: title, modality, focus,
// page, zoom and status text.
void TstPreview::opensOnPageOneAtPageWidth()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        QCOMPARE(preview.windowTitle(), QStringLiteral("Visualização"));
        QVERIFY(preview.isMaximized());
        // Modal: the windows behind it take no input while it is open.
        QCOMPARE(QApplication::activeModalWidget(), &preview);
        QVERIFY(preview.NumEdit1()->hasFocus());
        // The box holds its value as a double, and QCOMPARE wants the same type on both sides,
        // hence 1.0 here and the double casts in other tests.
        QCOMPARE(preview.NumEdit1()->value(), 1.0);
        QCOMPARE(preview.ComboBox1()->currentText(), QStringLiteral("Largura da Página"));
        // Nine entries: page width, whole page and normal size, plus the six percentages 10, 25,
        // 50, 75, 100 and 150 that zoomChoices_data goes through.
        QCOMPARE(preview.ComboBox1()->count(), 9);
        QCOMPARE(preview.ppViewer1()->zoomSetting(), Zoom::PageWidth);
        // Polled, because inPreview waits for the page number and not for the status text, which
        // may follow a little later. The next line then compares the label with the viewer at one
        // moment.
        QTRY_VERIFY(preview.L_Status()->text().startsWith(QStringLiteral("Página 1")));
        QCOMPARE(preview.L_Status()->text(), preview.ppViewer1()->statusText());
    });
    QVERIFY(!preview.isVisible());
}

// Uses the number of cursor rewinds as the number of generations: 1 after the first showing, still
// 1 after the focus has left the page box and returned, 2 after the second showing of the same
// window.
void TstPreview::generatesOncePerShowing()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        QVERIFY(preview.Executed());
        QCOMPARE(list.cursor.rewinds(), 1);
        // Leave the page box and come back: no second generation.
        preview.ComboBox1()->setFocus();
        QTRY_VERIFY(preview.ComboBox1()->hasFocus());
        preview.NumEdit1()->setFocus();
        QTRY_VERIFY(preview.NumEdit1()->hasFocus());
        // Leaves 50 ms for a second generation that might be waiting in the event queue. Comparing
        // at once could pass before such a run had begun.
        QTest::qWait(50);
        QCOMPARE(list.cursor.rewinds(), 1);
    });
    // A new showing generates again, once.
    inPreview(preview, list, [&] { QCOMPARE(list.cursor.rewinds(), 2); });
}

// Enter has to confirm the number while the box stays focused. This differs from the filter fields
// of the report form, where Enter moves on to the next field.
void TstPreview::enterGoesToTheTypedPageAndKeepsTheFocus()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        typePage(preview, QStringLiteral("3"));
        QTest::keyClick(preview.NumEdit1(), Qt::Key_Return);
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 3);
        QVERIFY(preview.NumEdit1()->hasFocus());
        QCOMPARE(preview.NumEdit1()->value(), 3.0);
        QVERIFY(preview.isVisible());
    });
    // Checked outside the body, so errors raised while the window closes count as well.
    QVERIFY(m_errors.isEmpty());
}

// No Enter is sent here, so the move to page 2 can come only from the box losing the focus.
void TstPreview::leavingTheBoxGoesToTheTypedPage()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        typePage(preview, QStringLiteral("2"));
        QTest::keyClick(preview.NumEdit1(), Qt::Key_Tab);
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 2);
        QVERIFY(!preview.NumEdit1()->hasFocus());
    });
}

// The typed number 99999999999 is larger than 2147483647, the highest 32-bit int, though a double
// holds it exactly. It must be reported once, with the number quoted in the message, and leave the
// viewer on page 1 with the window open.
void TstPreview::aNumberThatIsNoIntegerIsReported()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        typePage(preview, QStringLiteral("99999999999"));
        QTest::keyClick(preview.NumEdit1(), Qt::Key_Return);
        QCOMPARE(m_errors.size(), 1);
        QVERIFY2(m_errors.first().contains(QStringLiteral("99999999999")),
                 qPrintable(m_errors.first()));
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 1);
        QVERIFY(preview.isVisible());
    });
}

// Walks down page 1, over to page 2 and back, checking the scroll bar in units of its single step.
// Page Down and Page Up move ten steps, the arrows one, and the page changes only when the bar is
// already at its end.
void TstPreview::pageDownAndUpCrossPageBoundaries()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        QScrollBar *bar = preview.ppViewer1()->verticalScrollBar();
        const int step = bar->singleStep();
        // The first Page Down is expected to land on exactly 10 steps. On a shorter page it would
        // stop at the maximum instead and the comparison would say nothing about the step size.
        QVERIFY(bar->maximum() > 10 * step); // a page taller than the view
        TNumEdit *box = preview.NumEdit1();

        QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(bar->value(), 10 * step);
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 1);
        // Stops as soon as the bottom is reached, because one more press would turn the page. The
        // last move may be shorter: with a step of 20 and a maximum of 435 the bar goes 200, 400,
        // 435. The limit of 100 ends the loop if the key does not scroll at all.
        for (int i = 0; i < 100 && bar->value() != bar->maximum(); ++i)
            QTest::keyClick(box, Qt::Key_PageDown);
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 1);

        // At the bottom: the next page, from its top.
        QTest::keyClick(box, Qt::Key_PageDown);
        // Turning the page also resets the bar to the top and updates the number in the box,
        // although the focus never left it.
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 2);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(box->value(), 2.0);

        // At the top: the previous page, at its bottom; then ten lines up.
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 1);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(box, Qt::Key_PageUp);
        QCOMPARE(bar->value(), bar->maximum() - 10 * step);

        // Arrows: one line.
        QTest::keyClick(box, Qt::Key_Up);
        // Ten steps up from the bottom by Page Up and one more by the arrow make 11. The Down
        // arrow then takes back exactly one.
        QCOMPARE(bar->value(), bar->maximum() - 11 * step);
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(bar->value(), bar->maximum() - 10 * step);
    });
}

void TstPreview::endAndHomeKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("startPage");
    QTest::addColumn<int>("page"); // 0: the last page
    // When false, the test expects the top of the page if the page is unchanged, and checks no
    // scroll position if the key changed the page.
    QTest::addColumn<bool>("atBottom");

    // Modifiers travel through the table as plain int, a type QTest columns already know, and are
    // cast back when the key is sent.
    const int ctrl = Qt::ControlModifier;
    const int ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("Ctrl+End: last page") << int(Qt::Key_End) << ctrl << 2 << 0 << false;
    QTest::newRow("End: bottom of the page") << int(Qt::Key_End) << 0 << 2 << 2 << true;
    // With Shift added the key behaves like End alone: the page stays 2 and the view goes to its
    // bottom. Only the exact Ctrl combination jumps to the last page.
    QTest::newRow("Ctrl+Shift+End only scrolls") << int(Qt::Key_End) << ctrlShift << 2 << 2 << true;
    QTest::newRow("Ctrl+Home: first page") << int(Qt::Key_Home) << ctrl << 3 << 1 << false;
    QTest::newRow("Home: top of the page") << int(Qt::Key_Home) << 0 << 3 << 3 << false;
}

void TstPreview::endAndHomeKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, startPage);
    QFETCH(int, page);
    QFETCH(bool, atBottom);

    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        report::ReportViewer *viewer = preview.ppViewer1();
        // Going to the last page first makes the viewer know the full page count. More than 3
        // pages are needed so that the start pages 2 and 3 both differ from the last one.
        viewer->lastPage();
        QVERIFY(viewer->pageCount() > 3);
        viewer->gotoPage(startPage);
        QScrollBar *bar = viewer->verticalScrollBar();
        // Three lines down the view is at neither end, so Home and End have to move it. From the
        // top, Home would pass without doing anything.
        bar->setValue(3 * bar->singleStep());
        QTest::keyClick(preview.NumEdit1(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const int expected = page ? page : viewer->pageCount();
        QCOMPARE(viewer->absolutePageNo(), expected);
        QCOMPARE(preview.NumEdit1()->value(), double(expected));
        // The two Ctrl rows that change the page match neither branch, since page is 0 or 1 there
        // while the start is 2 or 3.
        if (atBottom)
            QCOMPARE(bar->value(), bar->maximum());
        else if (page == startPage)
            QCOMPARE(bar->value(), 0);
    });
}

void TstPreview::zoomChoices_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percentage"); // checked for Percentage only

    QTest::newRow("page width") << QStringLiteral("Largura da Página") << int(Zoom::PageWidth) << 0;
    QTest::newRow("whole page") << QStringLiteral("Página Inteira") << int(Zoom::WholePage) << 0;
    QTest::newRow("normal size") << QStringLiteral("Tamanho Normal") << int(Zoom::Percentage)
                                 << 100;
    // The item text is built with arg: for 25, the %1 is replaced and the last percent sign stays,
    // giving 25%.
    for (int percentage : {10, 25, 50, 75, 100, 150})
        QTest::addRow("%d%%", percentage)
            << QStringLiteral("%1%").arg(percentage) << int(Zoom::Percentage) << percentage;
}

void TstPreview::zoomChoices()
{
    QFETCH(QString, item);
    QFETCH(int, setting);
    QFETCH(int, percentage);

    ListReport list;
    TF_Preview preview;
    // The starting zoom is 200 for the percentage rows and 30 for the two fitted ones. Neither
    // number is offered in the list, so the checks cannot pass on a zoom left over from before.
    inPreview(preview, list, [&] {
        // Start from a different zoom, with the focus in the zoom box.
        preview.ppViewer1()->setZoomPercentage(setting == int(Zoom::Percentage) ? 200 : 30);
        QTest::keyClick(preview.NumEdit1(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(preview.ComboBox1()->hasFocus());
        chooseZoom(preview, item);
        QCOMPARE(int(preview.ppViewer1()->zoomSetting()), setting);
        if (setting == int(Zoom::Percentage))
            QCOMPARE(preview.ppViewer1()->zoomPercentage(), percentage);
        // The focus is back in the page box: the arrows scroll again.
        QVERIFY(preview.NumEdit1()->hasFocus());
    });
}

// Compares the scale and the scroll range, so both the size of the page and the layout derived
// from it have to match. Whole page is chosen in between to give the second choice a real change
// to make.
void TstPreview::normalSizeAndHundredPercentAreTheSameZoom()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        report::ReportViewer *viewer = preview.ppViewer1();
        chooseZoom(preview, QStringLiteral("Tamanho Normal"));
        const double normal = viewer->scale();
        const int range = viewer->verticalScrollBar()->maximum();
        chooseZoom(preview, QStringLiteral("Página Inteira"));
        QVERIFY(viewer->scale() != normal);
        chooseZoom(preview, QStringLiteral("100%"));
        QCOMPARE(viewer->scale(), normal);
        QCOMPARE(viewer->verticalScrollBar()->maximum(), range);
    });
}

void TstPreview::buttonsUpdateThePageBox()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        report::ReportViewer *viewer = preview.ppViewer1();
        struct Step
        {
            QToolButton *button;
            int page; // 0: the last page, -1: the one before the last
        };
        // The order matters, as each click starts from the page the previous one left: 1 to 2, 3,
        // last, last but one, first. The final click asks for the page before page 1 and must stay
        // on 1.
        const Step steps[] = {{preview.SpeedButton5(), 2}, {preview.SpeedButton5(), 3},
                              {preview.SpeedButton6(), 0}, {preview.SpeedButton4(), -1},
                              {preview.SpeedButton3(), 1}, {preview.SpeedButton4(), 1}};
        for (const Step &step : steps) {
            step.button->click();
            // Read after the click, because going to the last page can raise the number of pages
            // known so far. With 5 pages, 0 stands for 5 and -1 for 4.
            const int last = viewer->pageCount();
            const int expected = step.page > 0 ? step.page : last + step.page;
            QCOMPARE(viewer->absolutePageNo(), expected);
            QCOMPARE(preview.NumEdit1()->value(), double(expected));
        }
    });
}

void TstPreview::shortcuts()
{
    ListReport list;
    TF_Preview preview;
    inPreview(preview, list, [&] {
        const QMenu *menu = preview.PopupMenu1();
        const QList<QPair<QString, QKeySequence>> items = {
            {"Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P)},
            {"Irparapgina1", QKeySequence(Qt::CTRL | Qt::Key_G)},
            {"Zoom1", QKeySequence(Qt::CTRL | Qt::Key_Z)},
            {"Sair1", QKeySequence(Qt::Key_Escape)},
        };
        // The actions are looked up by object name among the menu's children; a missing one fails
        // with its name before it is used.
        for (const auto &[name, key] : items) {
            const auto *action = menu->findChild<QAction *>(name);
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->shortcut(), key);
        }

        typePage(preview, QStringLiteral("3"));
        // Ctrl+Z is the usual undo key of a text field. With a 3 just typed and not yet confirmed,
        // the window's zoom shortcut has to win over it.
        QTest::keyClick(preview.NumEdit1(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(preview.ComboBox1()->hasFocus());
        // Not undone: leaving the box went to the typed page.
        QCOMPARE(preview.ppViewer1()->absolutePageNo(), 3);
        QTest::keyClick(preview.ComboBox1(), Qt::Key_G, Qt::ControlModifier);
        QVERIFY(preview.NumEdit1()->hasFocus());

        // Esc closes the window from the zoom box too.
        preview.ComboBox1()->setFocus();
        QTRY_VERIFY(preview.ComboBox1()->hasFocus());
        QTest::keyClick(preview.ComboBox1(), Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    });
    QVERIFY(!preview.isVisible());
}

void TstPreview::aFailingGenerationIsReportedAndThePreviewStaysOpen_data()
{
    QTest::addColumn<bool>("inBeforePrint");
    QTest::addColumn<QString>("error");
    // Pages the viewer still holds after the failure: page 1 when a row of page 2 fails, none when
    // the failure comes before printing starts.
    QTest::addColumn<int>("pages");
    QTest::newRow("row fetch on page 2")
        << false << QStringLiteral("ORA-03113: end-of-file on communication channel") << 1;
    QTest::newRow("before-print handler")
        << true << QStringLiteral("ORA-00942: table or view does not exist") << 0;
}

// Does not use inPreview, which waits for page 1, a page that never comes when the before-print
// handler throws.
void TstPreview::aFailingGenerationIsReportedAndThePreviewStaysOpen()
{
    QFETCH(bool, inBeforePrint);
    QFETCH(QString, error);
    QFETCH(int, pages);

    ListReport list;
    if (inBeforePrint)
        list.layout.beforePrint = [] {
            throw std::runtime_error("ORA-00942: table or view does not exist");
        };
    else
        list.cursor.failAtRow = 40; // a detail line of page 2
    TF_Preview preview;
    // The results are stored in locals and checked after Execute has returned. A failed check
    // inside the timer function would leave it before the window is closed, and Execute would go
    // on waiting.
    bool reported = false;
    bool openAfterwards = false;
    // Starts at -1, a value no row expects, so a timer function that never ran cannot pass for the
    // row with 0 pages.
    int pagesShown = -1;
    int lastPage = -1;
    QString status;
    QTimer::singleShot(0, &preview, [&] {
        reported = QTest::qWaitFor([&] { return !m_errors.isEmpty(); });
        openAfterwards = preview.isVisible();
        // Still usable: the pages made so far can be browsed, nothing fails again.
        preview.SpeedButton6()->click();
        lastPage = int(preview.NumEdit1()->value());
        preview.SpeedButton3()->click();
        pagesShown = preview.ppViewer1()->pageCount();
        status = preview.L_Status()->text();
        preview.B_Sair()->click();
        if (preview.isVisible())
            preview.close();
    });
    preview.Execute(list.report);

    QVERIFY(reported);
    // Comparing the whole list proves that the error was reported exactly once, also after the two
    // page buttons were clicked on the incomplete report.
    QCOMPARE(m_errors, QStringList{error});
    QVERIFY(openAfterwards);
    QCOMPARE(pagesShown, pages);
    // Without a page there is no last page to compare and no page status to expect.
    if (pages > 0) {
        QCOMPARE(lastPage, pages);
        QCOMPARE(status, QStringLiteral("Página 1 de %1").arg(pages));
    }
    QVERIFY(!preview.isVisible());
}

QTEST_MAIN(TstPreview)
#include "TF_PreviewTest.moc"
