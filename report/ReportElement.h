#pragma once

#include <QRectF>
#include <QString>

namespace korva::report {

// Base of everything placed in a band or a region. Geometry in millimetres,
// relative to the top-left corner of the band (or region) that holds it.
// Elements are owned by their band or region; the pointers a template hands
// out stay valid for the template's lifetime.
class ReportElement
{
public:
    enum class Kind
    {
        Label,
        DBText,
        Memo,
        Line,
        Image,
        Region,
        Sum,
        SystemVariable,
        SubReport
    };

    virtual ~ReportElement() = default;
    ReportElement(const ReportElement &) = delete;
    ReportElement &operator=(const ReportElement &) = delete;

    Kind kind() const { return m_kind; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Position and size in mm.
    QRectF geometry() const { return m_geometry; }
    void setGeometry(double leftMm, double topMm, double widthMm, double heightMm)
    {
        m_geometry = QRectF(leftMm, topMm, widthMm, heightMm);
    }
    double left() const { return m_geometry.left(); }
    double top() const { return m_geometry.top(); }
    double width() const { return m_geometry.width(); }
    double height() const { return m_geometry.height(); }
    void setLeft(double mm) { m_geometry.moveLeft(mm); }
    void setTop(double mm) { m_geometry.moveTop(mm); }
    void setWidth(double mm) { m_geometry.setWidth(mm); }
    void setHeight(double mm) { m_geometry.setHeight(mm); }

    // A hidden element prints nothing and takes no room below it.
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    // When set (an element of the same band or region, placed above this one),
    // this element moves down by as much as that element grew, and up by that
    // element's height when it is hidden. Not owned.
    const ReportElement *shiftRelativeTo() const { return m_shiftRelativeTo; }
    void setShiftRelativeTo(const ReportElement *anchor) { m_shiftRelativeTo = anchor; }

protected:
    explicit ReportElement(Kind kind, const QString &name) : m_kind(kind), m_name(name) {}

private:
    Kind m_kind;
    QString m_name;
    QRectF m_geometry;
    bool m_visible = true;
    const ReportElement *m_shiftRelativeTo = nullptr;
};

} // namespace korva::report
