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
    // A role (which must exist) or a privilege text, which is only recorded.
    void grant(const QString &granted, const QStringList &grantees);
    // Checks that the role is granted to the session user and its password;
    // throws "ORA-01924 ..." or "ORA-01979 ...".
    void checkRole(const QString &role, const QString &password);

    // Cheaper password hashing (libsodium's minimum limits) for database
    // builders that create many accounts, e.g. test fixtures.
    void setFastHashing(bool on) { m_fastHashing = on; }

    void saveRoutine(const RoutineRecord &routine);
    QList<RoutineRecord> routines() const;

    // Records a global temporary table (SQLite CREATE TEMP TABLE text) and
    // creates it in this session.
    void addTempTable(const QString &name, const QString &createSql);
    // Forgets a global temporary table (after DROP TABLE); no-op for other names.
    void removeTempTable(const QString &name);
    // Creates in this session every catalog temp table it does not have yet;
    // true when one was created.
    bool createMissingTempTables();

private:
    void requireOwner() const;
    QString hash(const QString &password) const;
    bool verify(const QString &hash, const QString &password) const;
    void storeAccount(const QString &table, const QString &name, const QString &password);

    SessionPrivate &m_session;
    bool m_fastHashing = false;
};

} // namespace korva::db
