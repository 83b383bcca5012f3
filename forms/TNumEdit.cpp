/*
 * Filters typing, converts between text and number, and paints a formatted view of the number when
 * the box is not focused. A key press goes through characterOf() and filterCharacter(), which
 * either handles it completely or lets it reach the edit. Gaining the focus rewrites the text in
 * plain fixed notation; losing it triggers the range check, which may take the focus back. Three
 * flags link the events: m_entered ties the exit check to an earlier entry, and m_selectOnClick
 * and m_holdSelection keep the selection through the click that brought the focus.
 */
#include "forms/TNumEdit.h"

#include "app/DisplayFormats.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

namespace korva::forms {

namespace {

// ASCII control codes. characterOf() maps the editing keys to them so that filterCharacter() can
// treat these keys like ordinary characters.
constexpr char16_t CtrlC = 3;
constexpr char16_t Backspace = 8;
constexpr char16_t CtrlV = 22;
constexpr char16_t CtrlX = 24;

QChar decimalSeparator()
{
    return app::displayFormats().decimalSeparator;
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The character a key stands for, 0 for keys that are not characters
// (movement, Delete, Enter, Esc, modifiers): those go to the edit unfiltered.
char16_t characterOf(const QKeyEvent *event)
{
    // Matching the standard shortcuts first covers all key bindings the platform has for them, not
    // just the Ctrl combinations.
    if (event->matches(QKeySequence::Copy))
        return CtrlC;
    if (event->matches(QKeySequence::Paste))
        return CtrlV;
    if (event->matches(QKeySequence::Cut))
        return CtrlX;
    switch (event->key()) {
    case Qt::Key_Backspace:
        return Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return 0;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() == 127)
        return 0;
    return text.at(0).unicode();
}

} // namespace

TNumEdit::TNumEdit(QWidget *parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

double TNumEdit::value() const
{
    return parse(text());
}

void TNumEdit::setValue(double value)
{
    setText(fixedText(value, m_decimals));
    selectAllIfFocused();
    update();
}

void TNumEdit::setDecimals(int decimals)
{
    // Rewriting the text rounds the number for good, as nothing else stores it: 3.14159 set to 2
    // places becomes 3.14, and going back to 5 places gives 3.14000.
    const double current = value();
    m_decimals = qBound(0, decimals, 18);
    setText(fixedText(current, m_decimals));
    selectAllIfFocused();
    update();
}

void TNumEdit::setShowSeparator(bool show)
{
    if (show == m_showSeparator)
        return;
    m_showSeparator = show;
    update();
}

bool TNumEdit::inRange() const
{
    // Both bounds at 0, the default, mean that no range is set.
    if (m_minValue == 0 && m_maxValue == 0)
        return true;
    const double v = value();
    return m_minValue <= v && v <= m_maxValue;
}

void TNumEdit::setOnOutOfRange(std::function<void(TNumEdit *)> handler)
{
    m_onOutOfRange = std::move(handler);
}

QString TNumEdit::formattedText() const
{
    return m_showSeparator ? numberText(value(), m_decimals) : fixedText(value(), m_decimals);
}

double TNumEdit::parse(const QString &text)
{
    const QChar separator = decimalSeparator();
    // The leading zero makes empty text read as 0 and ",5" as 0.5. With a comma as separator,
    // "-1.234,5" is collected as "01234.5" and becomes -1234.5, since the point is skipped.
    QString digits = QStringLiteral("0");
    bool separatorSeen = false;
    for (QChar c : text) {
        if (isDigit(c.unicode())) {
            digits.append(c);
        } else if (c == separator && !separatorSeen) {
            digits.append(QLatin1Char('.'));
            separatorSeen = true;
        }
    }
    if (digits.endsWith(QLatin1Char('.')))
        digits.append(QLatin1Char('0'));
    double result = digits.toDouble();
    if (digits != QLatin1String("0") && text.startsWith(QLatin1Char('-')))
        result = -result;
    // Turns a negative zero, as from "-0", into plain 0.
    return result == 0 ? 0.0 : result;
}

QString TNumEdit::fixedText(double value, int decimals)
{
    QString text = QString::number(value == 0 ? 0.0 : value, 'f', decimals);
    // The text still has a point here. If the separator is a comma, parse() skips the point, so
    // -0.004 at 2 places is read as "0000", which is zero all the same.
    if (text.startsWith(QLatin1Char('-')) && parse(text) == 0)
        text.remove(0, 1); // a value that rounds to zero shows no sign
    text.replace(QLatin1Char('.'), decimalSeparator());
    return text;
}

QString TNumEdit::numberText(double value, int decimals)
{
    QString text = fixedText(value, decimals);
    const int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    qsizetype end = text.indexOf(decimalSeparator());
    if (end < 0)
        end = text.size();
    const QChar thousands = app::displayFormats().thousandSeparator;
    // Works from right to left so that an insertion does not shift the positions still to come.
    // For "-123456,00" the end is 7: a separator goes in at 4, and the loop stops at 1, so none
    // follows the sign.
    for (qsizetype i = end - 3; i > start; i -= 3)
        text.insert(i, thousands);
    return text;
}

void TNumEdit::keyPressEvent(QKeyEvent *event)
{
    // A read-only box skips the filter, and the base class handles its keys.
    char16_t code = isReadOnly() ? 0 : characterOf(event);
    if (code == 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even if the filter refuses it, so a refused key does not travel on to the parent
    // widget.
    event->accept();
    if (!filterCharacter(code))
        return;
    // Editing keys need the original event. Other characters are inserted from code, because the
    // filter may have exchanged a point for the configured separator.
    if (code == Backspace || code == CtrlC || code == CtrlV || code == CtrlX)
        QLineEdit::keyPressEvent(event);
    else
        insert(QString(QChar(code)));
}

bool TNumEdit::filterCharacter(char16_t &code)
{
    const QChar separator = decimalSeparator();
    QString current = text();
    const int selected = int(selectedText().size());
    // With a selection the typed character lands at its start, so that position counts as the
    // caret.
    const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
    // Also true for an empty box (0 == 0), which lets a minus be typed as the first character.
    const bool allSelected = selected == current.size();

    // Which characters may be typed at all.
    if (code == u',' || code == u'.')
        code = separator.unicode();
    bool accepted = code == CtrlC || code == Backspace || code == CtrlV || code == CtrlX ||
                    code == u',' || code == u'-' || code == u'.' || isDigit(code);
    // In front of the sign of a negative number only the minus key passes: a digit placed there
    // would push the sign inward, where parse() ignores it.
    if (accepted && code != u'-' && value() < 0 && caret == 0 && selected == 0)
        accepted = false;
    if (accepted && code == separator.unicode() && m_decimals == 0)
        accepted = false;
    if (!accepted) {
        beep();
        return false;
    }

    // The minus key flips the sign in place, unless it replaces all the text.
    if (code == u'-' && !allSelected) {
        // setText() moves the caret to the end, so it is put back beside the same digit: "12" with
        // the caret at 1 becomes "-12" with the caret at 2. At zero the key does nothing and does
        // not beep.
        const double v = value();
        if (v > 0) {
            setText(QLatin1Char('-') + current);
            setCursorPosition(caret + 1);
        } else if (v < 0) {
            setText(current.mid(1));
            setCursorPosition(qMax(0, caret - 1));
        }
        return false;
    }

    // A second separator only moves the caret; a first one keeps at most
    // `decimals` digits behind it.
    if (code == separator.unicode()) {
        if (current.contains(separator) && !allSelected) {
            setCursorPosition(int(current.indexOf(separator)) + 1);
            return false;
        }
        // The digits behind the caret become decimals, so the surplus is cut first: "123456" with
        // the caret at 2 and 2 places shrinks to "1234", and the separator then makes it "12,34".
        if (!allSelected && caret + m_decimals < current.size()) {
            current.truncate(caret + m_decimals);
            setText(current);
            setCursorPosition(caret);
        }
        return true;
    }

    // A full decimal part: a character typed inside it pushes the last digit
    // out; at its end it is refused.
    const int position = int(current.indexOf(separator)) + 1; // 1-based, 0 when absent
    // With 2 places, typing 7 into "12,50" right after the comma first drops the 0 and then gives
    // "12,75". Backspace and typing over a selection are exempt, as they make room themselves.
    if (position > 0 && caret >= position && current.size() - position >= m_decimals &&
        selected == 0 && code != Backspace) {
        if (caret >= current.size()) {
            beep();
            return false;
        }
        current.chop(1);
        setText(current);
        setCursorPosition(caret);
    }
    return true;
}

void TNumEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Coming back from another window or a popup is not a new entry: the text being typed and its
    // selection stay as they were.
    const bool activation = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
    if (!activation)
        setText(fixedText(value(), m_decimals));
    QLineEdit::focusInEvent(event);
    m_entered = true;
    if (activation)
        return;
    // Emitted before selectAll(), so text changed by a handler ends up selected too.
    emit entered();
    selectAll();
    // The mouse press that brought the focus arrives after this event and would clear the
    // selection; the flag makes mousePressEvent() select again.
    m_selectOnClick = reason == Qt::MouseFocusReason;
}

void TNumEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
    const Qt::FocusReason reason = event->reason();
    // The check is only postponed in these cases: m_entered stays set, so the next real exit still
    // runs it.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !isVisible())
        return;
    // Only a box the focus really entered checks its range on the way out:
    // one that only lost a focus it never got (the focus taken back by
    // another box's failed check while it was moving here) stays silent, so
    // two boxes out of range cannot pull the focus from each other forever.
    if (!m_entered)
        return;
    // Cleared before any handler runs. If the check fails, setFocus() below leads back to
    // focusInEvent(), which sets it again for the next attempt to leave.
    m_entered = false;
    if (inRange()) {
        emit exited();
        return;
    }
    if (m_onOutOfRange)
        m_onOutOfRange(this);
    else
        beep();
    selectAll();
    setFocus(Qt::OtherFocusReason);
}

void TNumEdit::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first because it moves the caret and drops the selection that is then
    // restored.
    QLineEdit::mousePressEvent(event);
    if (m_selectOnClick && event->button() == Qt::LeftButton) {
        selectAll();
        m_holdSelection = true;
    }
    m_selectOnClick = false;
}

void TNumEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (m_holdSelection)
        return; // the first click selected everything; a drag does not undo it
    QLineEdit::mouseMoveEvent(event);
}

void TNumEdit::mouseReleaseEvent(QMouseEvent *event)
{
    m_holdSelection = false;
    QLineEdit::mouseReleaseEvent(event);
}

void TNumEdit::paintEvent(QPaintEvent *event)
{
    if (hasFocus()) {
        QLineEdit::paintEvent(event);
        return;
    }
    // The thousands separators are only painted and do not enter text(), so editing starts from
    // the plain number.
    QPainter painter(this);
    QStyleOptionFrame option;
    initStyleOption(&option);
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, this);
    QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    area = area.marginsRemoved(textMargins()).adjusted(2, 1, -2, -1);
    painter.setClipRect(area);
    painter.setFont(font());
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    // The horizontal alignment follows the property; vertically the number is always centred.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    painter.drawText(area, int(horizontal | Qt::AlignVCenter), formattedText());
}

void TNumEdit::beep()
{
    QApplication::beep();
    emit refused();
}

void TNumEdit::selectAllIfFocused()
{
    if (hasFocus())
        selectAll();
}

} // namespace korva::forms

#include "moc_TNumEdit.cpp"
