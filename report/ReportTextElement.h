#pragma once

#include "report/ReportElement.h"
#include "report/ReportTypes.h"

namespace korva::report {

// Common part of the elements that print text: font and alignment. The text
// is drawn on one line inside the element's box (memos wrap, see ReportMemo).
class ReportTextElement : public ReportElement
{
public:
    ReportFont font() const { return m_font; }
    void setFont(const ReportFont &font) { m_font = font; }

    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment alignment) { m_alignment = alignment; }

    // Without auto-size (the default) a text wider than its box is cut at the
    // box's edges; with it the whole text prints, past the box if need be.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool on) { m_autoSize = on; }

    // Right-aligns the text in a box of the given width ending at rightMm.
    void alignRightAt(double rightMm, double topMm, double widthMm, double heightMm)
    {
        setGeometry(rightMm - widthMm, topMm, widthMm, heightMm);
        m_alignment = TextAlignment::Right;
    }

protected:
    using ReportElement::ReportElement;

private:
    ReportFont m_font;
    TextAlignment m_alignment = TextAlignment::Left;
    bool m_autoSize = false;
};

} // namespace korva::report
