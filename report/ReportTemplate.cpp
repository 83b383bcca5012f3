/*
 * Keeps the groups of a report and lists its bands in printing order, which is also the order a
 * search by name follows.
 */
#include "report/ReportTemplate.h"

namespace korva::report {

ReportTemplate::ReportTemplate() = default;
ReportTemplate::~ReportTemplate() = default;

ReportGroup *ReportTemplate::addGroup(const QString &breakField)
{
    m_groups.push_back(std::make_unique<ReportGroup>(breakField));
    return m_groups.back().get();
}

std::vector<const ReportBand *> ReportTemplate::bands() const
{
    std::vector<const ReportBand *> result{&m_title, &m_pageHeader};
    for (const auto &group : m_groups)
        result.push_back(group->header());
    result.push_back(&m_detail);
    // With groups A and B, headers come as A, B and footers as B, A, so the groups nest.
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        result.push_back((*it)->footer());
    result.push_back(&m_summary);
    result.push_back(&m_pageFooter);
    return result;
}

ReportElement *ReportTemplate::findElement(const QString &name) const
{
    for (const ReportBand *band : bands()) {
        // When a name occurs twice, the element in the earlier band wins.
        if (ReportElement *found = band->elements().find(name))
            return found;
    }
    return nullptr;
}

} // namespace korva::report
