#pragma once

#include "report/ReportTextElement.h"

namespace korva::report {

// A multi-line text, fixed or from a field (data memo: field set). Word wrap
// breaks lines at the box width; a stretching memo grows downwards with its
// text (its band must be dynamic for the band to grow too).
class ReportMemo : public ReportTextElement
{
public:
    explicit ReportMemo(const QString &name = {}) : ReportTextElement(Kind::Memo, name) {}

    QString text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // When not empty the memo prints this field of the current row instead of text().
    QString field() const { return m_field; }
    void setField(const QString &field) { m_field = field; }

    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool on) { m_wordWrap = on; }

    bool stretch() const { return m_stretch; }
    void setStretch(bool on) { m_stretch = on; }

private:
    QString m_text;
    QString m_field;
    bool m_wordWrap = true;
    bool m_stretch = true;
};

} // namespace korva::report
