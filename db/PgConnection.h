#pragma once

// Internal to the data-access layer: the libpq connection of a server
// session and what its engine and statements share (<libpq-fe.h> stays in
// the .cpp files; its handles are declared here by their tags).

#include "db/PgEngine.h"

#include <QString>
#include <functional>
#include <memory>

struct pg_conn;
struct pg_result;
struct pg_cancel;

namespace korva::db {

struct PgConnDeleter
{
    void operator()(pg_conn *conn) const;
};
struct PgResultDeleter
{
    void operator()(pg_result *result) const;
};
struct PgCancelDeleter
{
    void operator()(pg_cancel *cancel) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultDeleter>;

struct PgEngine::Connection
{
    std::unique_ptr<pg_conn, PgConnDeleter> conn;
    QString lastError; // the text of the last failure
    // What a cancel request needs, made once after the login: PQcancel()
    // with it is safe from another thread and from a signal handler.
    std::unique_ptr<pg_cancel, PgCancelDeleter> cancel;
    pg_conn *get() const { return conn.get(); }
};

// The server's primary message of a failed result.
QString pgResultMessage(const pg_result *result);
// Throws the DbError of a failed result (or of the connection when there is
// no result): its SQLSTATE's ORA- text and the server's message.
[[noreturn]] void throwPgError(const pg_result *result, pg_conn *conn);
// Runs commands without parameters; throws DbError.
void pgCommand(pg_conn *conn, const char *sql);
bool pgInTransaction(pg_conn *conn);
// Runs fn so that, inside a transaction, a failure undoes fn's work only
// (Oracle rolls back the failed statement, never the transaction): under a
// savepoint of its own. Rethrows fn's DbError.
void pgStatementLevel(pg_conn *conn, const std::function<void()> &fn);

} // namespace korva::db
