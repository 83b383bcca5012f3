#include "db/oracle/DateFunctions.h"

#include "db/oracle/DateFormat.h"
#include "db/oracle/FunctionValues.h"
#include "db/oracle/OracleValue.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <memory>
#include <sqlite3.h>

namespace korva::db::oracle::functions {

namespace {

// A date computed from a valid one; NaN when it left the years Oracle knows.
double inDateRange(double day)
{
    if (std::isnan(day))
        throw FunctionError{
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0")};
    return day;
}

// The format argument of TO_CHAR / TO_DATE, read once. When the argument is
// the same for every row (a literal or a bound value), SQLite keeps it with
// the statement, so each format is parsed once per statement.
struct FormatArgument
{
    explicit FormatArgument(const QString &format)
        : text(format), number(value::isNumberFormat(format)),
          validNumber(number && value::isValidNumberFormat(format)), date(format)
    {}
    QString text;
    bool number;
    bool validNumber;
    DateFormat date;
    // Number format: texts of the numbers formatted so far (a report formats
    // the same codes and amounts over and over); a text that prints as NULL
    // is kept empty but not null.
    mutable QHash<double, QByteArray> numbers;
};

class CachedFormat
{
public:
    // The format at argv[index]; format() is null when it is NULL or ''.
    CachedFormat(sqlite3_context *ctx, int argc, sqlite3_value **argv, int index)
        : m_ctx(ctx), m_index(index)
    {
        if (argc <= index)
            return;
        m_format = static_cast<const FormatArgument *>(sqlite3_get_auxdata(ctx, index));
        if (m_format)
            return;
        const Text format = text(argv[index]);
        if (!format)
            return;
        m_fresh = std::make_unique<FormatArgument>(*format);
        m_format = m_fresh.get();
    }
    ~CachedFormat()
    {
        // SQLite may free it at once: nothing uses it after this point.
        if (m_fresh)
            sqlite3_set_auxdata(m_ctx, m_index, m_fresh.release(),
                                [](void *p) { delete static_cast<FormatArgument *>(p); });
    }
    CachedFormat(const CachedFormat &) = delete;
    CachedFormat &operator=(const CachedFormat &) = delete;

    const FormatArgument *format() const { return m_format; }

private:
    sqlite3_context *m_ctx;
    int m_index;
    const FormatArgument *m_format = nullptr;
    std::unique_ptr<FormatArgument> m_fresh;
};

// Refuses a date format Oracle refuses.
void checkDateFormat(const DateFormat &format)
{
    if (format.isTooLong())
        throw FunctionError{
            QStringLiteral("ORA-01801: date format is too long for internal buffer")};
    if (!format.isValid())
        throw FunctionError{QStringLiteral("ORA-01821: date format not recognized")};
}

// The format a date read from text is assumed to have.
const DateFormat &defaultDateFormat()
{
    static const DateFormat format(QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
    return format;
}

[[noreturn]] void yearOutOfRange()
{
    throw FunctionError{
        QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0")};
}

void resultDate(sqlite3_context *ctx, double day, const DateFormat &format)
{
    DateFormat::Text out;
    if (!format.render(day, out))
        yearOutOfRange();
    if (out.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

} // namespace

void sysdate(sqlite3_context *ctx, int, sqlite3_value **)
{
    resultNumber(
        ctx, value::dayNumber(value::dateTimeOf(value::dayNumber(QDateTime::currentDateTime()))));
}

void trunc(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Number n = number(argv[0]);
    if (!n || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 2 && !isNumeric(argv[1])) {
        const Text format = text(argv[1]);
        if (format && !value::parseNumber(*format)) {
            const Number day = value::truncateDate(*n, *format);
            if (!day)
                throw FunctionError{QStringLiteral("ORA-01821: date format not recognized")};
            resultNumber(ctx, day);
            return;
        }
    }
    resultNumber(ctx, value::truncate(*n, digitsArg(argv, argc, 1)));
}

void round(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Number n = number(argv[0]);
    if (argc > 1 && isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultNumber(ctx, n ? Number(value::roundHalfAway(*n, digitsArg(argv, argc, 1))) : n);
}

void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // NULL, '' and an empty blob are no value; so is a NULL format.
    if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) {
        sqlite3_result_null(ctx);
        return;
    }
    const CachedFormat cached(ctx, argc, argv, 1);
    const FormatArgument *format = cached.format();
    if (!format) {
        resultText(ctx, text(argv[0]));
        return;
    }
    if (format->number) {
        if (!format->validNumber)
            throw FunctionError{QStringLiteral("ORA-01481: invalid number format model")};
        const Number value = number(argv[0]);
        if (!value) {
            sqlite3_result_null(ctx);
            return;
        }
        const double n = *value;
        QByteArray text = format->numbers.value(n); // null when not formatted yet
        if (text.isNull()) {
            if (format->numbers.size() >= 4096)
                format->numbers.clear();
            text = value::formatNumber(n, format->text).toUtf8();
            if (text.isNull())
                text = QByteArray("");
            format->numbers.insert(n, text);
        }
        if (text.isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        return;
    }
    checkDateFormat(format->date);
    double day = 0;
    if (isNumeric(argv[0])) {
        day = sqlite3_value_double(argv[0]);
    } else {
        QString error;
        const Number parsed = defaultDateFormat().parse(*text(argv[0]), &error);
        if (!parsed)
            throw FunctionError{error};
        day = *parsed;
    }
    resultDate(ctx, day, format->date);
}

void toDate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The third argument names the language of month names, and nothing else.
    if (argc > 2 && !isNull(argv[2])) {
        static const QRegularExpression setting(
            QStringLiteral("^\\s*NLS_DATE_LANGUAGE\\s*=\\s*('?)[A-Za-z_ ]+\\1\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        if (!setting.match(*text(argv[2])).hasMatch())
            throw FunctionError{
                QStringLiteral("ORA-12702: invalid NLS parameter string used in SQL function")};
    }
    const CachedFormat cached(ctx, argc, argv, 1);
    if (argc > 1 && !cached.format()) { // a NULL format gives no date
        sqlite3_result_null(ctx);
        return;
    }
    if (cached.format())
        checkDateFormat(cached.format()->date);
    const DateFormat &format = cached.format() ? cached.format()->date : defaultDateFormat();
    if (isNumeric(argv[0])) {
        // Already a date: Oracle reads it back through the format, which
        // drops what the format does not show (the time for 'DD/MM/YYYY').
        if (!cached.format()) {
            sqlite3_result_value(ctx, argv[0]);
            return;
        }
        DateFormat::Text shown;
        if (!format.render(sqlite3_value_double(argv[0]), shown))
            yearOutOfRange();
        QString error;
        const Number day = format.parse(QString::fromUtf8(shown.constData(), shown.size()), &error);
        if (!day)
            throw FunctionError{error};
        resultNumber(ctx, day);
        return;
    }
    const Text t = text(argv[0]);
    if (!t) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    const Number day = format.parse(*t, &error);
    if (!day)
        throw FunctionError{error};
    resultNumber(ctx, day);
}

void addMonths(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Number day = number(argv[0]);
    const Number months = number(argv[1]);
    if (!day || !months) {
        sqlite3_result_null(ctx);
        return;
    }
    resultNumber(ctx, inDateRange(value::addMonths(*day, int(clamped(*months, 120000)))));
}

void lastDay(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Number day = number(argv[0]);
    resultNumber(ctx, day ? Number(inDateRange(value::lastDay(*day))) : day);
}

void toNumber(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultNumber(ctx, number(argv[0]));
}

} // namespace korva::db::oracle::functions
