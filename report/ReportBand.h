#pragma once

#include "report/ReportElementList.h"

#include <functional>

namespace korva::report {

// A horizontal strip of the page printed once per occasion of its kind: the
// title once at the start, the page header and footer on every page, the
// detail once per row, group headers and footers at group breaks, the
// summary once after the last row. Heights in mm. A dynamic band grows to
// hold elements that stretch (memos, regions, sub-reports); a band of fixed
// height drops whatever would start below its bottom edge. A band with height 0 and no elements
// prints nothing.
class ReportBand
{
public:
    enum class Kind
    {
        Title,
        PageHeader,
        Detail,
        PageFooter,
        Summary,
        GroupHeader,
        GroupFooter
    };

    explicit ReportBand(Kind kind) : m_kind(kind) {}
    ReportBand(const ReportBand &) = delete;
    ReportBand &operator=(const ReportBand &) = delete;

    Kind kind() const { return m_kind; }

    double height() const { return m_height; }
    void setHeight(double mm) { m_height = mm; }

    bool isDynamic() const { return m_dynamic; }
    void setDynamic(bool on) { m_dynamic = on; }

    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    template <typename T, typename... Args> T *add(Args &&...args)
    {
        return m_elements.add<T>(std::forward<Args>(args)...);
    }
    const ReportElementList &elements() const { return m_elements; }

    // Called each time just before the band is laid out; the handler may change
    // captions, fields, visibility and geometry of the band and its elements.
    // For headers and the detail the data cursor is on the band's row; for
    // group footers and the summary it has already moved past the group.
    std::function<void()> beforePrint;

    // True when the band would print anything at all.
    bool isEmpty() const { return m_height <= 0.0 && m_elements.elements().empty(); }

private:
    Kind m_kind;
    double m_height = 0.0;
    bool m_dynamic = false;
    bool m_visible = true;
    ReportElementList m_elements;
};

} // namespace korva::report
