#pragma once

#include "db/Session.h"

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace korva::test {

// Which engine a test runs on.
enum class TestEngine
{
    File,   // an embedded database file
    Server, // a PostgreSQL database
};

// "File" or "Server", for the names of parameterised tests.
const char *engineName(TestEngine engine);

// The parameters of a test that runs on both engines, and its name suffix:
//   INSTANTIATE_TEST_SUITE_P(Engines, Suite, bothEngines(), engineTestName);
inline auto bothEngines()
{
    return ::testing::Values(TestEngine::File, TestEngine::Server);
}
inline std::string engineTestName(const ::testing::TestParamInfo<TestEngine> &test)
{
    return engineName(test.param);
}

// The PostgreSQL cluster the server tests run on: KORVA_PG_URI, a
// superuser's address of it (scripts/test.sh starts a throwaway cluster and
// sets it). Every function throws std::runtime_error when KORVA_PG_URI is
// unset, saying how to start one, or when the cluster refuses a command.
class TestCluster
{
public:
    static QString uri();
    // The address of the database of that name on the cluster, as the superuser.
    static QString address(const QString &database);
    // Runs the server's own SQL (several statements are allowed) as the
    // superuser in the database the address names.
    static void runAsSuperuser(const QString &address, const QString &sql);
    // The first column of the first row of a query run as the superuser in
    // the database the address names, as text (empty without a row).
    static QString valueAsSuperuser(const QString &address, const QString &sql);
    // Makes a login role of the cluster with that password, or gives an
    // existing one the password again (with the roles locked). Names and
    // passwords are letters, digits and '_'.
    static void createLoginRole(const QString &name, const QString &password);

    // Runs fn while no other test program changes the cluster's roles: roles
    // belong to the whole cluster, and test programs run side by side.
    template <typename Fn> static void withRolesLocked(Fn fn);

private:
    static void lockRoles();
    static void unlockRoles();
};

template <typename Fn> void TestCluster::withRolesLocked(Fn fn)
{
    lockRoles();
    try {
        fn();
    } catch (...) {
        unlockRoles();
        throw;
    }
    unlockRoles();
}

// A fresh, empty database on one engine: a file in a temporary folder, or a
// throwaway database on the test cluster, dropped again by the destructor.
// Without KORVA_PG_URI a server database cannot be made: the constructor
// throws std::runtime_error saying so.
class EngineDatabase
{
public:
    explicit EngineDatabase(TestEngine engine);
    // A new database holding what original holds, on its engine. On the
    // server no session may have original open (it is the copy's template).
    static std::unique_ptr<EngineDatabase> copyOf(const EngineDatabase &original);
    ~EngineDatabase();
    EngineDatabase(const EngineDatabase &) = delete;
    EngineDatabase &operator=(const EngineDatabase &) = delete;

    TestEngine engine() const { return m_engine; }
    // The file path or the server address (as the superuser) of the database.
    QString address() const { return m_address; }
    // The server database's name; empty for a file.
    QString serverName() const { return m_serverName; }

    // A session of the database's owner (fast password hashing on); on the
    // server the helper schema of the dialect is installed on the first call.
    std::unique_ptr<db::Session> owner();
    // A user that may log in with the password: CREATE USER through the
    // owner on a file; on the server a login role of the cluster.
    void createUser(db::Session &owner, const QString &name, const QString &password);
    // Logs a user in; throws db::DbError.
    std::unique_ptr<db::Session> connect(const QString &user, const QString &password) const;
    // Server only: runs the server's own SQL in this database as the
    // cluster's superuser (functions of the server, for instance).
    void runOnServer(const QString &sql) const;

private:
    EngineDatabase(TestEngine engine, const QString &original);
    void createOnServer(const QString &templateName);

    TestEngine m_engine;
    QTemporaryDir m_dir;
    QString m_address;
    QString m_serverName;
    bool m_dialectInstalled = false;
};

} // namespace korva::test
