// Errors of the PostgreSQL server reach the caller with Oracle's numbers,
// read from their SQLSTATE: the same numbers whatever language the server
// writes its messages in.

#include "tests/db/DbTestSupport.h"
#include "tests/support/EngineDatabase.h"

#include "db/DbError.h"
#include "db/Session.h"

#include <gtest/gtest.h>

namespace korva::db::test {
namespace {

using korva::test::EngineDatabase;
using korva::test::TestCluster;
using korva::test::TestEngine;

const QString kPassword = QStringLiteral("Entrada2026");

// A login role in each state that keeps it from logging in, and the Oracle
// error a logon gives for it.
TEST(PgEngine, LogonFailuresCarryOracleNumbersByTheirState)
{
    EngineDatabase database(TestEngine::Server);
    const struct
    {
        const char *role;
        const char *change; // after CREATE ROLE ... LOGIN PASSWORD
        const char *password;
        const char *error;
    } cases[] = {
        {"korva_t_wrong", "", "Errada2026", "ORA-01017"},
        {"korva_t_nologin", "ALTER ROLE korva_t_nologin NOLOGIN", nullptr, "ORA-01045"},
        {"korva_t_limit", "ALTER ROLE korva_t_limit CONNECTION LIMIT 0", nullptr, "ORA-02391"},
        {"korva_t_empty", "", "", "ORA-01017"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.role);
        const QString role = QString::fromLatin1(c.role);
        QString error;
        TestCluster::withRolesLocked([&] {
            TestCluster::createLoginRole(role, kPassword);
            TestCluster::runAsSuperuser(
                TestCluster::uri(), QStringLiteral("ALTER ROLE %1 LOGIN CONNECTION LIMIT -1; %2")
                                        .arg(role, QString::fromLatin1(c.change)));
            error = errorOf([&] {
                database.connect(role.toUpper(),
                                 c.password ? QString::fromLatin1(c.password) : kPassword);
            });
        });
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
        EXPECT_FALSE(error.contains(kPassword)) << qPrintable(error);
    }
}

// The database's sessions write their messages in Spanish here (as a
// plant's server may in Portuguese): the errors keep their numbers.
TEST(PgEngine, ErrorsInAnotherLanguageKeepTheirNumbers)
{
    EngineDatabase database(TestEngine::Server);
    database.runOnServer(QStringLiteral("ALTER DATABASE %1 SET lc_messages = 'es_ES.UTF-8'")
                             .arg(database.serverName()));
    const std::unique_ptr<Session> owner = database.owner();
    ASSERT_EQ(owner->queryValue(QStringLiteral("SELECT NVL(NULL, 1) FROM DUAL")).toInt(), 1);
    const struct
    {
        const char *sql;
        const char *error;
    } cases[] = {
        {"SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722"},
        {"SELECT 'abc' + 1 FROM DUAL", "ORA-01722"},
        {"SELECT NAO_HA(1) FROM DUAL", "ORA-00904"},
        {"SELECT SYSDATE * 2 FROM DUAL", "ORA-00932"},
        {"SELECT * FROM KORVA.NAO_HA", "ORA-00942"},
        {"GRANT NAO_HA_PAPEL TO PUBLIC", "ORA-01917"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString error = errorOf([&] { owner->queryValue(QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
    }
}

} // namespace
} // namespace korva::db::test
