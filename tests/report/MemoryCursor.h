/*
 * Serves rows from memory through the DataCursor interface, so reports can run without a database.
 * Rows are appended with addRow(), then read by calling first(), testing eof() and moving on with
 * next(); fields are found by name and read by index.
 */
#pragma once

#include "report/DataCursor.h"

#include <QStringList>
#include <QVariant>
#include <vector>

namespace korva::report::test {

// A DataCursor over rows held in memory.
class MemoryCursor : public DataCursor
{
public:
    explicit MemoryCursor(QStringList fields, QStringList dateTimeFields = {})
        : m_fields(std::move(fields)), m_dateTimeFields(std::move(dateTimeFields))
    {}

    void addRow(std::vector<QVariant> values) { m_rows.push_back(std::move(values)); }
    int rowCount() const { return int(m_rows.size()); }

    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows.size(); }
    int fieldIndex(const QString &name) const override
    {
        // Names match without regard to case; an unknown name gives -1, which value() answers with
        // an empty QVariant.
        for (int i = 0; i < m_fields.size(); ++i) {
            if (m_fields.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    QVariant value(int field) const override
    {
        // Past the last row, or where a row has fewer values than there are fields, the result is
        // also empty.
        if (eof() || field < 0 || size_t(field) >= m_rows[m_row].size())
            return {};
        return m_rows[m_row][size_t(field)];
    }
    bool isDateTimeField(int field) const override
    {
        return field >= 0 && field < m_fields.size() &&
               m_dateTimeFields.contains(m_fields.at(field), Qt::CaseInsensitive);
    }

private:
    QStringList m_fields;
    QStringList m_dateTimeFields;
    std::vector<std::vector<QVariant>> m_rows;
    size_t m_row = 0;
};

} // namespace korva::report::test
