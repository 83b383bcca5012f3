#pragma once

// Internal to the dialect's SQL functions: reading arguments and setting
// results with Oracle's rules (NULL and '' are both "no value").

#include <QString>
#include <optional>

struct sqlite3_context;
struct sqlite3_value;

namespace korva::db::oracle::functions {

using Text = std::optional<QString>;
using Number = std::optional<double>;

// Raised inside a function body; the guard around every body makes it the
// statement's error.
struct FunctionError
{
    QString message;
};

// A function body as SQLite calls it.
using Body = void (*)(sqlite3_context *, int, sqlite3_value **);

// Throws FunctionError "ORA-01722: invalid number".
[[noreturn]] void invalidNumber();
bool isNumeric(sqlite3_value *v);
// NULL, '' and an empty blob: no value.
bool isNull(sqlite3_value *v);
// Oracle's text of a value (numbers as Oracle writes them); no value for NULL and ''.
Text text(sqlite3_value *v);
// The number of a value; text is parsed (throws FunctionError when it is no number).
Number number(sqlite3_value *v);
// Sets a text result; no value or '' gives NULL.
void resultText(sqlite3_context *ctx, const Text &t);
// Sets a number result: whole numbers as integers; no value or NaN gives NULL.
void resultNumber(sqlite3_context *ctx, const Number &n);
// A whole-number argument cut to [-limit, limit], so that no conversion overflows.
qsizetype clamped(double v, double limit);
// Texts never grow past Oracle's longest VARCHAR2.
constexpr double MaxTextLength = 32767;
// The digits argument at index (0 when absent or NULL), cut to [-400, 400].
int digitsArg(sqlite3_value **argv, int argc, int index);

} // namespace korva::db::oracle::functions
