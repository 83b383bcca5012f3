// The numeric edit as a user drives it: typing, pasting, sign, separators,
// focus and the range check.
#include "forms/TNumEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using korva::forms::TNumEdit;

namespace {

// Caret positions start at 0, so -1 cannot be mistaken for one.
constexpr int SelectAll = -1;

// A window with the edit under test and a second control to move the focus to.
struct Window
{
    // Declared first because the two controls take it as parent while they are initialised. It
    // also deletes them, so the raw pointers need no cleanup.
    QWidget widget;
    TNumEdit *edit = new TNumEdit(&widget);
    // Created after the edit, so it comes next in the tab order and Tab from the edit lands here.
    QLineEdit *other = new QLineEdit(&widget);

    Window()
    {
        auto *layout = new QVBoxLayout(&widget);
        layout->addWidget(edit);
        layout->addWidget(other);
        widget.show();
        // Activation may complete later, so tests wait for the active window before they rely on
        // focus.
        widget.activateWindow();
    }
};

// Types keys: '\b' is Backspace, anything else the character's key.
void type(QWidget *target, const QString &keys)
{
    // Keys go one by one, so a single data string can mix characters with Backspace.
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(target, Qt::Key_Backspace);
        else
            QTest::keyClicks(target, QString(c));
    }
}

} // namespace

// The class keeps no state: each test builds its own controls, and a row cannot affect the next.
// Refused input is observed through the refused signal, which the data tables count as beeps.
class TstNumEdit : public QObject
{
    Q_OBJECT
private slots:
    void typing_data();
    void typing();
    void formattedView_data();
    void formattedView();
    void reading_data();
    void reading();
    void pasteIsNotFiltered();
    void focusInRewritesAndSelects();
    void decimalsRewriteText();
    void rangeCheckOnLeave_data();
    void rangeCheckOnLeave();
    void outOfRangeHandlerReplacesBeep();
    void twoBoxesOutOfRangeDoNotFightForTheFocus();
    void firstClickSelectsAll();
};

// Carets count the gaps between characters: in "1,23", 1 is before the comma, 2 after it and 4 at
// the end. The beeps column is the number of refused signals for the whole key string.
void TstNumEdit::typing_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret"); // SelectAll: the whole text selected
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caretAfter");
    QTest::addColumn<int>("beeps");

    QTest::newRow("full stop becomes the decimal comma") << 2 << "0,00" << SelectAll << "1234.5"
                                                         << "1234,5" << 6 << 0;
    // With no decimals both separators are refused, one beep each, and the text stays as it was.
    QTest::newRow("no separators with Decimals 0") << 0 << "12" << 2 << ",."
                                                   << "12" << 2 << 2;
    QTest::newRow("letters and space beep") << 2 << "12" << 2 << "a b"
                                            << "12" << 2 << 3;
    // The sign goes to the front wherever the caret stands. The caret moves from 2 to 3 so that it
    // stays before the same comma.
    QTest::newRow("minus puts the sign in front") << 2 << "12,50" << 2 << "-"
                                                  << "-12,50" << 3 << 0;
    QTest::newRow("minus again takes it away") << 2 << "-12,50" << 3 << "-"
                                               << "12,50" << 2 << 0;
    // Zero takes no sign, yet the key is not counted as refused.
    QTest::newRow("minus leaves zero alone") << 2 << "0,00" << 1 << "-"
                                             << "0,00" << 1 << 0;
    // With everything selected the minus starts a new entry instead of changing the old number's
    // sign. The bare "-" is allowed as an intermediate text and reads as 0.
    QTest::newRow("minus replaces a selected text") << 2 << "12,50" << SelectAll << "-"
                                                    << "-" << 1 << 0;
    // A digit at caret 0 would land in front of the sign, so it is refused.
    QTest::newRow("only minus before the sign of a negative") << 2 << "-5" << 0 << "7"
                                                              << "-5" << 0 << 1;
    // Inserting 9 after the comma would give "1,923"; the text is held to two decimals, so the
    // final 3 drops out.
    QTest::newRow("digit after the comma pushes the last out") << 2 << "1,23" << 2 << "9"
                                                               << "1,92" << 3 << 0;
    QTest::newRow("digit between decimals") << 2 << "1,23" << 3 << "9"
                                            << "1,29" << 4 << 0;
    // At the end there is no later digit to push out, so the new digit itself is refused.
    QTest::newRow("digit at the end of full decimals") << 2 << "1,23" << 4 << "9"
                                                       << "1,23" << 4 << 1;
    QTest::newRow("digit before the comma goes in") << 2 << "1,23" << 0 << "9"
                                                    << "91,23" << 1 << 0;
    // The comma can be deleted like any character, which turns the decimals into whole digits:
    // "1,23" becomes "123".
    QTest::newRow("backspace after the comma") << 2 << "1,23" << 2 << "\b"
                                               << "123" << 1 << 0;
    QTest::newRow("backspace between decimals") << 2 << "1,23" << 3 << "\b"
                                                << "1,3" << 2 << 0;
    QTest::newRow("backspace at the end") << 2 << "1,23" << 4 << "\b"
                                          << "1,2" << 3 << 0;
    // A text that already has a comma gets no second one; the caret moves to just behind the
    // existing comma, from either side.
    QTest::newRow("second separator jumps behind the first") << 2 << "1,23" << 0 << ","
                                                             << "1,23" << 2 << 0;
    QTest::newRow("separator jump from the end") << 2 << "1,23" << 4 << "."
                                                 << "1,23" << 2 << 0;
    // The comma splits "12345" into "1" and "2345", and only two of the digits behind it are kept,
    // giving "1,23". At caret 3 just two digits follow, so nothing is lost.
    QTest::newRow("separator cuts to Decimals digits") << 2 << "12345" << 1 << ","
                                                       << "1,23" << 2 << 0;
    QTest::newRow("separator near the end does not cut") << 2 << "12345" << 3 << ","
                                                         << "123,45" << 4 << 0;
}

