#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace korva::test {

// The demo database korva-demodb builds, on the PostgreSQL cluster that
// KORVA_PG_URI addresses as its superuser (scripts/test.sh starts one) and,
// for the same seed, in a file: both with the demo users' password
// kPassword, which the host database's server tests give them too (the
// cluster's roles are shared). The server database is dropped by the
// destructor. Throws std::runtime_error when the cluster is missing or a
// build fails.
class ServerDemoDatabase
{
public:
    static constexpr const char *kPassword = "Teste2026";

    // demodb is the korva-demodb program; boxes and seed as it takes them.
    ServerDemoDatabase(const QString &demodb, int boxes, int seed);
    ~ServerDemoDatabase();
    ServerDemoDatabase(const ServerDemoDatabase &) = delete;
    ServerDemoDatabase &operator=(const ServerDemoDatabase &) = delete;

    QString serverAddress() const { return m_address; }
    QString serverCredentials() const; // owner-only, as korva-demodb wrote it
    // KORVA_USER's password in the server database (its credentials file).
    QString rolePassword() const;
    QString file() const;
    QString fileCredentials() const;
    QString folder() const { return m_dir.path(); }
    // The database's name on the cluster.
    QString name() const { return m_name; }

    // Runs sql through psql in the server database as user (upper case,
    // logs in with kPassword) or, when user is empty, in the cluster's
    // "postgres" database as the superuser;
    // returns psql's unaligned rows, or throws std::runtime_error with its
    // message.
    QString psql(const QString &user, const QString &sql) const;
    // Runs sql in the server database as the cluster's superuser.
    QString superuser(const QString &sql) const;

private:
    QTemporaryDir m_dir;
    QString m_name;
    QString m_address;
};

} // namespace korva::test
