// The data module connecting by itself (deployment mode) to a server
// database: KORVA_USER enabled by the deployment's role password.
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "module/DeploymentSettings.h"
#include "module/TDataModule_Library.h"
#include "tests/batch/ServerDemoDatabase.h"

#include <gtest/gtest.h>

#include <memory>

using namespace korva;
using module::DeploymentSettings;
using module::TDataModule_Library;

namespace {

// One demo database serves the whole suite, so the tests only read from it; each builds its own
// data module.
class DeploymentServerTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<test::ServerDemoDatabase>(QStringLiteral(KORVA_DEMODB), 200, 5);
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    static DeploymentSettings settings(const QString &rolePassword)
    {
        DeploymentSettings s;
        s.setServerName(s_demo->serverAddress());
        s.setUserName(QStringLiteral("DEMO"));
        s.setPassword(QString::fromLatin1(test::ServerDemoDatabase::kPassword));
        s.setRolePassword(rolePassword);
        return s;
    }

    // Counts through the database's own session, so the result depends on whether the role was
    // enabled on that connection.
    static qint64 orders(db::Database &database)
    {
        return database.session()
            .queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO"))
            .toLongLong();
    }

    static inline std::unique_ptr<test::ServerDemoDatabase> s_demo;
};

TEST_F(DeploymentServerTest, TheRolePasswordOpensTheBusinessData)
{
    TDataModule_Library module(settings(s_demo->rolePassword()));
    db::Database &database = *module.Database1();
    database.open();
    ASSERT_TRUE(database.isConnected());
    EXPECT_TRUE(database.session().isServer());
    EXPECT_EQ(database.session().role(), QStringLiteral("KORVA_USER"));
    // The settings name no company, so the session is expected to report company 1.
    EXPECT_EQ(database.session()
                  .queryValue(QStringLiteral("select KORVA.PKG_KORVA.GET_EMPRESA from dual"))
                  .toLongLong(),
              1);
    EXPECT_GT(orders(database), 0);
}

TEST_F(DeploymentServerTest, AWrongRolePasswordLeavesTheConnectionWithoutData)
{
    TDataModule_Library module(settings(QStringLiteral("ERRADA1")));
    db::Database &database = *module.Database1();
    // The role is enabled after the connection is made, so open() throws while the database stays
    // connected. ADD_FAILURE rather than FAIL lets the checks after the block run even when
    // nothing was thrown.
    try {
        database.open();
        ADD_FAILURE() << "a wrong role password was taken";
    } catch (const db::DbError &error) {
        EXPECT_TRUE(error.message().startsWith(QLatin1String("ORA-01979")))
            << error.message().toStdString();
        // The message travels on to callers, so it must not repeat the password that was tried.
        EXPECT_FALSE(error.message().contains(QLatin1String("ERRADA1")));
    }
    ASSERT_TRUE(database.isConnected()) << "the connection stays open without the role";
    // Without the role the count still runs but finds no rows, instead of raising an error.
    EXPECT_EQ(orders(database), 0);
}

} // namespace
