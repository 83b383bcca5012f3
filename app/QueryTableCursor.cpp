/*
 * Offers a query as a table cursor by way of an inner QueryCursor. Navigation, name lookup and
 * values go through that cursor, while column descriptions, texts and the row count are read
 * straight from its query. Both routes share one query and so the same current row.
 */
#include "app/QueryTableCursor.h"

#include "db/Query.h"

namespace korva::app {

QueryTableCursor::QueryTableCursor(db::Query &query) : m_cursor(query) {}

void QueryTableCursor::first()
{
    m_cursor.first();
}

void QueryTableCursor::next()
{
    m_cursor.next();
}

bool QueryTableCursor::eof() const
{
    return m_cursor.eof();
}

int QueryTableCursor::fieldIndex(const QString &name) const
{
    return m_cursor.fieldIndex(name);
}

QVariant QueryTableCursor::value(int field) const
{
    // The inner cursor checks the index, so -1 from fieldIndex() gives a null variant.
    return m_cursor.value(field);
}

bool QueryTableCursor::isDateTimeField(int field) const
{
    return m_cursor.isDateTimeField(field);
}

int QueryTableCursor::fieldCount() const
{
    return m_cursor.query().fieldCount();
}

QString QueryTableCursor::displayName(int field) const
{
    return m_cursor.query().field(field).displayName();
}

report::FieldKind QueryTableCursor::fieldKind(int field) const
{
    // Repeats the mapping of QueryCursor::fieldKind(), so a new field type has to be added in both
    // places.
    switch (m_cursor.query().field(field).dataType()) {
    case db::FieldType::Float:
        return report::FieldKind::Float;
    case db::FieldType::Integer:
        return report::FieldKind::Integer32;
    case db::FieldType::DateTime:
        return report::FieldKind::DateTime;
    case db::FieldType::String:
    case db::FieldType::Blob:
        break;
    }
    return report::FieldKind::Other;
}

QString QueryTableCursor::text(int field) const
{
    return m_cursor.query().field(field).asString();
}

int QueryTableCursor::rowCount() const
{
    return m_cursor.query().recordCount();
}

} // namespace korva::app
