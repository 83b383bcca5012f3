#pragma once

// Internal to the data-access layer: names and value kinds of the columns of
// a prepared row-returning statement.

#include "db/SessionPrivate.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace korva::db {

class Statement;
struct SelectShape;

struct ResultColumns
{
    enum class Kind
    {
        Unknown,
        Integer,
        Float,
        String,
        Blob,
        DateTime
    };

    QStringList names; // quoted aliases as written, other names upper-cased
    QList<Kind> kinds; // Unknown: decided by the first non-null value

    // Describes the statement (cached per SQLite text in the session). A
    // column is a date when its declared type says so, also through views and
    // derived tables, or when its expression yields a date (SYSDATE, TO_DATE,
    // TRUNC, MAX/MIN/NVL/DECODE/CASE over dates, date arithmetic).
    static std::shared_ptr<const ResultColumns>
    describe(SessionPrivate &session, Statement &statement, const QString &sqliteSql);
    static std::shared_ptr<const ResultColumns>
    describeStarOfDerived(SessionPrivate &session, const SelectShape &shape, int count);
    static Kind kindOfDeclaredType(const QString &declaredType);
    static Kind kindOfValue(const QVariant &raw);

    // A raw engine value as the column's kind gives it: dates as QDateTime,
    // floats as double, integers as qint64, texts, bytes; null as invalid.
    // Throws DbError (ORA-01841) for a date outside the years 1 to 9999.
    static QVariant convert(Kind kind, const QVariant &raw);
    QVariant convert(int column, const QVariant &raw) const;

    // What a query's row cache keeps of a raw value: convert()'s result,
    // except that a date read as a number stays its day number (a double)
    // until someone reads it through readable(), so fetching does no
    // calendar or time-zone work.
    static QVariant stored(Kind kind, const QVariant &raw);
    // A cached value as convert() would have given it.
    static QVariant readable(Kind kind, const QVariant &stored);
};

} // namespace korva::db
