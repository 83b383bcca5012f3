/* C interface of the data-access layer, for host programs.
 *
 * A session is one connection to a database file, opened as a database user
 * whose password the database checks. Statements are written in Oracle SQL.
 * DML stays in the session's open transaction until "COMMIT" is executed.
 * Every function that takes an error buffer writes a NUL-terminated reason
 * there on failure (truncated to error_size); the buffer may be null. */
#ifndef KORVA_DB_H
#define KORVA_DB_H

#include <stddef.h>

/* Only the functions below leave the shared library. */
#if defined(__GNUC__)
#define KORVA_DB_API __attribute__((visibility("default")))
#else
#define KORVA_DB_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct korva_db_session korva_db_session;

/* Opens a session; null and the reason on failure (unknown file, bad login). */
KORVA_DB_API korva_db_session *korva_db_connect(const char *file, const char *user,
                                                const char *password, char *error,
                                                size_t error_size);

/* Runs one statement (or anonymous block); 0 on success, -1 on error. */
KORVA_DB_API int korva_db_execute(korva_db_session *s, const char *sql, char *error,
                                  size_t error_size);

/* First column of the first row as UTF-8 text: 0 a row, 1 no row, -1 error.
 * A NULL value gives the empty text. */
KORVA_DB_API int korva_db_query_value(korva_db_session *s, const char *sql, char *value,
                                      size_t value_size, char *error, size_t error_size);

/* Rolls back what is uncommitted and closes the session. Null is ignored. */
KORVA_DB_API void korva_db_disconnect(korva_db_session *s);

#ifdef __cplusplus
}
#endif

#endif
