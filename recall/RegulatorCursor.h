#pragma once

#include "report/TableCursor.h"

#include <QList>
#include <QString>
#include <vector>

namespace korva::recall {

// The regulator's file's view of the consignment rows: its fixed columns,
// in their order, with their Portuguese captions, over a cursor of the
// consignment statement (RecallStatements::Statement::Consignments). The
// source is not owned and must outlive the cursor.
class RegulatorCursor : public report::TableCursor
{
public:
    struct Column
    {
        QString caption;        // header of the file's column
        QString field;          // column of the consignment statement
        report::FieldKind kind; // Float for numbers, Date for the day, Other for texts
    };
    // The file's columns, in order.
    static const QList<Column> &columns();

    // Throws std::runtime_error when the source lacks a column.
    explicit RegulatorCursor(report::DataCursor &source);

    void first() override { m_source.first(); }
    void next() override { m_source.next(); }
    bool eof() const override { return m_source.eof(); }
    int fieldIndex(const QString &name) const override;
    // Numbers as double, the day as QDateTime at midnight, texts as QString.
    QVariant value(int field) const override;
    bool isDateTimeField(int field) const override;

    int fieldCount() const override { return int(columns().size()); }
    QString displayName(int field) const override { return columns().at(field).caption; }
    report::FieldKind fieldKind(int field) const override { return columns().at(field).kind; }
    // Numbers with a decimal point and no grouping (up to 3 decimals), the
    // day as yyyy-MM-dd, texts as they are; empty for null.
    QString text(int field) const override;

private:
    report::DataCursor &m_source;
    std::vector<int> m_sourceIndex;
};

} // namespace korva::recall
