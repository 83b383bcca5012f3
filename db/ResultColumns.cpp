/*
 * Works out the name and value kind of each column of a prepared SELECT and turns raw SQLite
 * values into the types readers get. describe() combines the engine's declared types, the parsed
 * select list and date inference, and keeps the outcome in the session's columnsCache under the
 * SQL text. Values then go through convert() in one step, or through stored() and later
 * readable(), which puts off building a QDateTime until the cell is read.
 */
#include "db/ResultColumns.h"

#include "db/DateInference.h"
#include "db/DayNumber.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/SelectParser.h"
#include "db/Statement.h"

#include <QSet>

namespace korva::db {

namespace {

using Kind = ResultColumns::Kind;

} // namespace

// Matches by substring and the first hit wins. VARCHAR2(30) is a String whatever its length, and
// NUMBER(10) contains no INT, so it reaches the NUM test and becomes a Float even without a scale.
Kind ResultColumns::kindOfDeclaredType(const QString &declaredType)
{
    const QString type = declaredType.toUpper();
    if (type.isEmpty())
        return Kind::Unknown;
    if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIMESTAMP")))
        return Kind::DateTime;
    if (type.contains(QLatin1String("INT")))
        return Kind::Integer;
    if (type.contains(QLatin1String("CHAR")) || type.contains(QLatin1String("CLOB")) ||
        type.contains(QLatin1String("TEXT")))
        return Kind::String;
    if (type.contains(QLatin1String("BLOB")) || type.contains(QLatin1String("RAW")))
        return Kind::Blob;
    if (type.contains(QLatin1String("NUM")) || type.contains(QLatin1String("DEC")) ||
        type.contains(QLatin1String("REAL")) || type.contains(QLatin1String("FLOA")) ||
        type.contains(QLatin1String("DOUB")))
        return Kind::Float;
    return Kind::Unknown;
}

// An integer counts as Float because one value says nothing about later rows: an untyped column
// may hold 1 and then 1.5. This agrees with convert(), which gives the numbers of an Unknown
// column as double.
Kind ResultColumns::kindOfValue(const QVariant &raw)
{
    switch (raw.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return Kind::Float;
    case QMetaType::QString:
        return Kind::String;
    case QMetaType::QByteArray:
        return Kind::Blob;
    default:
        return Kind::Unknown;
    }
}

namespace {
constexpr double kFirstDay = -693593; // 0001-01-01 as a day number
// The end is exclusive so that times on the last day fit: 2958465.75, 18:00 on 9999-12-31, is in
// range, 2958466 is not.
constexpr double kEndDay = 2958466;   // 10000-01-01
} // namespace

QVariant ResultColumns::convert(Kind kind, const QVariant &raw)
{
    if (!raw.isValid() || raw.isNull())
        return QVariant();
    const bool numeric = raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double;
    switch (kind) {
    case Kind::DateTime:
        if (numeric) {
            // Oracle's dates run from the year 1 to the year 9999.
            const double day = raw.toDouble();
            // Written as a negated range test so that NaN, for which both comparisons are false,
            // is rejected too.
            if (!(day >= kFirstDay && day < kEndDay))
                throw DbError(ErrorUsage, QStringLiteral("ORA-01841: (full) year must be between"
                                                         " -4713 and +9999, and not be 0"));
            return dateTimeFromDayNumber(day);
        }
        if (raw.typeId() == QMetaType::QString) {
            const QDateTime parsed = QDateTime::fromString(raw.toString(), Qt::ISODate);
            if (parsed.isValid())
                return parsed;
        }
        return raw;
    case Kind::Integer:
        if (raw.typeId() == QMetaType::QString) {
            bool ok = false;
            // The whole text must be an integer: "42" becomes 42, while "4.5" stays a string and
            // keeps its fraction.
            const qint64 v = raw.toString().toLongLong(&ok);
            return ok ? QVariant(v) : raw;
        }
        return raw;
    case Kind::Float:
    case Kind::Unknown:
        if (numeric)
            return raw.toDouble();
        if (kind == Kind::Float && raw.typeId() == QMetaType::QString) {
            bool ok = false;
            const double v = raw.toString().toDouble(&ok);
            return ok ? QVariant(v) : raw;
        }
        return raw;
    case Kind::String:
        // Fifteen significant digits hide binary rounding: the sum 0.1 + 0.2 gives "0.3", not
        // "0.30000000000000004".
        if (raw.typeId() == QMetaType::Double)
            return QString::number(raw.toDouble(), 'g', 15);
        if (raw.typeId() == QMetaType::LongLong)
            return QString::number(raw.toLongLong());
        return raw;
    case Kind::Blob:
        return raw.typeId() == QMetaType::QString ? QVariant(raw.toString().toUtf8()) : raw;
    }
    return raw;
}

QVariant ResultColumns::stored(Kind kind, const QVariant &raw)
{
    if (kind == Kind::DateTime &&
        (raw.typeId() == QMetaType::LongLong || raw.typeId() == QMetaType::Double)) {
        const double day = raw.toDouble();
        if (day >= kFirstDay && day < kEndDay)
            return day;
    }
    return convert(kind, raw); // throws for a date out of range
}

QVariant ResultColumns::readable(Kind kind, const QVariant &stored)
{
    // In a DateTime column a double can only be a day number left by stored(), which widens
    // integer days to double for this test. Dates parsed from text are QDateTime already and pass
    // through.
    if (kind == Kind::DateTime && stored.typeId() == QMetaType::Double)
        return dateTimeFromDayNumber(stored.toDouble());
    return stored;
}

QVariant ResultColumns::convert(int column, const QVariant &raw) const
{
    return convert(kinds.value(column, Kind::Unknown), raw);
}

// "SELECT * FROM (derived table) ...": the columns are those of the derived
// table, with its names as written and its kinds (the engine forgets both).
// Null for any other statement, or when the derived table cannot be described.
std::shared_ptr<const ResultColumns>
ResultColumns::describeStarOfDerived(SessionPrivate &session, const SelectShape &shape, int count)
{
    // Only a single bare * qualifies, so that column i of the result is column i of the derived
    // table; "t.*" and longer lists are turned down.
    if (shape.items.size() != 1 || !shape.items.first().isStar ||
        shape.items.first().expression.trimmed() != QLatin1String("*"))
        return nullptr;
    const QList<SqlSource> sources = parseSources(shape.sources);
    if (sources.size() != 1 || sources.first().subquery.trimmed().isEmpty())
        return nullptr;
    const QString inner = sources.first().subquery;
    try {
        // The inner query becomes a statement of its own, used for its description and not stepped
        // here. describe() comes back to this method for the inner text, so nested derived tables
        // are resolved from the inside out.
        Statement statement(session, inner);
        auto columns = describe(session, statement, inner);
        if (columns->names.size() != count)
            return nullptr;
        return columns;
    } catch (const DbError &) {
        return nullptr;
    }
}

std::shared_ptr<const ResultColumns>
ResultColumns::describe(SessionPrivate &session, Statement &statement, const QString &sqliteSql)
{
    const auto cached = session.columnsCache.constFind(sqliteSql);
    if (cached != session.columnsCache.constEnd())
        return *cached;

    auto result = std::make_shared<ResultColumns>();
    const int count = statement.columnCount();
    const SelectShape shape = parseSelect(sqliteSql);
    QSet<QString> quotedAliases;
    bool hasStar = false;
    for (const SelectItem &item : shape.items) {
        if (item.aliasQuoted)
            quotedAliases.insert(item.alias);
        hasStar = hasStar || item.isStar;
    }
    // Select items may be indexed by column number only when they correspond one to one, and a
    // star can stand for several columns. The items.at(i) in the loop below depends on this.
    const bool itemsMatch = shape.valid && !hasStar && shape.items.size() == count;
    const std::shared_ptr<const ResultColumns> derived =
        shape.valid ? describeStarOfDerived(session, shape, count) : nullptr;
    const DateInference inference(session, shape.sources);
    for (int i = 0; i < count; ++i) {
        const QString name = statement.columnName(i);
        const QString declared = statement.declaredType(i);
        Kind kind = kindOfDeclaredType(declared);
        if (derived) {
            result->names.append(derived->names.at(i));
            // A type the engine declares for the outer statement wins; the derived kind only fills
            // the gap.
            if (declared.isEmpty())
                kind = derived->kinds.at(i);
        } else {
            // On the server a quoted alias without lower-case letters ("TOTAL")
            // is written in lower case (see the query translator).
            const bool keepCase =
                quotedAliases.contains(name) && !(session.server && name == name.toLower());
            result->names.append(keepCase ? name : name.toUpper());
        }
        if (declared.isEmpty() && itemsMatch && inference.isDate(shape.items.at(i).expression))
            kind = Kind::DateTime;
        result->kinds.append(kind);
    }
    // The whole cache is emptied once it holds more than 256 entries. Descriptions in use
    // elsewhere survive through their shared_ptr.
    if (session.columnsCache.size() > 256)
        session.columnsCache.clear();
    session.columnsCache.insert(sqliteSql, result);
    return result;
}

} // namespace korva::db
