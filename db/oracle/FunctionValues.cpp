/*
 * Turns SQLite argument values into optional texts or numbers and writes results back, so that the
 * function bodies share one notion of "no value". number() reads stored numbers directly and sends
 * other values through text() and a parser. Unparsable input leaves as a thrown FunctionError, so
 * these readers belong inside the guard that catches it.
 */
#include "db/oracle/FunctionValues.h"

#include "db/oracle/OracleValue.h"

#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace korva::db::oracle::functions {

[[noreturn]] void invalidNumber()
{
    throw FunctionError{QStringLiteral("ORA-01722: invalid number")};
}

// Looks at the storage type alone: the text '12' is not numeric here, though number() reads it as
// 12.
bool isNumeric(sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
}

// NULL and '' are both "no value" in Oracle.
bool isNull(sqlite3_value *v)
{
    const int type = sqlite3_value_type(v);
    return type == SQLITE_NULL ||
           (type != SQLITE_INTEGER && type != SQLITE_FLOAT && sqlite3_value_bytes(v) == 0);
}

// Oracle's text of a value; NULL and '' are both "no value".
Text text(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        return std::nullopt;
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return value::numberText(sqlite3_value_double(v));
    default: {
        // The text is fetched before the byte count, because sqlite3_value_text may convert the
        // value and the count must describe the converted UTF-8.
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(v));
        QString s = QString::fromUtf8(data, sqlite3_value_bytes(v));
        if (s.isEmpty())
            return std::nullopt;
        return s;
    }
    }
}

Number number(sqlite3_value *v)
{
    if (sqlite3_value_type(v) == SQLITE_NULL)
        return std::nullopt;
    if (isNumeric(v))
        return sqlite3_value_double(v);
    const Text t = text(v);
    if (!t)
        return std::nullopt;
    const Number n = value::parseNumber(*t);
    if (!n)
        invalidNumber();
    return n;
}

void resultText(sqlite3_context *ctx, const Text &t)
{
    if (!t || t->isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray utf8 = t->toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context *ctx, const Number &n)
{
    if (!n || std::isnan(*n)) {
        sqlite3_result_null(ctx);
        return;
    }
    const double v = *n;
    // 9.0e15 lies below 2^53, where a double holds whole numbers exactly: 3.0 goes out as integer
    // 3, while 2.5 and 1e16 stay floating point.
    if (v == std::floor(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// A whole-number argument cut to [-limit, limit], so that no conversion overflows.
qsizetype clamped(double v, double limit)
{
    // Clamped before the cast: with limit 400, 1e30 gives 400 and -2.7 gives -2.
    return qsizetype(std::trunc(std::clamp(v, -limit, limit)));
}

int digitsArg(sqlite3_value **argv, int argc, int index)
{
    if (argc <= index)
        return 0;
    const Number n = number(argv[index]);
    return n ? int(clamped(*n, 400)) : 0;
}

} // namespace korva::db::oracle::functions
