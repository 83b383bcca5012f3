#pragma once

#include "report/ReportElement.h"
#include "report/ReportTypes.h"

namespace korva::report {

// A straight rule. A horizontal line runs along the top edge of the element's
// box (length = width), a vertical one along its left edge (length = height).
class ReportLine : public ReportElement
{
public:
    explicit ReportLine(const QString &name = {}) : ReportElement(Kind::Line, name) {}

    LineOrientation orientation() const { return m_orientation; }
    void setOrientation(LineOrientation orientation) { m_orientation = orientation; }

    double weightPt() const { return m_weightPt; } // stroke width in points
    void setWeightPt(double pt) { m_weightPt = pt; }

    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; }

private:
    LineOrientation m_orientation = LineOrientation::Horizontal;
    double m_weightPt = 0.75;
    QColor m_color = Qt::black;
};

} // namespace korva::report
