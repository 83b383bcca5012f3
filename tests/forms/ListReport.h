#pragma once

// A one-column listing report over rows held in memory, for the preview
// window and the print form: one detail line of 10 mm per row, so 200 rows
// fill several A4 pages. The cursor counts how often the report rewinds it
// (once per generation) and can fail when it reaches a given row, as a
// fetch that loses the connection does.
#include "report/DataCursor.h"
#include "report/Report.h"
#include "report/ReportDBText.h"
#include "report/ReportTemplate.h"

#include <stdexcept>

namespace korva::forms::test {

class CountingCursor : public report::DataCursor
{
public:
    explicit CountingCursor(int rows) : m_rows(rows) {}

    void first() override
    {
        m_row = 0;
        ++m_rewinds;
    }
    void next() override
    {
        ++m_row;
        if (m_row == failAtRow)
            throw std::runtime_error("ORA-03113: end-of-file on communication channel");
    }
    bool eof() const override { return m_row >= m_rows; }
    int fieldIndex(const QString &name) const override
    {
        return name.compare(QStringLiteral("LINHA"), Qt::CaseInsensitive) == 0 ? 0 : -1;
    }
    QVariant value(int field) const override
    {
        return field == 0 && !eof() ? QVariant(QStringLiteral("Linha %1").arg(m_row + 1))
                                    : QVariant();
    }
    bool isDateTimeField(int) const override { return false; }

    int rewinds() const { return m_rewinds; }

    // Moving to this row (0-based) throws; -1 never.
    int failAtRow = -1;

private:
    int m_rows;
    int m_row = 0;
    int m_rewinds = 0;
};

struct ListReport
{
    explicit ListReport(int rows = 200) : cursor(rows)
    {
        layout.setName(QStringLiteral("listagem"));
        report::ReportBand *detail = layout.detail();
        detail->setHeight(10.0);
        auto *text = detail->add<report::ReportDBText>(QStringLiteral("fldLinha"));
        text->setField(QStringLiteral("LINHA"));
        text->setGeometry(0.0, 2.0, 80.0, 5.0);
    }

    CountingCursor cursor;
    report::ReportTemplate layout;
    report::Report report{layout, cursor};
};

} // namespace korva::forms::test
