/*
 * Serves field descriptions and row data to a table reader from two vectors, with no database
 * behind it. Each added row keeps its raw values beside their display texts, so a reader can take
 * either form of the same cell. One row index, set to zero by first() and raised by next(),
 * selects the row that value() and text() read. Past the last row both return empty results.
 */
#pragma once

// A table cursor over rows held in memory, with fields of any kind the
// spreadsheet writer knows.
#include "report/TableCursor.h"

#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace korva::forms::test {

class MemoryTable : public report::TableCursor
{
public:
    struct Field
    {
        QString name;
        report::FieldKind kind;
    };
    explicit MemoryTable(std::vector<Field> fields) : m_fields(std::move(fields)) {}

    // A row of values; the texts default to what the field would show
    // (decimal comma, dd/mm/yyyy dates).
    void addRow(std::vector<QVariant> values, QStringList texts = {})
    {
        // Only the missing texts are filled in: with one text given for three values, the loop
        // starts at 1 and derives the other two. It must run before the values are moved away
        // below.
        for (size_t i = size_t(texts.size()); i < values.size(); ++i)
            texts << textOf(values[i]);
        m_rows.push_back({std::move(values), std::move(texts)});
    }

    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    bool eof() const override { return m_row >= m_rows.size(); }
    int fieldIndex(const QString &name) const override
    {
        for (size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }
    QVariant value(int field) const override
    {
        return eof() ? QVariant() : m_rows[m_row].values.at(size_t(field));
    }
    bool isDateTimeField(int field) const override
    {
        return fieldKind(field) == report::FieldKind::Date ||
               fieldKind(field) == report::FieldKind::DateTime;
    }
    int fieldCount() const override { return int(m_fields.size()); }
    QString displayName(int field) const override { return m_fields.at(size_t(field)).name; }
    report::FieldKind fieldKind(int field) const override
    {
        // at() throws std::out_of_range for a field number past the end; -1 does so too, as it
        // becomes a huge size_t.
        return m_fields.at(size_t(field)).kind;
    }
    QString text(int field) const override
    {
        return eof() ? QString() : m_rows[m_row].texts.at(field);
    }
    int rowCount() const override { return int(m_rows.size()); }

private:
    static QString textOf(const QVariant &value)
    {
        if (!value.isValid() || value.isNull())
            return {};
        if (value.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = value.toDateTime();
            // A time of exactly midnight counts as a date without time.
            return dt.time() == QTime(0, 0) ? dt.toString(QStringLiteral("dd/MM/yyyy"))
                                            : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
        }
        // Up to 15 significant digits without trailing zeros, then a comma for the point: 1500.25
        // gives "1500,25".
        if (value.typeId() == QMetaType::Double)
            return QString::number(value.toDouble(), 'g', 15)
                .replace(QLatin1Char('.'), QLatin1Char(','));
        return value.toString();
    }

    struct Row
    {
        std::vector<QVariant> values;
        QStringList texts;
    };
    std::vector<Field> m_fields;
    std::vector<Row> m_rows;
    size_t m_row = 0;
};

} // namespace korva::forms::test
