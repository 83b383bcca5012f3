#pragma once

#include "app/QueryCursor.h"
#include "report/TableCursor.h"

namespace korva::app {

// An open query as the spreadsheet writer reads it: floats as Float,
// integers as Integer32, dates as DateTime, texts and bytes as Other with the
// field's string value as their text. The query is not owned and must stay
// open while the cursor is used.
class QueryTableCursor : public report::TableCursor
{
public:
    explicit QueryTableCursor(db::Query &query);

    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;
    bool isDateTimeField(int field) const override;

    int fieldCount() const override;
    QString displayName(int field) const override;
    report::FieldKind fieldKind(int field) const override;
    QString text(int field) const override;
    int rowCount() const override; // fetches every row of the query

private:
    QueryCursor m_cursor;
};

} // namespace korva::app
