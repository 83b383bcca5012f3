/*
 * Wraps libpq's handles and calls so that memory is given back by deleters and failures come out
 * as DbError. pgCommand() runs the SQL and hands a failed result to throwPgError(), which picks
 * the code and the Oracle text from its SQLSTATE. pgStatementLevel() builds on both to confine a
 * failure to one statement.
 */
#include "db/PgConnection.h"

#include "db/DbError.h"
#include "db/ErrorText.h"

#include <libpq-fe.h>

namespace korva::db {

void PgConnDeleter::operator()(pg_conn *conn) const
{
    PQfinish(conn);
}

void PgResultDeleter::operator()(pg_result *result) const
{
    PQclear(result);
}

void PgCancelDeleter::operator()(pg_cancel *cancel) const
{
    PQfreeCancel(cancel);
}

QString pgResultMessage(const PGresult *result)
{
    // The field is null when the result has no primary message; the full text then serves, without
    // its trailing newline.
    const char *primary = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (primary)
        return QString::fromUtf8(primary);
    return QString::fromUtf8(PQresultErrorMessage(result)).trimmed();
}

void throwPgError(const PGresult *result, PGconn *conn)
{
    const char *state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const char *source = result ? PQresultErrorField(result, PG_DIAG_SOURCE_FUNCTION) : nullptr;
    const QString message =
        result ? pgResultMessage(result) : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // No SQLSTATE is taken as a connection failure: class 08 becomes ORA-03113.
    const QByteArray sqlState = state ? QByteArray(state) : QByteArray("08000");
    const int code = sqlState == "42501"   ? int(ErrorPrivilege)
                     : sqlState == "57014" ? int(ErrorCancelled)
                                           : int(ErrorServer);
    throw DbError(code, oracleTextOfServerError(sqlState, message, QByteArray(source)));
}

void pgCommand(PGconn *conn, const char *sql)
{
    const PgResult result(PQexec(conn, sql));
    // PQexec() can return null, for instance when memory runs out; the message then comes from the
    // connection.
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throwPgError(result.get(), conn);
}

bool pgInTransaction(PGconn *conn)
{
    const PGTransactionStatusType status = PQtransactionStatus(conn);
    // A failed transaction counts too, as it stays open until it is rolled back.
    return status == PQTRANS_INTRANS || status == PQTRANS_INERROR || status == PQTRANS_ACTIVE;
}

void pgStatementLevel(PGconn *conn, const std::function<void()> &fn)
{
    // Without a transaction there is nothing around fn to protect, and in a failed one the server
    // would refuse the SAVEPOINT.
    if (PQtransactionStatus(conn) != PQTRANS_INTRANS) {
        fn();
        return;
    }
    pgCommand(conn, "SAVEPOINT korva_statement");
    try {
        fn();
    } catch (const DbError &) {
        // Plain PQexec() does not throw, so fn's error is the one that goes on. Rolling back to a
        // savepoint keeps it in place, hence the RELEASE.
        PgResult undo(PQexec(conn, "ROLLBACK TO SAVEPOINT korva_statement"));
        PgResult release(PQexec(conn, "RELEASE SAVEPOINT korva_statement"));
        throw;
    }
    pgCommand(conn, "RELEASE SAVEPOINT korva_statement");
}

} // namespace korva::db
