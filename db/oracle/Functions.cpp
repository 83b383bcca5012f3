#include "db/oracle/Functions.h"

#include "db/oracle/DateFormat.h"
#include "db/oracle/OracleValue.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace korva::db::oracle {

namespace {

using Text = std::optional<QString>;
using Number = std::optional<double>;

// Raised inside a function body; becomes the statement's error.
struct FunctionError
{
    QString message;
};

[[noreturn]] void invalidNumber()
{
    throw FunctionError{QStringLiteral("ORA-01722: invalid number")};
}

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
    if (v == std::floor(v) && std::fabs(v) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

// Equality as DECODE sees it: NULL matches NULL; numbers compare as numbers.
bool matches(sqlite3_value *a, sqlite3_value *b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b);
    if (isNumeric(a) && isNumeric(b))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    const Text ta = text(a);
    const Text tb = text(b);
    if (!ta || !tb)
        return !ta && !tb;
    if (isNumeric(a) || isNumeric(b)) {
        const Number na = value::parseNumber(*ta);
        const Number nb = value::parseNumber(*tb);
        if (na && nb)
            return *na == *nb;
    }
    return *ta == *tb;
}

int compareValues(sqlite3_value *a, sqlite3_value *b, bool numeric)
{
    if (numeric) {
        const double x = *number(a);
        const double y = *number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(*text(a), *text(b));
}

// A whole-number argument cut to [-limit, limit], so that no conversion overflows.
qsizetype clamped(double v, double limit)
{
    return qsizetype(std::trunc(std::clamp(v, -limit, limit)));
}

// Texts never grow past Oracle's longest VARCHAR2.
constexpr double MaxTextLength = 32767;

int digitsArg(sqlite3_value **argv, int argc, int index)
{
    if (argc <= index)
        return 0;
    const Number n = number(argv[index]);
    return n ? int(clamped(*n, 400)) : 0;
}

QString dateText(double day, const QString &format)
{
    const QString text = value::formatDate(day, format);
    if (text.isNull())
        throw FunctionError{
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0")};
    return text;
}

// A date computed from a valid one; NaN when it left the years Oracle knows.
double inDateRange(double day)
{
    if (std::isnan(day))
        throw FunctionError{
            QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0")};
    return day;
}

// ---------------------------------------------------------------- bodies

using Body = void (*)(sqlite3_context *, int, sqlite3_value **);

void decode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 3)
        throw FunctionError{QStringLiteral("ORA-00938: not enough arguments for function")};
    for (int i = 1; i + 1 < argc; i += 2) {
        if (matches(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void nvl(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[1] : argv[0]);
}

void nvl2(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    sqlite3_result_value(ctx, isNull(argv[0]) ? argv[2] : argv[1]);
}

// a || b || ...: texts and whole numbers are joined as the engine holds
// them (UTF-8), without a round trip through QString; other values as text().
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    QVarLengthArray<char, 256> out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            out.append(data, sqlite3_value_bytes(argv[i]));
            break;
        }
        case SQLITE_INTEGER: {
            char digits[24];
            const int n = std::snprintf(digits, sizeof digits, "%lld",
                                        static_cast<long long>(sqlite3_value_int64(argv[i])));
            out.append(digits, n);
            break;
        }
        default: {
            const QByteArray utf8 = text(argv[i]).value_or(QString()).toUtf8();
            out.append(utf8.constData(), utf8.size());
        }
        }
    }
    if (out.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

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

// The format argument of TO_CHAR / TO_DATE, read once. When the argument is
// the same for every row (a literal or a bound value), SQLite keeps it with
// the statement, so each format is parsed once per statement.
struct FormatArgument
{
    explicit FormatArgument(const QString &format)
        : text(format), number(value::isNumberFormat(format)), date(format)
    {}
    QString text;
    bool number;
    DateFormat date;
    // Number format: texts of the numbers formatted so far (a report formats
    // the same codes and amounts over and over).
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
        const Number value = number(argv[0]);
        if (!value) {
            sqlite3_result_null(ctx);
            return;
        }
        const double n = *value;
        auto known = format->numbers.constFind(n);
        if (known == format->numbers.constEnd()) {
            if (format->numbers.size() >= 4096)
                format->numbers.clear();
            known = format->numbers.insert(n, value::formatNumber(n, format->text).toUtf8());
        }
        if (known->isEmpty())
            sqlite3_result_null(ctx);
        else
            sqlite3_result_text(ctx, known->constData(), int(known->size()), SQLITE_TRANSIENT);
        return;
    }
    if (!format->date.isValid())
        throw FunctionError{QStringLiteral("ORA-01821: date format not recognized")};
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
    const CachedFormat cached(ctx, argc, argv, 1);
    if (argc > 1 && !cached.format()) { // a NULL format gives no date
        sqlite3_result_null(ctx);
        return;
    }
    if (cached.format() && !cached.format()->date.isValid())
        throw FunctionError{QStringLiteral("ORA-01821: date format not recognized")};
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

void substr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Number start = number(argv[1]);
    const Number count = argc > 2 ? number(argv[2]) : Number(1e9);
    if (!s || !start || !count || *count < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    qsizetype from = clamped(*start, MaxTextLength + 1);
    if (from == 0)
        from = 1;
    if (from < 0)
        from = s->size() + from + 1;
    if (from < 1 || from > s->size()) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, s->mid(from - 1, qsizetype(std::min(std::trunc(*count), 1e9))));
}

void instr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text sub = text(argv[1]);
    const Number start = argc > 2 ? number(argv[2]) : Number(1);
    const Number nth = argc > 3 ? number(argv[3]) : Number(1);
    if (!s || !sub || !start || !nth) {
        sqlite3_result_null(ctx);
        return;
    }
    if (*nth < 1 || *start == 0) {
        resultNumber(ctx, 0.0);
        return;
    }
    qsizetype found = -1;
    int remaining = int(clamped(*nth, MaxTextLength + 1));
    if (*start > 0) {
        qsizetype from = clamped(*start, MaxTextLength + 1) - 1;
        while (remaining > 0 && (found = s->indexOf(*sub, from)) >= 0) {
            --remaining;
            from = found + 1;
        }
    } else {
        qsizetype from = s->size() + clamped(*start, MaxTextLength + 1);
        while (remaining > 0 && from >= 0 && (found = s->lastIndexOf(*sub, from)) >= 0) {
            --remaining;
            from = found - 1;
        }
    }
    resultNumber(ctx, remaining == 0 && found >= 0 ? double(found + 1) : 0.0);
}

QString trimSet(const QString &s, const QString &set, bool left, bool right)
{
    qsizetype b = 0, e = s.size();
    while (left && b < e && set.contains(s[b]))
        ++b;
    while (right && e > b && set.contains(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

template <bool Left, bool Right> void trimBody(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text set = argc > 1 ? text(argv[1]) : Text(QStringLiteral(" "));
    resultText(ctx, s && set ? Text(trimSet(*s, *set, Left, Right)) : Text());
}

void length(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultNumber(ctx, s ? Number(double(s->size())) : Number());
}

void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultText(ctx, s ? Text(s->toUpper()) : s);
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultText(ctx, s ? Text(s->toLower()) : s);
}

template <bool Left> void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Number width = number(argv[1]);
    const Text fill = argc > 2 ? text(argv[2]) : Text(QStringLiteral(" "));
    if (!s || !width || !fill || *width < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const qsizetype n = clamped(*width, MaxTextLength);
    if (s->size() >= n) {
        resultText(ctx, s->left(n));
        return;
    }
    QString padding;
    while (padding.size() < n - s->size())
        padding += *fill;
    padding.truncate(n - s->size());
    resultText(ctx, Left ? padding + *s : *s + padding);
}

template <int Sign> void extreme(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 1)
        throw FunctionError{QStringLiteral("ORA-00938: not enough arguments for function")};
    for (int i = 0; i < argc; ++i) {
        if (isNull(argv[i])) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    const bool numeric = isNumeric(argv[0]);
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        if (compareValues(argv[i], argv[best], numeric) * Sign > 0)
            best = i;
    }
    sqlite3_result_value(ctx, argv[best]);
}

// REPLACE(s, search[, by]): a NULL or missing replacement removes the text.
void replace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text search = text(argv[1]);
    const Text by = argc > 2 ? text(argv[2]) : Text();
    if (!s || !search) {
        resultText(ctx, s);
        return;
    }
    resultText(ctx, QString(*s).replace(*search, by.value_or(QString())));
}

// The right operand of every division: refused when zero.
void divisor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Number n = number(argv[0]);
    if (n && *n == 0)
        throw FunctionError{QStringLiteral("ORA-01476: divisor is equal to zero")};
    if (n)
        sqlite3_result_value(ctx, argv[0]);
    else
        sqlite3_result_null(ctx);
}

