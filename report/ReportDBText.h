#pragma once

#include "report/ReportTextElement.h"

namespace korva::report {

// The value of a field of the current row. Numbers print with the display
// format (FormatFloat syntax, e.g. "#,0.000;-#,0.000"), dates and times with
// a FormatDateTime pattern; without a format numbers print in general form and
// dates in the short date format, date-times followed by the time.
class ReportDBText : public ReportTextElement
{
public:
    explicit ReportDBText(const QString &name = {}) : ReportTextElement(Kind::DBText, name) {}

    QString field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }

    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

protected:
    ReportDBText(Kind kind, const QString &name) : ReportTextElement(kind, name) {}

private:
    QString m_field;
    QString m_displayFormat;
};

} // namespace korva::report
