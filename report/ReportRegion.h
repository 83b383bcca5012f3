#pragma once

#include "report/ReportElement.h"
#include "report/ReportElementList.h"

namespace korva::report {

// A container of elements positioned relative to the region's top-left
// corner. Hiding the region hides its children; moving it moves them; a
// stretching region grows with children that grow.
class ReportRegion : public ReportElement
{
public:
    explicit ReportRegion(const QString &name = {}) : ReportElement(Kind::Region, name) {}

    template <typename T, typename... Args> T *add(Args &&...args)
    {
        return m_children.add<T>(std::forward<Args>(args)...);
    }
    const ReportElementList &children() const { return m_children; }

    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }

private:
    ReportElementList m_children;
    bool m_stretch = true;
};

} // namespace korva::report
