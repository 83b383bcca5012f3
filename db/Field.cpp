/*
 * Reads, converts and edits one column of a query's current row. A field holds no data of its own
 * but the display settings: it goes through the query's private state with its index at every
 * read, so it follows the query from row to row. value() is the base of the typed readers, and
 * asFloat() looks at the stored cell before it. setValue() writes to the edit row only, and needs
 * the query to be in edit state first.
 */
#include "db/Field.h"

#include "db/DayNumber.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/FormatSettings.h"
#include "db/QueryPrivate.h"

#include <cmath>

namespace korva::db {

namespace {

// Unknown shares Float's result here, but dataType() handles Unknown before calling, so a column
// without a known kind is reported as String.
FieldType fieldType(ResultColumns::Kind kind)
{
    switch (kind) {
    case ResultColumns::Kind::Integer:
        return FieldType::Integer;
    case ResultColumns::Kind::String:
        return FieldType::String;
    case ResultColumns::Kind::Blob:
        return FieldType::Blob;
    case ResultColumns::Kind::DateTime:
        return FieldType::DateTime;
    case ResultColumns::Kind::Float:
    case ResultColumns::Kind::Unknown:
        break;
    }
    return FieldType::Float;
}

} // namespace

Field::Field(Query *query, int index) : m_query(query), m_index(index) {}

QString Field::name() const
{
    return m_query->d->columns->names.at(m_index);
}

FieldType Field::dataType() const
{
    const ResultColumns::Kind kind = m_query->d->kinds.at(m_index);
    // A column that has shown only nulls so far reads as text.
    return kind == ResultColumns::Kind::Unknown ? FieldType::String : fieldType(kind);
}

QString Field::displayName() const
{
    // An empty override counts as none, so setDisplayName() with an empty string brings the
    // column's own name back.
    return m_displayName.isEmpty() ? name() : m_displayName;
}

void Field::setDisplayName(const QString &name)
{
    m_displayName = name;
}

int Field::index() const
{
    return m_index;
}

QVariant Field::value() const
{
    const Query::Private &d = *m_query->d;
    return d.cell(d.current, m_index);
}

bool Field::isNull() const
{
    const QVariant v = value();
    // A QVariant can have a type and still be null, so validity alone does not settle it.
    return !v.isValid() || v.isNull();
}

QString Field::asString() const
{
    const QVariant v = value();
    if (!v.isValid() || v.isNull())
        return QString();
    const FormatSettings &format = FormatSettings::current();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        QString text = dt.date().toString(format.shortDateFormat);
        // Midnight stands for a date without a time: with the default formats, 5 March 2024 0:00
        // gives "05/03/2024" and 14:30 gives "05/03/2024 14:30:00".
        if (dt.time() != QTime(0, 0))
            text += QLatin1Char(' ') + dt.time().toString(format.longTimeFormat);
        return text;
    }
    case QMetaType::Double: {
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0,3". No
        // thousands separator is put in, and from 1e15 on the 'g' format turns to an exponent.
        QString text = QString::number(v.toDouble(), 'g', 15);
        text.replace(QLatin1Char('.'), format.decimalSeparator);
        return text;
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(v.toByteArray());
    default:
        return v.toString();
    }
}

double Field::asFloat() const
{
    const Query::Private &d = *m_query->d;
    const QVariant &stored = d.storedCell(d.current, m_index);
    // Looking at the stored cell first spares a date kept as a day number the way to a QDateTime
    // and back.
    if (stored.typeId() == QMetaType::Double)
        return stored.toDouble(); // a number, or a date's day number
    const QVariant v = value();
    if (v.typeId() == QMetaType::QDateTime)
        return dayNumberFromDateTime(v.toDateTime());
    if (v.typeId() == QMetaType::QString) {
        QString text = v.toString().trimmed();
        text.replace(FormatSettings::current().decimalSeparator, QLatin1Char('.'));
        return text.toDouble();
    }
    return v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (v.typeId() == QMetaType::Double)
        return qint64(std::llround(v.toDouble()));
    // Goes through asFloat() for its decimal separator, so "2,5" gives 3 as the number 2.5 does.
    if (v.typeId() == QMetaType::QString)
        return qint64(std::llround(asFloat()));
    return v.toLongLong();
}

QDateTime Field::asDateTime() const
{
    const QVariant v = value();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::Double:
    case QMetaType::LongLong:
        return dateTimeFromDayNumber(v.toDouble());
    case QMetaType::QString:
        // Text must be in ISO form, such as "2024-03-05", not in the short date format asString()
        // writes; other text gives an invalid date-time.
        return QDateTime::fromString(v.toString(), Qt::ISODate);
    default:
        return QDateTime();
    }
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    // UTF-8 here matches asString(), which decodes bytes as UTF-8.
    if (v.typeId() == QMetaType::QString)
        return v.toString().toUtf8();
    return v.toByteArray();
}

void Field::setValue(const QVariant &value)
{
    Query::Private &d = *m_query->d;
    if (!d.editing)
        throw DbError(ErrorUsage, QStringLiteral("Dataset not in edit or insert mode"));
    // An empty string counts as null, as in Oracle, whatever the column's kind. stored then stays
    // an invalid QVariant, which isNull() recognises.
    const bool null = !value.isValid() || value.isNull() ||
                      (value.typeId() == QMetaType::QString && value.toString().isEmpty());
    QVariant stored;
    if (!null) {
        // Converts to the column's kind, so that the typed readers meet the type they expect: the
        // text "12" set on an Integer column is stored as the number 12.
        switch (d.kinds.at(m_index)) {
        case ResultColumns::Kind::Integer:
            stored = value.toLongLong();
            break;
        case ResultColumns::Kind::Float:
            stored = value.toDouble();
            break;
        case ResultColumns::Kind::String:
            stored = value.toString();
            break;
        case ResultColumns::Kind::Blob:
            stored = value.toByteArray();
            break;
        case ResultColumns::Kind::DateTime:
            // A plain date becomes a date-time at the start of its day, keeping one type for the
            // column.
            stored = value.typeId() == QMetaType::QDate ? value.toDate().startOfDay()
                                                        : value.toDateTime();
            break;
        case ResultColumns::Kind::Unknown:
            stored = value;
            break;
        }
    }
    d.editRow[m_index] = stored;
}

} // namespace korva::db
