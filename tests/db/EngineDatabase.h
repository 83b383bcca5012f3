#pragma once

#include "db/Session.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace korva::db::test {

// Which engine a test runs on.
enum class TestEngine
{
    File,   // an embedded database file
    Server, // a PostgreSQL database
};

const char *engineName(TestEngine engine);

// A fresh, empty database on one engine: a file in a temporary folder, or a
// throwaway database on the PostgreSQL cluster that KORVA_PG_URI addresses
// with a superuser connection (scripts/test.sh starts one and sets it),
// dropped again at the end. Without KORVA_PG_URI a server database cannot be
// made: the constructor throws std::runtime_error saying so.
class EngineDatabase
{
public:
    explicit EngineDatabase(TestEngine engine);
    ~EngineDatabase();
    EngineDatabase(const EngineDatabase &) = delete;
    EngineDatabase &operator=(const EngineDatabase &) = delete;

    TestEngine engine() const { return m_engine; }
    QString address() const { return m_address; }

    // A session of the database's owner; on the server the helper schema of
    // the dialect is installed on the first call.
    std::unique_ptr<Session> owner();
    // A user that may log in with the password: CREATE USER through the
    // owner on a file; on the server a role of the cluster (shared by every
    // database of it) made, or given the password again, by the superuser.
    void createUser(Session &owner, const QString &name, const QString &password);
    std::unique_ptr<Session> connect(const QString &user, const QString &password) const;
    // Server only: runs the server's own SQL in this database as the
    // cluster's superuser (functions of the server, for instance).
    void runOnServer(const QString &sql) const;

private:
    TestEngine m_engine;
    QTemporaryDir m_dir;
    QString m_address;
    QString m_serverName; // the server database's name
    bool m_dialectInstalled = false;
};

} // namespace korva::db::test
