#pragma once

#include "report/ReportElement.h"
#include "report/ReportTemplate.h"

#include <memory>

namespace korva::report {

class DataCursor;

// A child report printed inside the parent's band: its title, then every row
// of its own cursor (detail and groups), then its summary, all at once where
// the element sits; the parent's band grows to hold it. The child's page
// header and footer are not used. Owns the child template, not the cursor.
class ReportSubReport : public ReportElement
{
public:
    explicit ReportSubReport(const QString &name = {})
        : ReportElement(Kind::SubReport, name), m_report(std::make_unique<ReportTemplate>())
    {}

    ReportTemplate *report() const { return m_report.get(); }

    // The rows the child prints; not owned, must outlive generation. No cursor: nothing prints.
    DataCursor *cursor() const { return m_cursor; }
    void setCursor(DataCursor *cursor) { m_cursor = cursor; }

private:
    std::unique_ptr<ReportTemplate> m_report;
    DataCursor *m_cursor = nullptr;
};

} // namespace korva::report
