#pragma once

struct sqlite3;

namespace korva::db::oracle {

// Registers on the connection the SQL functions that give Oracle's meaning to
// rewritten statements: DECODE, NVL, NVL2, KORVA_CONCAT (||), KORVA_SYSDATE,
// TRUNC, ROUND, TO_CHAR, TO_DATE, ADD_MONTHS, LAST_DAY, TO_NUMBER, SUBSTR, INSTR, LTRIM, RTRIM,
// TRIM, LENGTH, UPPER, LOWER, LPAD, RPAD, GREATEST, LEAST, MOD, ABS and a case-sensitive LIKE.
// Dates are REAL day numbers counted from 1899-12-30 local time, the fraction being the time of
// day. An empty text result is NULL. Conversion failures raise the engine error "ORA-01722: invalid
// number", "ORA-01858: ..." etc. KORVA_USER() is the session's and not
// registered here.
void registerOracleFunctions(sqlite3 *db);

} // namespace korva::db::oracle
