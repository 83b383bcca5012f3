/*
 * Adapts a query to the cursor interface by forwarding each call to it, with no state beyond the
 * reference. Moving the cursor therefore moves the query itself, and others that use the same
 * query see the new row.
 */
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
    // An unknown name gives -1, which value() answers with a null variant and isDateTimeField()
    // with false, so a missing column needs no check before those calls.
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

int QueryCursor::fieldCount() const
{
    return m_query.fieldCount();
}

QString QueryCursor::displayName(int field) const
{
    // No range check is made here, unlike in value(): the index must be from 0 to fieldCount() -
    // 1.
    return m_query.field(field).displayName();
}

report::FieldKind QueryCursor::fieldKind(int field) const
{
    switch (m_query.field(field).dataType()) {
    case db::FieldType::Float:
        return report::FieldKind::Float;
    case db::FieldType::Integer:
        return report::FieldKind::Integer32;
    case db::FieldType::DateTime:
        return report::FieldKind::DateTime;
    case db::FieldType::String:
    // Texts and bytes leave the switch and end as Other.
    case db::FieldType::Blob:
        break;
    }
    return report::FieldKind::Other;
}

QString QueryCursor::text(int field) const
{
    return m_query.field(field).asString();
}

int QueryCursor::rowCount() const
{
    return m_query.recordCount();
}

} // namespace korva::app