void TstNumEdit::typing()
{
    QFETCH(int, decimals);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(int, caretAfter);
    QFETCH(int, beeps);

    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.edit->setDecimals(decimals);
    w.edit->setFocus();
    QVERIFY(w.edit->hasFocus());
    // Set after the focus, because entering the box rewrites its text to the fixed decimals: "12"
    // would otherwise become "12,00" before the first key.
    w.edit->setText(start);
    if (caret == SelectAll)
        w.edit->selectAll();
    else
        w.edit->setCursorPosition(caret);
    // The spy starts after the setup, so it counts only what the keys cause.
    QSignalSpy refused(w.edit, &TNumEdit::refused);

    type(w.edit, keys);

    QCOMPARE(w.edit->text(), text);
    QCOMPARE(w.edit->cursorPosition(), caretAfter);
    QCOMPARE(refused.count(), beeps);
}

void TstNumEdit::formattedView_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("separator");
    QTest::addColumn<QString>("view");

    QTest::newRow("thousands shown") << "1234.5" << 2 << true << "1.234,50";
    QTest::newRow("thousands hidden") << "1234.5" << 2 << false << "1234,50";
    // The last digit is refused as a third decimal while typing, so the view ends in 89 by
    // cutting, not rounding.
    QTest::newRow("millions negative") << "-1234567.891" << 2 << true << "-1.234.567,89";
    QTest::newRow("no decimals") << "999" << 0 << true << "999";
    QTest::newRow("empty box shows zero") << "" << 2 << true << "0,00";
}

void TstNumEdit::formattedView()
{
    QFETCH(QString, typed);
    QFETCH(int, decimals);
    QFETCH(bool, separator);
    QFETCH(QString, view);

    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.edit->setDecimals(decimals);
    w.edit->setShowSeparator(separator);
    w.edit->setFocus();
    w.edit->selectAll();
    if (!typed.isEmpty()) {
        // The digits are keyed first and the minus last, so the sign key acts on a complete
        // number.
        if (typed.startsWith(QLatin1Char('-'))) {
            type(w.edit, typed.mid(1));
            w.edit->setCursorPosition(0);
            type(w.edit, QStringLiteral("-"));
        } else {
            type(w.edit, typed);
        }
    } else {
        // Typing an empty string would send no keys and leave the box's text in place, so it is
        // cleared directly.
        w.edit->clear();
    }
    // The view is read once the box has lost the focus, the state in which a user sees the
    // formatted number.
    w.other->setFocus();
    QVERIFY(!w.edit->hasFocus());
    QCOMPARE(w.edit->formattedText(), view);
}