void mod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Number m = number(argv[0]);
    const Number n = number(argv[1]);
    if (!m || !n) {
        sqlite3_result_null(ctx);
        return;
    }
    resultNumber(ctx, *n == 0 ? *m : std::fmod(*m, *n));
}

void abs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Number n = number(argv[0]);
    resultNumber(ctx, n ? Number(std::fabs(*n)) : n);
}

// Oracle's LIKE is case-sensitive; SQLite calls like(pattern, text[, escape]).
bool likeMatch(const QString &s, const QString &p, QChar escape)
{
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        bool literal = false;
        QChar pc;
        qsizetype step = 1;
        if (pi < p.size()) {
            pc = p[pi];
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                pc = p[pi + 1];
                literal = true;
                step = 2;
            }
        }
        if (pi < p.size() && !literal && pc == u'%') {
            starP = ++pi;
            starS = si;
        } else if (pi < p.size() && ((!literal && pc == u'_') || pc == s[si])) {
            pi += step;
            ++si;
        } else if (starP >= 0) {
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text pattern = text(argv[0]);
    const Text s = text(argv[1]);
    const Text escape = argc > 2 ? text(argv[2]) : Text();
    if (!pattern || !s) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3_result_int(ctx, likeMatch(*s, *pattern, escape ? escape->front() : QChar()) ? 1 : 0);
}

