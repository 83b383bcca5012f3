#pragma once

#include "report/ReportDBText.h"

namespace korva::report {

class ReportGroup;

// Running sum of a numeric field over the detail rows printed so far, reset
// after the footer of its reset group prints (nullptr: never reset, a grand
// total). Prints with the display format inherited from ReportDBText.
class ReportSum : public ReportDBText
{
public:
    explicit ReportSum(const QString &name = {}) : ReportDBText(Kind::Sum, name) {}

    const ReportGroup *resetGroup() const { return m_resetGroup; }
    void setResetGroup(const ReportGroup *group) { m_resetGroup = group; } // not owned

private:
    const ReportGroup *m_resetGroup = nullptr;
};

} // namespace korva::report
