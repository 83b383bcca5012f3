#pragma once

// Internal to the data-access layer: what a session on the PostgreSQL server
// asks of the server's own catalog — its routines, the global temporary
// tables the layer keeps per session, accounts, roles and grants — and the
// helper schema of the server dialect.

#include "db/SessionPrivate.h"

#include <QHash>
#include <QSet>

namespace korva::db {

class ServerAccounts
{
public:
    explicit ServerAccounts(SessionPrivate &session);

    // True when the dotted Oracle name is a server-side function (a
    // standalone routine "OWNER.NAME" or a package's "OWNER.PACKAGE.NAME").
    bool isRoutine(const QString &dotted);
    // True when the dotted Oracle name is a global temporary table.
    bool isTemporaryTable(const QString &dotted);
    // Creates in this session every global temporary table it lacks.
    void createTemporaryTables();

    // Runs rewritten DDL: creates the schema a new object is qualified by,
    // records global temporary tables (and forgets dropped ones). Throws DbError.
    void runDdl(const oracle::RewrittenStatement &statement, const Params &params);
    // CREATE USER/ROLE, GRANT, REVOKE as the server's own statements; SET
    // ROLE ... IDENTIFIED BY through the database's role guard (hostdb's
    // role_guard.sql: the server checks the password), refused with
    // ORA-01031 on a database without one. A new user's password reaches the server as its SCRAM
    // verifier, never as text. Throws DbError.
    void runAccountStatement(const oracle::RewrittenStatement &statement);

    // Creates or replaces the helper schema (korva_ora) with the functions
    // that give the rewritten text Oracle's meaning and the table of global
    // temporary tables. Throws DbError.
    void installDialect();

private:
    QVariant value(const QString &sql, const Params &params);
    // True when a table or view of that server name ("schema.name") exists.
    bool relationExists(const QString &serverName);
    void loadTemporaryTables();
    QString grantee(const QString &name) const;
    void grantObject(const oracle::RewrittenStatement &statement, bool revoke);
    void enableRole(const oracle::RewrittenStatement &statement);

    SessionPrivate &m_session;
    QHash<QString, bool> m_routines;           // by upper-case dotted name
    QHash<QString, QString> m_temporaryTables; // upper-case dotted name -> CREATE text
    bool m_temporaryTablesLoaded = false;
};

} // namespace korva::db
