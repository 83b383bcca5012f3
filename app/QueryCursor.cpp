#include "app/QueryCursor.h"

#include "db/Query.h"

namespace korva::app {

using db::Field;
using db::FieldType;
using db::Query;

QueryCursor::QueryCursor(Query &query) : m_query(query) {}

void QueryCursor::first()
{
    m_query.first();
}

void QueryCursor::next()
{
    m_query.next();
}

bool QueryCursor::eof() const
{
    return m_query.eof();
}

int QueryCursor::fieldIndex(const QString &name) const
{
    const Field *field = m_query.findField(name);
    return field ? field->index() : -1;
}

QVariant QueryCursor::value(int field) const
{
    if (field < 0 || field >= m_query.fieldCount())
        return QVariant();
    return m_query.field(field).value();
}

bool QueryCursor::isDateTimeField(int field) const
{
    if (field < 0 || field >= m_query.fieldCount())
        return false;
    return m_query.field(field).dataType() == FieldType::DateTime;
}

} // namespace korva::app
