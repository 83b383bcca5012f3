#pragma once

#include "report/ReportTextElement.h"

namespace korva::report {

// A fixed text, changeable between runs and in before-print handlers.
// Auto-size is on by default: a caption prints whole.
class ReportLabel : public ReportTextElement
{
public:
    explicit ReportLabel(const QString &name = {}) : ReportTextElement(Kind::Label, name)
    {
        setAutoSize(true);
    }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }

private:
    QString m_caption;
};

} // namespace korva::report
