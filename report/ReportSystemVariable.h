#pragma once

#include "report/ReportTextElement.h"

namespace korva::report {

// Print date, print time, page number, page count or page description. The
// caption is the pattern of PageDescription ("%1" the page number, "%2" the
// page count), by default "Página %1 de %2"; for PrintDate/PrintTime/DateTime
// a non-empty display format (FormatDateTime syntax) replaces the defaults.
// Auto-size is on by default.
class ReportSystemVariable : public ReportTextElement
{
public:
    explicit ReportSystemVariable(const QString &name = {})
        : ReportTextElement(Kind::SystemVariable, name)
    {
        setAutoSize(true);
    }

    SystemVariableKind variable() const { return m_variable; }
    void setVariable(SystemVariableKind variable) { m_variable = variable; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }

private:
    SystemVariableKind m_variable = SystemVariableKind::PageDescription;
    QString m_caption = QStringLiteral("Página %1 de %2");
    QString m_displayFormat;
};

} // namespace korva::report
