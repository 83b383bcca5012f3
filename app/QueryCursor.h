#pragma once

#include "report/DataCursor.h"

namespace korva::db {
class Query;
}

namespace korva::app {

// The report engine's view of an open query: navigation and values of the
// query's current row (dates as QDateTime, floats as double). The query is
// not owned and must stay open while the cursor is used.
class QueryCursor : public report::DataCursor
{
public:
    explicit QueryCursor(db::Query &query);

    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString &name) const override;
    QVariant value(int field) const override;
    bool isDateTimeField(int field) const override;

    db::Query &query() const { return m_query; }

private:
    db::Query &m_query;
};

} // namespace korva::app
