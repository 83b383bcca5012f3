#pragma once

#include "db/DbExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

struct korva_db_session;

namespace korva::db {

class Statement;

// One connection to a database — a SQLite file, or a PostgreSQL server
// database addressed "postgresql://[user@]host[:port]/dbname" or
// "postgresql:///dbname?host=/socket/folder" (an address carrying a password
// is refused: passwords come from the caller) — with its own session state: the session
// user (USER), the enabled role, and named session values that server-side
// routines read and write (SESSION_VALUE / SET_SESSION_VALUE). Global
// temporary tables are private to the session. DML opens a transaction that
// lasts until COMMIT or ROLLBACK is executed. Not thread-safe; one thread.
class KORVA_DB_EXPORT Session
{
public:
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // Opens an existing database as a database user; throws DbError on a
    // missing file or a wrong user name or password. On a server the user
    // is a role and the server checks the password.
    static std::unique_ptr<Session> connect(const QString &file, const QString &user,
                                            const QString &password);
    // Creates (or opens) a database file without a login, as the owner of
    // the catalog: for database builders such as the demo generator. On a
    // server it connects as the account the address or libpq's environment
    // (PGUSER, PGHOST) names, which owns the database.
    static std::unique_ptr<Session> createAsOwner(const QString &file);

    QString file() const;  // the file or the server address
    bool isServer() const; // on a PostgreSQL server
    QString user() const;  // upper case; "SYSTEM" in an owner's session
    QString role() const;  // the role enabled by SET ROLE (upper case), or empty
    bool isOwner() const;
    bool inTransaction() const; // uncommitted work is pending

    // Enables role (an Oracle name, any case) for this session with its
    // password, as "SET ROLE role IDENTIFIED BY secret" does, with the
    // secret passed as a value, never as statement text: it may hold any
    // character. The file's catalog checks it; on a server, the database's
    // role guard (its owner's enabling function). The caller keeps, and
    // wipes, its own copy; the session's copies are wiped after use. Throws
    // DbError: ORA-01979 for a wrong password, ORA-01924 for a role the user
    // does not hold, ORA-01031 on a server database without a role guard.
    void enableRole(const QString &role, const QString &secret);

    // Runs one Oracle statement or anonymous block; named parameters are
    // bound by name (case-insensitive, without the colon). Throws DbError.
    void execute(const QString &sql, const QVariantMap &params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant queryValue(const QString &sql, const QVariantMap &params = {});
    // The same; *hasRow tells a NULL value from no row.
    QVariant queryValue(const QString &sql, const QVariantMap &params, bool *hasRow);
    void commit();
    void rollback();

    // Read snapshot: from beginReadSnapshot() to endReadSnapshot() every
    // statement of the session reads the data as committed when the snapshot
    // began; what other sessions commit meanwhile stays unseen, and they are
    // never held up by it. Inside it the session writes nothing: a statement
    // that would write throws DbError (ORA-01456). Rows of the results still
    // being read when it ends keep its view. When the session already has a
    // transaction open, the snapshot is that transaction (which already reads
    // one view on this engine) and ending it leaves the transaction open.
    // Throws DbError; a snapshot already open is a usage error.
    void beginReadSnapshot();
    void endReadSnapshot(); // no-op without a snapshot
    bool inReadSnapshot() const;

    // Asks the statement running on this session to stop; it then throws
    // DbError ErrorCancelled ("ORA-01013: user requested cancel of current
    // operation"), and a transaction stays as Oracle leaves it after a failed
    // statement. The only call that may come from another thread while the
    // session's own thread is inside a statement, and from a signal handler
    // (it only sends the server its cancel request, or raises a flag the
    // file engine polls). Without a running statement nothing happens.
    void cancel() noexcept;

    // Owner only (throws DbError otherwise): hash the passwords of accounts
    // created from now on with libsodium's minimum cost, for builders that
    // create many accounts (test fixtures). Off by default.
    void setFastPasswordHashing(bool on);

    // Catalog of server-side routines, persisted in the database file. A
    // function body is one SQL expression (or a parenthesised SELECT) over
    // its parameters written as :NAME; a procedure body is a list of Oracle
    // statements run in order with the same binding. Names may be qualified
    // ("KORVA.PKG_KORVA.GET_EMPRESA") and are matched without regard to case.
    // Owner only; a routine of the same name is replaced. Throws DbError; on
    // a server (whose routines are its own functions) always.
    void createFunction(const QString &qualifiedName, const QStringList &paramNames,
                        const QString &body);
    void createProcedure(const QString &qualifiedName, const QStringList &paramNames,
                         const QStringList &statements);

    // Server only, owner only: installs (or replaces) the helper schema
    // korva_ora, whose functions give the rewritten statements Oracle's
    // meaning, and its table of global temporary tables. A database builder
    // calls it once, before it creates objects. Throws DbError.
    void installServerDialect();

    // The C handle of this session (owned by the session).
    korva_db_session *handle();
    static Session *fromHandle(korva_db_session *handle);

private:
    Session();
    void createRoutine(const QString &qualifiedName, const QStringList &paramNames,
                       const QStringList &body, bool isFunction);
    friend class Statement;
    friend class Query;
    friend struct SessionPrivate;
    std::unique_ptr<struct SessionPrivate> d;
};

} // namespace korva::db