// The comma is the decimal mark, and dots, letters and blanks are skipped: "R$ 1.234,50" reads as
// 1234.5. A minus counts only in front, and digits after a second comma carry on the decimals, so
// "1,2,3" is 1.23.
void TstNumEdit::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("only minus") << "-" << 0.0;
    QTest::newRow("only separators") << ",,," << 0.0;
    QTest::newRow("minus and zeros") << "-000" << 0.0;
    QTest::newRow("money text") << "R$ 1.234,50" << 1234.5;
    QTest::newRow("negative") << "-1,5" << -1.5;
    QTest::newRow("minus inside ignored") << "12-3" << 123.0;
    QTest::newRow("second comma ignored") << "1,2,3" << 1.23;
}

void TstNumEdit::reading()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    TNumEdit edit;
    edit.setText(text);
    QCOMPARE(edit.value(), value);
    // Negative zero compares equal to 0, so the comparison above cannot reveal it. The formatted
    // text would, as "-0,00", which is what rows such as "-000" look for.
    if (value == 0) // a box that reads 0 shows no sign when focused
        QCOMPARE(TNumEdit::fixedText(edit.value(), 2), QStringLiteral("0,00"));
}

// The checks on typed keys do not apply to pasted text: letters, blank and thousands dot all go in
// without a refusal, and value() sorts them out when it reads the text.
void TstNumEdit::pasteIsNotFiltered()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.edit->setFocus();
    w.edit->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("R$ 1.234,50"));
    QSignalSpy refused(w.edit, &TNumEdit::refused);
    QTest::keyClick(w.edit, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.edit->text(), QStringLiteral("R$ 1.234,50"));
    QCOMPARE(w.edit->value(), 1234.5);
    QCOMPARE(refused.count(), 0);
}

void TstNumEdit::focusInRewritesAndSelects()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    // The focus is placed elsewhere first, so the later setFocus() is a real entry into the box.
    w.other->setFocus();
    w.edit->setText(QStringLiteral("1.5,2"));
    QSignalSpy entered(w.edit, &TNumEdit::entered);
    w.edit->setFocus();
    // The dot is dropped and the comma read as the decimal mark, so "1.5,2" is 15.2, rewritten
    // with two decimals.
    QCOMPARE(w.edit->text(), QStringLiteral("15,20"));
    QCOMPARE(w.edit->selectedText(), QStringLiteral("15,20"));
    QCOMPARE(entered.count(), 1);
}

// Each change of decimals works from the text on display, not from the value first set. Once
// 3.14159 has been cut to "3,14", asking for four decimals gives "3,1400" and not "3,1416".
void TstNumEdit::decimalsRewriteText()
{
    TNumEdit edit;
    edit.setValue(3.14159);
    QCOMPARE(edit.text(), QStringLiteral("3,14"));
    edit.setDecimals(4);
    QCOMPARE(edit.text(), QStringLiteral("3,1400"));
    edit.setDecimals(0);
    QCOMPARE(edit.text(), QStringLiteral("3"));
}

void TstNumEdit::rangeCheckOnLeave_data()
{
    QTest::addColumn<double>("minValue");
    QTest::addColumn<double>("maxValue");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("leaves");

    QTest::newRow("below the range") << 1.0 << 999.0 << 0.0 << false;
    QTest::newRow("above the range") << 1.0 << 999.0 << 1000.0 << false;
    QTest::newRow("lower bound") << 1.0 << 999.0 << 1.0 << true;
    QTest::newRow("upper bound") << 1.0 << 999.0 << 999.0 << true;
    // Both limits at 0 mean that no range is checked.
    QTest::newRow("no range") << 0.0 << 0.0 << -123456.0 << true;
    // A 0 counts as unlimited only when both limits are 0. Here the upper limit really is 0, and
    // no number is at least 1 and at most 0, so even 5 is refused.
    QTest::newRow("only a lower bound refuses all") << 1.0 << 0.0 << 5.0 << false;
}

