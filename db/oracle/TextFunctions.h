#pragma once

// Internal to the dialect's SQL functions: texts (bodies registered by
// registerOracleFunctions). An empty result is NULL.

struct sqlite3_context;
struct sqlite3_value;

namespace korva::db::oracle::functions {

// a || b || ...: NULL reads as empty text; only an all-empty result is NULL.
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void substr(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void instr(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void ltrim(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void rtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void trim(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void length(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void upper(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void lower(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void lpad(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void rpad(sqlite3_context *ctx, int argc, sqlite3_value **argv);
void replace(sqlite3_context *ctx, int argc, sqlite3_value **argv);
// Oracle's case-sensitive LIKE; SQLite calls like(pattern, text[, escape]).
void like(sqlite3_context *ctx, int argc, sqlite3_value **argv);

} // namespace korva::db::oracle::functions
