/*
 * Has the PostgreSQL server read one SQL text, sends it bound values and hands its rows back as
 * QVariants. The constructor asks the server to describe the text; when that fails and the text
 * holds a '$', the error waits in m_undecided until bind() tries again with what the values tell.
 * step() then sends text, types and values together, keeps the whole result in m_result and walks
 * it with m_row, from which value() converts one cell. To run again with new values, reset() must
 * come before step(), because bind() leaves an old result in place.
 */
#include "db/PgStatement.h"

#include "db/DayNumber.h"

#include "db/ErrorText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>
#include <libpq-fe.h>

namespace korva::db {

namespace {

// PostgreSQL type numbers (pg_type.oid) the layer tells apart.
enum : Oid
{
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700,
};

// Compares the first word of the SQL with words, a list that must end with nullptr. White space
// and opening parentheses are skipped, so "(select 1)" gives SELECT; a text that starts with a
// comment gives no word and so false.
bool startsWithWord(const QString &sql, const char *const *words)
{
    static const QRegularExpression first(QStringLiteral("^[\\s(]*([A-Za-z]+)"));
    const QString word = first.match(sql).captured(1).toUpper();
    for (const char *const *w = words; *w; ++w) {
        if (word == QLatin1String(*w))
            return true;
    }
    return false;
}

QString declaredTypeOf(Oid type)
{
    switch (type) {
    case kBool:
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QStringLiteral("NUMBER");
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return QStringLiteral("DATE");
    case kText:
    case kBpchar:
    case kVarchar:
        return QStringLiteral("VARCHAR2");
    case kBytea:
        return QStringLiteral("BLOB");
    default:
        return QString();
    }
}

// Tries a whole number first, so that 64-bit integers keep all their digits: "42" gives the qint64
// 42 and "42.0" the double 42. "9223372036854775808" is one too large for qint64 and falls through
// to a double. Text that gives no finite number throws.
QVariant numberOf(const char *text, int length)
{
    const QByteArray value(text, length);
    if (!value.contains('.') && !value.contains('e') && !value.contains('E')) {
        bool ok = false;
        const qint64 whole = value.toLongLong(&ok);
        if (ok)
            return whole;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw DbError(ErrorServer, QStringLiteral("ORA-01426: numeric overflow"));
    return number;
}

// The digits of text[from, from + count) as a number, or -1.
int digits(const char *text, int from, int count)
{
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

QVariant dateTimeOf(const char *text, int length)
{
    // The server's ISO text of a date or a timestamp(0), "YYYY-MM-DD[ HH:MM:SS]",
    // read digit by digit: a report reads tens of thousands of them.
    if ((length == 10 || length == 19) && text[4] == '-' && text[7] == '-') {
        const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
        int hour = 0, minute = 0, second = 0;
        if (length == 19 && text[10] == ' ' && text[13] == ':' && text[16] == ':') {
            hour = digits(text, 11, 2);
            minute = digits(text, 14, 2);
            second = digits(text, 17, 2);
        } else if (length == 19) {
            // An hour of -1 fails the range check below, which sends a 19-character text with
            // other separators on to the slower parsing.
            hour = -1;
        }
        // The -1 that digits() returns for a non-digit fails these ranges too. The month is tested
        // before the day, so daysInMonth() gets a month from 1 to 12.
        if (year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) &&
            hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60)
            return dateTimeFromDayNumber(
                dayNumberFromCivil(year, month, day, hour, minute, second));
    }
    QString value = QString::fromLatin1(text, length);
    if (value.endsWith(QLatin1String(" BC")) || value.startsWith(u'-'))
        throw DbError(ErrorServer, QStringLiteral("ORA-01841: (full) year must be between -4713"
                                                  " and +9999, and not be 0"));
    // The search starts after the date. "2024-05-01 10:00:00+02" is cut at index 19, which leaves
    // 10:00:00 as the server wrote it: the offset is dropped, not applied.
    const qsizetype zone = value.indexOf(u'+', 10);
    if (zone > 0)
        value.truncate(zone);
    // The patterns go from the fullest to the barest: with milliseconds, then the first 19
    // characters without a fraction, then the first 10 as a date at midnight. A text such as
    // "infinity" fits none of them and ends in ORA-01841.
    QDateTime parsed = QDateTime::fromString(value, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!parsed.isValid())
        parsed = QDateTime::fromString(value.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDateTime(QDate::fromString(value.left(10), Qt::ISODate), QTime(0, 0));
    if (!parsed.isValid())
        throw DbError(ErrorServer, QStringLiteral("ORA-01841: (full) year must be between -4713"
                                                  " and +9999, and not be 0"));
    return parsed;
}

bool isDateType(Oid type)
{
    return type == kTimestamp || type == kTimestampTz || type == kDate;
}

} // namespace

PgStatement::WireValue PgStatement::wireValue(const QVariant &value)
{
    WireValue wire;
    if (!value.isValid() || value.isNull())
        return wire;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        wire.bytes =
            value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        break;
    case QMetaType::QDate:
        wire.bytes = value.toDate().toString(Qt::ISODate).toLatin1();
        break;
    case QMetaType::Bool:
        wire.bytes = value.toBool() ? "1" : "0";
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough for a double to be read back unchanged; 0.1 travels as
        // "0.10000000000000001".
        wire.bytes = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QByteArray:
        wire.bytes = value.toByteArray();
        // step() turns this flag into libpq's format 1, so the bytes go as they are, with their
        // length and without escaping.
        wire.binary = true;
        break;
    default:
        wire.bytes = value.toString().toUtf8();
    }
    // Oracle has no empty text: '' is NULL.
    wire.null = wire.bytes.isEmpty();
    return wire;
}

// While the server's refusal is still pending there is no description to answer from, so callers
// get that refusal instead of an empty answer.
void PgStatement::requireDescribed() const
{
    if (m_undecided)
        throw *m_undecided;
}

// Drops the rows but keeps the description and the bound values, so the next step() runs the
// statement again with the same values unless bind() changes them.
void PgStatement::reset()
{
    m_result.reset();
    m_row = -1;
}

int PgStatement::columnCount() const
{
    requireDescribed();
    return m_description ? PQnfields(m_description.get()) : 0;
}

// Unlike columnCount(), this does not check for a pending refusal: ask for the count first and
// stay below it.
QString PgStatement::columnName(int column) const
{
    return QString::fromUtf8(PQfname(m_description.get(), column));
}

QString PgStatement::declaredType(int column) const
{
    return declaredTypeOf(PQftype(m_description.get(), column));
}

PgStatement::PgStatement(PgEngine::Connection &connection, const QString &sql)
    : m_connection(connection), m_sql(sql.toUtf8())
{
    static const char *const readWords[] = {"SELECT", "WITH", "VALUES", "TABLE", "SHOW", nullptr};
    m_readOnly = startsWithWord(sql, readWords);
    try {
        pgStatementLevel(m_connection.get(), [&] { describe(); });
    } catch (const DbError &e) {
        // "$1 + 0.5" reads as a number until $1 is bound as a date.
        if (!m_sql.contains('$'))
            throw;
        // Any '$' in the text leads here, even one inside a literal. Such an error is then thrown
        // by bind(), which describes the statement again.
        m_undecided = e;
    }
}

// Lets the server read the statement and the types of its parameters. A
// parameter whose type nothing decides ("$1 IS NULL") is text.
void PgStatement::describe()
{
    static const QRegularExpression undecided(
        QStringLiteral("could not determine data type of parameter \\$(\\d+)"));
    PGconn *conn = m_connection.get();
    // Each round starts from the types known so far and adds one: SQLSTATE 42P18 names a parameter
    // without a type, which is declared text before the next try. If $2 is the first one named,
    // the list grows from empty to {0, kText}, where 0 still leaves $1 to the server.
    m_paramTypes = m_requestedTypes;
    for (;;) {
        const PgResult prepared(PQprepare(
            conn, "", m_sql.constData(), int(m_paramTypes.size()),
            m_paramTypes.empty() ? nullptr : reinterpret_cast<const Oid *>(m_paramTypes.data())));
        if (prepared && PQresultStatus(prepared.get()) == PGRES_COMMAND_OK)
            break;
        const char *state =
            prepared ? PQresultErrorField(prepared.get(), PG_DIAG_SQLSTATE) : nullptr;
        const QRegularExpressionMatch match = undecided.match(pgResultMessage(prepared.get()));
        if (!state || qstrcmp(state, "42P18") != 0 || !match.hasMatch())
            throwPgError(prepared.get(), conn);
        // A parameter that already has a type must not be named again. Throwing in that case is
        // what ends the loop, since each further round has to fill an empty place.
        const size_t index = match.captured(1).toUInt();
        if (index == 0 || index > 65535 ||
            (index <= m_paramTypes.size() && m_paramTypes[index - 1]))
            throwPgError(prepared.get(), conn);
        if (m_paramTypes.size() < index)
            m_paramTypes.resize(index, 0);
        m_paramTypes[index - 1] = kText;
    }
    // The empty name is the connection's unnamed statement, which the next unnamed prepare
    // replaces, so it is described at once.
    m_description.reset(PQdescribePrepared(conn, ""));
    if (!m_description || PQresultStatus(m_description.get()) != PGRES_COMMAND_OK)
        throwPgError(m_description.get(), conn);
    const int count = PQnparams(m_description.get());
    m_paramTypes.assign(size_t(count), 0);
    // Resizing keeps the requests made by bind(), while the values below are all set back to NULL;
    // bind() has to put its own back afterwards.
    m_requestedTypes.resize(size_t(count), 0);
    for (int i = 0; i < count; ++i)
        m_paramTypes[size_t(i)] = PQparamtype(m_description.get(), i);
    m_values.assign(size_t(count), WireValue());
}

void PgStatement::bind(const QStringList &paramNames, const Params &params)
{
    // A bound date stays a date ("$1 + 0.5" is a date, not a number): a
    // parameter the server took for something else is declared a date.
    bool redescribe = m_undecided.has_value();
    // Without a description the number of parameters is unknown, so it is taken from the names
    // until describe() counts them.
    if (m_undecided) {
        m_values.resize(size_t(paramNames.size()));
        m_paramTypes.resize(size_t(paramNames.size()), 0);
        m_requestedTypes.resize(size_t(paramNames.size()), 0);
    }
    const size_t count = m_values.size();
    for (size_t i = 0; i < count; ++i) {
        // The keys of params must be in upper case, as the name is looked up that way.
        const QString name =
            int(i) < paramNames.size() ? paramNames.at(int(i)).toUpper() : QString();
        const QVariant value = params.value(name);
        const int type = value.typeId();
        if ((type == QMetaType::QDateTime || type == QMetaType::QDate) &&
            !isDateType(m_paramTypes[i])) {
            // The request outlives this call: after describe() the parameter counts as a date, so
            // binding another date needs no further round trip, and later values of other types
            // are sent as a timestamp too.
            m_requestedTypes[i] = kTimestamp;
            redescribe = true;
        }
        m_values[i] = wireValue(value);
    }
    if (redescribe) {
        // describe() clears m_values, so the new values are set aside and then fitted to the
        // number of parameters the server found.
        std::vector<WireValue> values = std::move(m_values);
        m_undecided.reset();
        pgStatementLevel(m_connection.get(), [&] { describe(); });
        values.resize(m_values.size());
        m_values = std::move(values);
    }
}

bool PgStatement::step()
{
    requireDescribed();
    if (!m_result) {
        PGconn *conn = m_connection.get();
        const int count = int(m_values.size());
        // A pointer left null is how libpq is told of an SQL NULL. The others point into m_values,
        // which must not change until the call returns.
        std::vector<const char *> values(size_t(count), nullptr);
        std::vector<int> lengths(size_t(count), 0);
        std::vector<int> formats(size_t(count), 0);
        for (int i = 0; i < count; ++i) {
            const WireValue &v = m_values[size_t(i)];
            if (v.null)
                continue;
            values[size_t(i)] = v.bytes.constData();
            lengths[size_t(i)] = int(v.bytes.size());
            formats[size_t(i)] = v.binary ? 1 : 0;
        }
        // The text is sent again with its types instead of running the prepared statement, so
        // another statement prepared in between does no harm. The final 0 asks for the results as
        // text, which value() relies on.
        pgStatementLevel(conn, [&] {
            PgResult result(
                PQexecParams(conn, m_sql.constData(), count,
                             count ? reinterpret_cast<const Oid *>(m_paramTypes.data()) : nullptr,
                             values.data(), lengths.data(), formats.data(), 0));
            const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
            if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                // m_result is still empty here, so a step() after a failure runs the statement
                // again.
                try {
                    throwPgError(result.get(), conn);
                } catch (const DbError &e) {
                    m_connection.lastError = e.message();
                    throw;
                }
            }
            m_result = std::move(result);
        });
        // The server reports a row count for a SELECT as well, so a read-only statement is set to
        // 0 changes explicitly.
        const char *tuples = PQcmdTuples(m_result.get());
        m_changes = m_readOnly || !tuples || !*tuples ? 0 : QByteArray(tuples).toInt();
        m_row = -1;
    }
    // With two rows m_row goes 0, 1, 2 and the calls return true, true, false. Further calls stay
    // false, and value() is null, until reset().
    ++m_row;
    return m_row < PQntuples(m_result.get());
}

QVariant PgStatement::value(int column) const
{
    const PGresult *result = m_result.get();
    if (!result || m_row < 0 || m_row >= PQntuples(result) || PQgetisnull(result, m_row, column))
        return QVariant();
    const char *text = PQgetvalue(result, m_row, column);
    const int length = PQgetlength(result, m_row, column);
    switch (PQftype(result, column)) {
    case kBool:
        return qint64(text[0] == 't' ? 1 : 0);
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return numberOf(text, length);
    case kDate:
    case kTimestamp:
    case kTimestampTz:
        return dateTimeOf(text, length);
    // libpq allocates the decoded bytes, so they are copied into the QByteArray and then released
    // with PQfreemem().
    case kBytea: {
        size_t size = 0;
        unsigned char *bytes =
            PQunescapeBytea(reinterpret_cast<const unsigned char *>(text), &size);
        const QByteArray value(reinterpret_cast<const char *>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return value;
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

} // namespace korva::db