void TstNumEdit::rangeCheckOnLeave()
{
    QFETCH(double, minValue);
    QFETCH(double, maxValue);
    QFETCH(double, value);
    QFETCH(bool, leaves);

    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.edit->setMinValue(minValue);
    w.edit->setMaxValue(maxValue);
    w.edit->setFocus();
    // Setting a value from code is accepted even out of range; the check waits until the box is
    // left.
    w.edit->setValue(value);
    QSignalSpy refused(w.edit, &TNumEdit::refused);
    QSignalSpy exited(w.edit, &TNumEdit::exited);

    QTest::keyClick(w.edit, Qt::Key_Tab);

    QCOMPARE(w.other->hasFocus(), leaves);
    QCOMPARE(w.edit->hasFocus(), !leaves);
    // A refused exit gives one refused signal and no exited signal, and a permitted one the
    // reverse.
    QCOMPARE(exited.count(), leaves ? 1 : 0);
    QCOMPARE(refused.count(), leaves ? 0 : 1);
    // The rejected text is left selected, so the next key typed replaces it.
    if (!leaves)
        QCOMPARE(w.edit->selectedText(), w.edit->text());
}

void TstNumEdit::outOfRangeHandlerReplacesBeep()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.edit->setMinValue(1);
    w.edit->setMaxValue(999);
    TNumEdit *sender = nullptr;
    // With a handler set, an out-of-range exit calls it with the box and emits no refused signal,
    // but the focus is still held.
    w.edit->setOnOutOfRange([&sender](TNumEdit *edit) { sender = edit; });
    w.edit->setFocus();
    w.edit->setValue(0);
    QSignalSpy refused(w.edit, &TNumEdit::refused);

    // The focus is moved from code rather than by Tab, which shows that the check hangs on losing
    // the focus and not on a key.
    w.other->setFocus();

    QCOMPARE(sender, w.edit);
    QCOMPARE(refused.count(), 0);
    QVERIFY(w.edit->hasFocus());
}

void TstNumEdit::twoBoxesOutOfRangeDoNotFightForTheFocus()
{
    // Two range-limited boxes, both out of range: leaving the first one for
    // the second keeps the focus in the first, and the second, never
    // entered, runs no exit check of its own.
    QWidget widget;
    auto *first = new TNumEdit(&widget);
    auto *second = new TNumEdit(&widget);
    auto *layout = new QVBoxLayout(&widget);
    layout->addWidget(first);
    layout->addWidget(second);
    QStringList outOfRange;
    // Both boxes start at 0, below their minimum of 1, and log to one list, so the list gives both
    // the number of checks and their order.
    for (TNumEdit *edit : {first, second}) {
        edit->setMinValue(1);
        edit->setMaxValue(999);
        edit->setValue(0);
        edit->setOnOutOfRange([&outOfRange, first](TNumEdit *box) {
            outOfRange << (box == first ? QStringLiteral("first") : QStringLiteral("second"));
        });
    }
    widget.show();
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    first->setFocus();
    QVERIFY(first->hasFocus());

    QTest::keyClick(first, Qt::Key_Tab);

    QVERIFY(first->hasFocus());
    QCOMPARE(outOfRange, QStringList{QStringLiteral("first")});

    // Corrected, the first box lets the focus go; now the second one was
    // entered and checks its own range when the user leaves it.
    first->setValue(5);
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    // Going back to the first box makes the second check its 0 and keep the focus. The first now
    // holds 5 and is not logged again.
    QTest::keyClick(second, Qt::Key_Backtab);
    QVERIFY(second->hasFocus());
    QCOMPARE(outOfRange, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

void TstNumEdit::firstClickSelectsAll()
{
    Window w;
    QVERIFY(QTest::qWaitForWindowActive(&w.widget));
    w.edit->setValue(1234.5);
    w.other->setFocus();
    // The click lands near the left edge, where a plain line edit would just place the caret. Here
    // the selection made on entry has to outlast the mouse press and release.
    QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(5, w.edit->height() / 2));
    QVERIFY(w.edit->hasFocus());
    // The text being edited carries no thousands dots, unlike the formatted view.
    QCOMPARE(w.edit->selectedText(), QStringLiteral("1234,50"));

    // A second click on the focused box places the caret as usual.
    QTest::mouseClick(w.edit, Qt::LeftButton, {}, QPoint(5, w.edit->height() / 2));
    QVERIFY(!w.edit->hasSelectedText());
}

QTEST_MAIN(TstNumEdit)
#include "TNumEditTest.moc"
