#pragma once

#include <QLineEdit>
#include <functional>

namespace korva::forms {

// A single-line edit holding one number. The text is the only store: value()
// parses it afresh on every read (digits and the first decimal separator
// count, anything else is ignored; a leading "-" negates), setValue() writes
// it in fixed notation with decimals() places. Typed characters are filtered
// (digits, "-" toggling the sign, "," and "." as the decimal separator,
// Backspace, copy, cut and paste; anything else beeps); pasting is not
// filtered. Unfocused, the box shows the number formatted (thousands
// separators when showSeparator()); on leaving it, the range check runs and,
// when it fails, keeps the focus. Separators come from
// korva::app::displayFormats(). Text is right-aligned by default.
class TNumEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(double Value READ value WRITE setValue)
    Q_PROPERTY(int Decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(bool ShowSeparator READ showSeparator WRITE setShowSeparator)
    Q_PROPERTY(double MinValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double MaxValue READ maxValue WRITE setMaxValue)
public:
    explicit TNumEdit(QWidget *parent = nullptr);

    double value() const;
    // Writes the fixed-notation text; selects it all when focused.
    void setValue(double value);

    int decimals() const { return m_decimals; }
    // 0 to 18 places; rewrites the text with the new places (on every call).
    void setDecimals(int decimals);

    bool showSeparator() const { return m_showSeparator; }
    void setShowSeparator(bool show);

    // The range check passes when both bounds are 0 or min <= value <= max.
    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    bool inRange() const;

    // Called with the box when the range check fails on leaving it; when
    // unset the box beeps instead. Either way it keeps the focus.
    void setOnOutOfRange(std::function<void(TNumEdit *)> handler);

    // What the box shows while it does not have the focus.
    QString formattedText() const;

    // Text forms shared by the box and its callers (module separators).
    static double parse(const QString &text);
    static QString fixedText(double value, int decimals);
    static QString numberText(double value, int decimals);

signals:
    // Emitted with every beep (refused character, failed range check without handler).
    void refused();
    // The focus came in (after the text was rewritten, before selecting it).
    void entered();
    // The focus left and the range check passed; a field's exit validation hooks here.
    void exited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void beep();
    // Runs the character filter; true when the character reaches the edit.
    bool filterCharacter(char16_t &code);
    void selectAllIfFocused();

    int m_decimals = 2;
    bool m_showSeparator = true;
    double m_minValue = 0;
    double m_maxValue = 0;
    bool m_selectOnClick = false;
    bool m_holdSelection = false;
    bool m_entered = false; // the focus came in and the exit check has not run since
    std::function<void(TNumEdit *)> m_onOutOfRange;
};

} // namespace korva::forms
