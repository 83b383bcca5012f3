#pragma once

// Internal to the data-access layer: the PostgreSQL server under a session,
// over libpq.

#include "db/Engine.h"

#include <memory>

namespace korva::db {

// A server address: "postgresql://[user@]host[:port]/dbname" or
// "postgresql:///dbname?host=/socket/folder" (also "postgres://").
bool isServerAddress(const QString &address);

// The ORA- text of a server error: its SQLSTATE mapped to Oracle's number
// (unique_violation ORA-00001, insufficient_privilege ORA-01031,
// undefined_table ORA-00942 ...), followed by the server's message; a
// message raised as "ORA-NNNNN: ..." is kept as it is. The number never
// depends on the message, which is in the server's language: where one
// SQLSTATE covers two of Oracle's errors (undefined_function for a function
// and for an operator) the server's source function tells them apart.
QString oracleTextOfServerError(const QByteArray &sqlState, const QString &serverMessage,
                                const QByteArray &sourceFunction = QByteArray());

class PgEngine : public Engine
{
public:
    // Connects to the database the address names as user (the address's or
    // libpq's default when empty) with the password (none when empty: the
    // server may trust the socket). An address that carries a password is
    // refused. Throws DbError by the SQLSTATE of the server's refusal:
    // ORA-01017 for a wrong user or password, ORA-01045 for a role that may
    // not log in, ORA-02391 past its connection limit, ORA-12154 for a bad
    // address or a database that does not exist, ORA-12541 when no server
    // answers. Once connected, libpq's live copy of the password is wiped
    // (see db/README.md for the copies it frees without wiping).
    PgEngine(const QString &address, const QString &user, const QString &password);
    ~PgEngine() override;

    EngineKind kind() const override { return EngineKind::Server; }
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    void exec(const QString &sql) override;
    void begin(bool write) override;
    void commit() override;
    // A rollback keeps the session's package state (see keepingPackageState).
    void rollback() override;
    void savepoint(const QString &name) override;
    void rollbackTo(const QString &name) override;
    void release(const QString &name) override;
    void beginReadSnapshot() override;
    bool inTransaction() const override;
    QString lastError() const override;
    // Sends the server a cancel request for the running statement.
    void cancel() noexcept override;

    // Runs a GRANT or REVOKE of privileges as one statement. The server only
    // warns when the session lacks the grant option of a privilege it names,
    // and grants or revokes the rest; Oracle refuses the statement. So does
    // this: nothing of it stays, and it throws DbError ORA-01031.
    void execPrivilegeChange(const QString &sql);

    // The role the connection logged in as (lower case, the server's name).
    QString sessionUser() const;
    // The SCRAM-SHA-256 verifier of a password for a role, computed here so
    // that the password itself never reaches the server. Throws DbError.
    QByteArray passwordVerifier(const QString &role, const QString &password) const;
    // An identifier or a text as a literal of the server's SQL, quoted.
    QString quotedIdentifier(const QString &name) const;
    QString quotedLiteral(const QByteArray &text) const;

    struct Connection;

private:
    // Runs a rollback (of the transaction or to a savepoint) without undoing
    // the session's package state: the routines keep it in the server's
    // settings "korva.<name>", listed in "korva_ora.session_names", which
    // a rollback would take back to their values before the transaction or
    // savepoint. Oracle's package variables belong to the session.
    void keepingPackageState(const char *rollbackSql);

    std::unique_ptr<Connection> m_connection;
};

} // namespace korva::db
