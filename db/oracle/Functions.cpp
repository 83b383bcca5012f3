/*
 * Binds Oracle's function semantics to a SQLite connection and implements the null-handling,
 * comparison and arithmetic bodies; the text and date bodies come from the included headers.
 * SQLite calls a body through guarded(), which turns a thrown FunctionError into the statement's
 * error. Bodies that pick one of their arguments hand back the original value, so its storage type
 * survives.
 */
#include "db/oracle/Functions.h"

#include "db/oracle/DateFunctions.h"
#include "db/oracle/FunctionValues.h"
#include "db/oracle/OracleValue.h"
#include "db/oracle/TextFunctions.h"

#include <cmath>
#include <sqlite3.h>

namespace korva::db::oracle {

namespace {

using namespace functions;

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
    // One side is a number and the other text: 1 matches '01' because both parse to 1. Text that
    // does not parse, such as 'abc', falls through to the text comparison instead of raising an
    // error.
    if (isNumeric(a) || isNumeric(b)) {
        const Number na = value::parseNumber(*ta);
        const Number nb = value::parseNumber(*tb);
        if (na && nb)
            return *na == *nb;
    }
    return *ta == *tb;
}

// Both values must already be known non-null, since the optionals are dereferenced unchecked;
// extreme() checks this first. In numeric mode, text that is no number raises ORA-01722.
int compareValues(sqlite3_value *a, sqlite3_value *b, bool numeric)
{
    if (numeric) {
        const double x = *number(a);
        const double y = *number(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(*text(a), *text(b));
}

void decode(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 3)
        throw FunctionError{QStringLiteral("ORA-00938: not enough arguments for function")};
    // Pairs start at index 1 and the first match wins. With six arguments the pairs are (1,2) and
    // (3,4), and index 5 is the default; an odd count leaves no default, hence NULL.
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
    // The first argument decides how the rest compare: GREATEST(2, '10') compares numbers and
    // returns '10', while GREATEST('2', 10) compares texts and returns '2'. Ties keep the earlier
    // argument.
    const bool numeric = isNumeric(argv[0]);
    int best = 0;
    for (int i = 1; i < argc; ++i) {
        if (compareValues(argv[i], argv[best], numeric) * Sign > 0)
            best = i;
    }
    sqlite3_result_value(ctx, argv[best]);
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
    // A zero divisor returns the dividend instead of an error. fmod keeps the dividend's sign, so
    // MOD(-7, 3) is -1.
    resultNumber(ctx, *n == 0 ? *m : std::fmod(*m, *n));
}

void abs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Number n = number(argv[0]);
    resultNumber(ctx, n ? Number(std::fabs(*n)) : n);
}

// SQLite calls bodies from C code, which a C++ exception must not unwind through, so FunctionError
// is caught here. sqlite3_result_error copies the message, so the local buffer may go.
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
    // When true, SQLite may reuse one result for equal arguments; a function that reads the clock
    // must pass false.
    bool deterministic = true;
};

} // namespace

void registerOracleFunctions(sqlite3 *db)
{
    // Fixed arities are enforced by SQLite, which is why bodies such as nvl index argv without
    // checking argc. For entries with maxArgs -1 the minimum is not passed on, so decode and
    // extreme check it themselves. Registering "like" also replaces what the LIKE operator calls,
    // with the pattern as first argument.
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
        {"ltrim", 1, 2, guarded<ltrim>},
        {"rtrim", 1, 2, guarded<rtrim>},
        {"trim", 1, 2, guarded<trim>},
        {"length", 1, 1, guarded<length>},
        {"upper", 1, 1, guarded<upper>},
        {"lower", 1, 1, guarded<lower>},
        {"lpad", 2, 3, guarded<lpad>},
        {"rpad", 2, 3, guarded<rpad>},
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