template <Body F> void guarded(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    try {
        F(ctx, argc, argv);
    } catch (const FunctionError &e) {
        const QByteArray utf8 = e.message.toUtf8();
        sqlite3_result_error(ctx, utf8.constData(), int(utf8.size()));
    }
}

struct Definition
{
    const char *name;
    int minArgs;
    int maxArgs; // -1: any number
    Body body;
    bool deterministic = true;
};

} // namespace

void registerOracleFunctions(sqlite3 *db)
{
    static const Definition definitions[] = {
        {"decode", 3, -1, guarded<decode>},
        {"nvl", 2, 2, guarded<nvl>},
        {"nvl2", 3, 3, guarded<nvl2>},
        {"korva_concat", 1, -1, guarded<concat>},
        {"concat", 2, 2, guarded<concat>},
        {"replace", 2, 3, guarded<replace>},
        {"korva_sysdate", 0, 0, guarded<sysdate>, false},
        {"trunc", 1, 2, guarded<trunc>},
        {"round", 1, 2, guarded<round>},
        {"to_char", 1, 3, guarded<toChar>},
        {"to_date", 1, 3, guarded<toDate>},
        {"to_number", 1, 3, guarded<toNumber>},
        {"add_months", 2, 2, guarded<addMonths>},
        {"last_day", 1, 1, guarded<lastDay>},
        {"substr", 2, 3, guarded<substr>},
        {"instr", 2, 4, guarded<instr>},
        {"ltrim", 1, 2, guarded<trimBody<true, false>>},
        {"rtrim", 1, 2, guarded<trimBody<false, true>>},
        {"trim", 1, 2, guarded<trimBody<true, true>>},
        {"length", 1, 1, guarded<length>},
        {"upper", 1, 1, guarded<upper>},
        {"lower", 1, 1, guarded<lower>},
        {"lpad", 2, 3, guarded<pad<true>>},
        {"rpad", 2, 3, guarded<pad<false>>},
        {"greatest", 1, -1, guarded<extreme<1>>},
        {"least", 1, -1, guarded<extreme<-1>>},
        {"mod", 2, 2, guarded<mod>},
        {"korva_divisor", 1, 1, guarded<divisor>},
        {"abs", 1, 1, guarded<abs>},
        {"like", 2, 3, guarded<like>},
    };
    for (const Definition &d : definitions) {
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        // Each arity is registered on its own: SQLite prefers an exact arity
        // match, so a variadic registration would not replace its built-ins.
        if (d.maxArgs < 0) {
            sqlite3_create_function_v2(db, d.name, -1, flags, nullptr, d.body, nullptr, nullptr,
                                       nullptr);
            continue;
        }
        for (int n = d.minArgs; n <= d.maxArgs; ++n)
            sqlite3_create_function_v2(db, d.name, n, flags, nullptr, d.body, nullptr, nullptr,
                                       nullptr);
    }
}

} // namespace korva::db::oracle
