#pragma once

#include "tests/support/EngineDatabase.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QProcess;

namespace korva::hostdb::test {

// A throwaway server database of the test cluster (EngineDatabase), driven
// with psql in the server's own SQL. Users log in with the password given
// to the constructor, through an owner-only password file.
class ServerDatabase
{
public:
    // What psql printed for a statement: rows as "a|b" lines, or the error.
    struct Result
    {
        bool ok = false;
        QString rows;
        QString error;
    };

    // Throws std::runtime_error when KORVA_PG_URI is unset or the database
    // cannot be created.
    explicit ServerDatabase(const QString &userPassword);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase &) = delete;
    ServerDatabase &operator=(const ServerDatabase &) = delete;

    QString name() const { return m_database.serverName(); }
    // Its address, as the cluster's superuser.
    QString address() const { return m_database.address(); }
    // Logs user in with its own password from now on.
    void setPasswordOf(const QString &user, const QString &password);
    // From now on every session of a user (as(), sessionOf()) first enables
    // KORVA_USER with this password, as the programs do at login.
    void setRolePassword(const QString &password) { m_rolePassword = password; }

    // Runs statements in one transaction as the cluster's superuser; throws
    // std::runtime_error with psql's message when one fails.
    void build(const QStringList &statements);
    // Runs one statement (or several, separated by ';') as the owner or as a
    // user (upper-case name, logs in as its lower-case role).
    Result asOwner(const QString &sql) const;
    Result as(const QString &user, const QString &sql) const;
    // As as(), in a session that has not enabled KORVA_USER.
    Result asWithoutRole(const QString &user, const QString &sql) const;
    // Several statements in one session of the user, one Result each.
    QList<Result> sessionOf(const QString &user, const QStringList &statements) const;
    // Starts psql as user on sql in the background; the caller waits for it.
    std::unique_ptr<QProcess> startAs(const QString &user, const QString &sql) const;

private:
    Result psql(const QString &user, const QStringList &arguments, const QByteArray &input,
                bool enableRole = true) const;
    std::unique_ptr<QProcess> startPsql(const QString &user, const QStringList &arguments,
                                        const QByteArray &input, bool enableRole = true) const;

    void writePasswordFile() const;

    korva::test::EngineDatabase m_database{korva::test::TestEngine::Server};
    QString m_userPassword;
    QString m_rolePassword;
    QStringList m_ownPasswords; // "user:password" lines of the password file
    QTemporaryDir m_folder;
};

} // namespace korva::hostdb::test
