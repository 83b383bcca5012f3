/*
 * Finds an element by name, testing each element before entering it if it is a region, so the
 * first match in depth-first order wins when names repeat.
 */
#include "report/ReportElementList.h"

#include "report/ReportRegion.h"

namespace korva::report {

ReportElement *ReportElementList::find(const QString &name) const
{
    for (const auto &element : m_elements) {
        if (element->name() == name)
            return element.get();
        if (element->kind() == ReportElement::Kind::Region) {
            auto *region = static_cast<const ReportRegion *>(element.get());
            if (ReportElement *found = region->children().find(name))
                return found;
        }
    }
    return nullptr;
}

} // namespace korva::report
