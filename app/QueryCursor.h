#pragma once

#include "report/TableCursor.h"

namespace korva::db {
class Query;
}

namespace korva::app {

// The report engine's and the spreadsheet writer's view of an open query:
// navigation and values of the query's current row (dates as QDateTime,
// floats as double), and its columns as the spreadsheet writer types them:
// floats as Float, integers as Integer32, dates as DateTime, texts and bytes
// as Other with the field's string value as their text. The query is not
// owned and must stay open while the cursor is used.
class QueryCursor : public report::TableCursor
{
public:
    explicit QueryCursor(db::Query &query);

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

    db::Query &query() const { return m_query; }

private:
    db::Query &m_query;
};

} // namespace korva::app
