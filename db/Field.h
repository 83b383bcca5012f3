#pragma once

#include "db/DbExport.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace korva::db {

enum class FieldType
{
    Float,
    Integer,
    String,
    DateTime,
    Blob
};

class Query;

// One column of an open query, read at the query's current row. Owned by the
// query; valid while it is open. Reads of a null value give 0, "" or an
// invalid date-time.
class KORVA_DB_EXPORT Field
{
public:
    QString name() const;
    FieldType dataType() const;
    QString displayName() const;
    void setDisplayName(const QString &name);
    // Display format for numbers (FormatFloat syntax, e.g. "0.000"); empty
    // by default. Kept while the query stays open; what shows the field
    // applies it.
    QString displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format) { m_displayFormat = format; }
    int index() const;

    bool isNull() const;
    QString asString() const; // dates as dd/mm/yyyy, date-times with " hh:mm:ss" when not midnight
    double asFloat() const;
    qint64 asInteger() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    QVariant value() const; // null: invalid QVariant; dates: QDateTime

    // Edits the current row in the client-side cache (the query must be in
    // edit state, see Query::edit); never written to the database.
    void setValue(const QVariant &value);

private:
    friend class Query;
    Field(Query *query, int index);
    Query *m_query;
    int m_index;
    QString m_displayName;
    QString m_displayFormat;
};

} // namespace korva::db
