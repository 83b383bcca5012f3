#pragma once

// Internal to the data-access layer: the catalog tables kept inside every
// database file (users, roles and their grants, server-side routines,
// global temporary tables).

#include <QList>
#include <QString>
#include <QStringList>

namespace korva::db {

struct SessionPrivate;

struct RoutineRecord
{
    QString name; // qualified, upper case
    bool isFunction = true;
    QStringList params; // upper case
    QStringList body;   // function: one expression; procedure: statements
};

// An object privilege: SELECT, INSERT, UPDATE, DELETE or EXECUTE on the
// SQLite name of a table, view, routine or package ("korva_ven__pedido").
struct ObjectPrivilege
{
    QString privilege;
    QString object;
};

class Catalog
{
public:
    explicit Catalog(SessionPrivate &session);

    // Creates the catalog tables when missing (owner sessions only).
    void ensureTables();
    bool hasTables() const;

    // Throws DbError "ORA-01017 ..." when the user is unknown or the password wrong.
    void checkLogon(const QString &user, const QString &password);
    // Owner only (else "ORA-01031: insufficient privileges").
    void createUser(const QString &name, const QString &password);
    void createRole(const QString &name, const QString &password);
    // A role (which must exist) or a system privilege text, which is only
    // recorded. Grantees are users, roles or PUBLIC (else ORA-01917).
    void grant(const QString &granted, const QStringList &grantees);
    void revoke(const QString &granted, const QStringList &grantees);
    // Object privileges on a table, view, global temporary table, routine or
    // package (ORA-00942 when there is none of that name).
    void grantObject(const QStringList &privileges, const QString &object,
                     const QStringList &grantees);
    void revokeObject(const QStringList &privileges, const QString &object,
                      const QStringList &grantees);
    // What the user may do: privileges granted to the user, to PUBLIC, or
    // to a role granted to either (roles are enabled at logon).
    QList<ObjectPrivilege> privilegesOf(const QString &user) const;
    // Checks that the role is granted to the session user and its password;
    // throws "ORA-01924 ..." or "ORA-01979 ...".
    void checkRole(const QString &role, const QString &password);

    // Cheaper password hashing (libsodium's minimum limits) for database
    // builders that create many accounts, e.g. test fixtures.
    void setFastHashing(bool on) { m_fastHashing = on; }

    void saveRoutine(const RoutineRecord &routine);
    QList<RoutineRecord> routines() const;

    // Records a global temporary table (SQLite CREATE TEMP TABLE text) and
    // creates it in this session. Owner only; ORA-00955 when the name is
    // taken (its recorded shape is never replaced).
    void addTempTable(const QString &name, const QString &createSql);
    // Forgets a global temporary table (after DROP TABLE); no-op for other names.
    void removeTempTable(const QString &name);
    // Creates in this session every catalog temp table it does not have yet;
    // true when one was created.
    bool createMissingTempTables();

private:
    void requireOwner() const;
    void requireGrantees(const QStringList &grantees) const;
    bool objectExists(const QString &object) const;
    QString hash(const QString &password) const;
    bool verify(const QString &hash, const QString &password) const;
    void storeAccount(const QString &table, const QString &name, const QString &password);

    SessionPrivate &m_session;
    bool m_fastHashing = false;
};

} // namespace korva::db
