#pragma once

#include "report/ReportBand.h"

namespace korva::report {

// A break on the value of a field: when the value changes from one row to the
// next (or an enclosing group breaks) the group footer prints for the rows
// before and the group header for the rows after. Owned by its template.
class ReportGroup
{
public:
    explicit ReportGroup(const QString &breakField)
        : m_breakField(breakField), m_header(ReportBand::Kind::GroupHeader),
          m_footer(ReportBand::Kind::GroupFooter)
    {}
    ReportGroup(const ReportGroup &) = delete;
    ReportGroup &operator=(const ReportGroup &) = delete;

    QString breakField() const { return m_breakField; }
    void setBreakField(const QString &field) { m_breakField = field; }

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    ReportBand *header() { return &m_header; }
    const ReportBand *header() const { return &m_header; }
    ReportBand *footer() { return &m_footer; }
    const ReportBand *footer() const { return &m_footer; }

private:
    QString m_breakField;
    QString m_name;
    ReportBand m_header;
    ReportBand m_footer;
};

} // namespace korva::report
