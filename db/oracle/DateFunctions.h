#pragma once

// Internal to the dialect's SQL functions: dates, their conversions and
// rounding (bodies registered by registerOracleFunctions).

struct sqlite3_context;
struct sqlite3_value;

namespace korva::db::oracle::functions {

void sysdate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
// TRUNC/ROUND of a number to digits, and TRUNC of a date to a format element.
void trunc(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void round(sqlite3_context *ctx, int argc, sqlite3_value **argv);
// TO_CHAR of a date or a number with a format (parsed once per statement),
// TO_DATE, TO_NUMBER.
void toChar(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void toDate(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void toNumber(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void addMonths(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void lastDay(sqlite3_context *ctx, int argc, sqlite3_value **argv);

} // namespace korva::db::oracle::functions
