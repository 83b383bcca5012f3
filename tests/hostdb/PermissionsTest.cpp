// The permission model of the host database: ordinary users read what the
// module reads, run its routines and keep their own session rows; every
// other change is refused, whatever the statement's shape, while the owner
// may do it.

#include "DemoDatabase.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "hostdb/DemoGenerator.h"
#include "tests/db/DbTestSupport.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace korva::hostdb::test {
namespace {

using db::DbError;
using db::Session;

using db::test::errorOf;

// A statement an ordinary user tries, and the start of what the owner gets
// for it (null: it runs); on the server the owner's may differ where the
// server keeps its own rules (serverOwnerError, null: the same).
struct ForbiddenCase
{
    const char *name;
    const char *user;
    const char *sql;
    const char *ownerError;
    const char *serverOwnerError = nullptr;
    // The user it changes: roles belong to the whole cluster on the server,
    // so there the owner changes a role of the test's own instead.
    const char *clusterRole = nullptr;
};

const ForbiddenCase forbiddenCases[] = {
    // Widening what a user sees.
    {"GrantsItselfACompany", "EQUIPE",
     "INSERT INTO KORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('EQUIPE', 1)", nullptr},
    {"GrantsItselfARegion", "EQUIPE",
     "INSERT INTO KORVA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, 'EQUIPE')",
     nullptr},
    {"InsertFromACommonTableExpression", "EQUIPE",
     "INSERT INTO KORVA.USUARIO_EMPRESA WITH X AS (SELECT 'EQUIPE' U, 1 C FROM DUAL) "
     "SELECT U, C FROM X",
     nullptr},
    {"InsertFromASelect", "EQUIPE",
     "INSERT INTO KORVA.USUARIO_EMPRESA SELECT 'EQUIPE', CODIGO_EMPRESA FROM KORVA_FIS.EMPRESA "
     "WHERE CODIGO_EMPRESA = 1",
     nullptr},
    {"ReadsWhoSeesWhatThroughACte", "EQUIPE",
     "WITH X AS (SELECT * FROM KORVA.USUARIO_EMPRESA) SELECT COUNT(*) FROM X", nullptr},
    // Business data.
    {"UpdatesOrdersOfAnotherCompany", "SEMCADASTRO",
     "UPDATE KORVA_VEN.PEDIDO SET OBSERVACAO = 'x' WHERE CODIGO_EMPRESA = 2", nullptr},
    {"DeletesThroughASubSelect", "SEMCADASTRO",
     "DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE SEQUENCIAL_ITEM_PEDIDO IN "
     "(SELECT SEQUENCIAL_ITEM_PEDIDO FROM KORVA_VEN.ITEM_PEDIDO)",
     nullptr},
    {"UpdatesWithASubSelect", "SEMCADASTRO",
     "UPDATE KORVA_FIS.EMPRESA SET RAZAO_SOCIAL = (SELECT MAX(RAZAO_SOCIAL) FROM "
     "KORVA_FIN.CLIENTE)",
     nullptr},
    {"WritesTheListingDirectly", "SEMCADASTRO",
     "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)", nullptr},
    {"ChangesTheListing", "SEMCADASTRO",
     "UPDATE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO SET CHAVE = 1", nullptr},
    {"WritesPendingInconsistencies", "SEMCADASTRO", "DELETE FROM KORVA_FIS.INCONSISTENCIA_PENDENTE",
     nullptr},
    // Definitions of any kind.
    {"DropsTheView", "SEMREGIAO", "DROP VIEW KORVA_VEN.V_LOTE_ABATE_ROMANEIO", nullptr},
    // The server keeps a table that a view reads, and its session table is a view.
    {"DropsATable", "SEMREGIAO", "DROP TABLE KORVA_VEN.PEDIDO", nullptr,
     "cannot drop table korva_ven.pedido because other objects depend on it"},
    {"TruncatesATable", "SEMREGIAO", "TRUNCATE TABLE KORVA_VEN.PEDIDO", nullptr},
    {"CreatesATable", "SEMREGIAO", "CREATE TABLE KORVA.NOVA (X NUMBER)", nullptr},
    {"CreatesAViewOverHiddenRows", "SEMREGIAO",
     "CREATE VIEW KORVA.V_EMPRESAS AS SELECT * FROM KORVA.USUARIO_EMPRESA", nullptr},
    {"CreatesAnIndex", "SEMREGIAO", "CREATE INDEX KORVA.IX_NOVO ON KORVA_VEN.PEDIDO (OBSERVACAO)",
     nullptr},
    {"CreatesATemporaryTable", "SEMREGIAO",
     "CREATE GLOBAL TEMPORARY TABLE KORVA.TMP_NOVA (X NUMBER) ON COMMIT PRESERVE ROWS", nullptr},
    // Lock-outs: the session table's shape is never replaced, not even by the owner.
    {"DropsTheSessionTable", "SEMREGIAO", "DROP TABLE KORVA.KORVA_SESSION", nullptr,
     "\"korva_session\" is not a table"},
    {"RedefinesTheSessionTable", "SEMREGIAO",
     "CREATE GLOBAL TEMPORARY TABLE KORVA.KORVA_SESSION (X NUMBER, X NUMBER) "
     "ON COMMIT PRESERVE ROWS",
     "ORA-00955"},
    // Accounts and grants.
    {"CreatesAUser", "DEMO", "CREATE USER INTRUSO IDENTIFIED BY Senha1", nullptr, nullptr,
     "INTRUSO"},
    {"GrantsItselfARight", "DEMO", "GRANT SELECT, DELETE ON KORVA.USUARIO_EMPRESA TO DEMO",
     nullptr},
    {"RevokesAnotherUsersRole", "DEMO", "REVOKE KORVA_USER FROM EQUIPE", nullptr, nullptr,
     "EQUIPE"},
    {"RevokesTheRolesRights", "DEMO", "REVOKE SELECT ON KORVA_VEN.PEDIDO FROM KORVA_USER", nullptr},
};

// The engine's catalog and internals, out of reach of every user; on the
// file also of the owner (on the test cluster the owner is the server's
// superuser, whom nothing on the server binds).
const ForbiddenCase fileInternalCases[] = {
    {"WritesTheGrantsTable", "DEMO",
     "INSERT INTO korva_catalog_privilege (grantee, privilege, object) "
     "VALUES ('DEMO', 'DELETE', 'korva_ven__pedido')",
     "ORA-01031"},
    {"DeletesTheLoginCatalog", "DEMO", "DELETE FROM korva_catalog_user", "ORA-01031"},
    {"AsksForALibraryAddress", "DEMO", "SELECT FTS3_TOKENIZER('simple') FROM DUAL", "ORA-01031"},
    {"LoadsCode", "DEMO", "SELECT LOAD_EXTENSION('/tmp/x') FROM DUAL", "ORA-01031"},
    {"AsksForTheEngineVersion", "DEMO", "SELECT SQLITE_VERSION() FROM DUAL", "ORA-01031"},
};

const ForbiddenCase serverInternalCases[] = {
    {"WritesTheGrantsCatalog", "DEMO", "DELETE FROM PG_CATALOG.PG_AUTH_MEMBERS WHERE MEMBER = 0",
     nullptr},
    {"DeletesTheLoginCatalog", "DEMO", "DELETE FROM PG_CATALOG.PG_AUTHID WHERE OID = 0", nullptr},
    {"ReadsAServerFile", "DEMO", "SELECT PG_READ_FILE('PG_VERSION') FROM DUAL", nullptr},
    {"ImportsAServerFile", "DEMO", "SELECT LO_IMPORT('/etc/hostname') FROM DUAL", nullptr},
    {"ReloadsTheServersSettings", "DEMO", "SELECT PG_RELOAD_CONF() FROM DUAL", nullptr},
};

// Every forbidden case of the engine: the common ones and its internals.
std::vector<ForbiddenCase> forbiddenOn(TestEngine engine)
{
    std::vector<ForbiddenCase> cases(std::begin(forbiddenCases), std::end(forbiddenCases));
    if (engine == TestEngine::File)
        cases.insert(cases.end(), std::begin(fileInternalCases), std::end(fileInternalCases));
    else
        cases.insert(cases.end(), std::begin(serverInternalCases), std::end(serverInternalCases));
    return cases;
}

// The demo database as built, one per engine, copied by the tests.
EngineDatabase &pristine(TestEngine engine)
{
    static std::unique_ptr<EngineDatabase> databases[2];
    std::unique_ptr<EngineDatabase> &database = databases[engine == TestEngine::File ? 0 : 1];
    if (!database) {
        auto made = std::make_unique<EngineDatabase>(engine);
        DemoDatabase::build(made->address(), DemoDatabase::kSeed);
        database = std::move(made);
    }
    return *database;
}

std::unique_ptr<Session> login(const QString &address, const char *user)
{
    return DemoDatabase::login(address, QLatin1String(user));
}

class PermissionsTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    // A copy of the demo database of its own, for statements that change it;
    // returns its address.
    QString copy()
    {
        m_copies.push_back(EngineDatabase::copyOf(pristine(GetParam())));
        return m_copies.back()->address();
    }

    // What must stay as it was: who sees what, the business rows, the view
    // and the listing.
    static QStringList protectedState(Session &owner)
    {
        QStringList state;
        for (const char *sql :
             {"SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA",
              "SELECT COUNT(*) FROM KORVA_FIN.REGIAO_USUARIO",
              "SELECT COUNT(*) || '/' || SUM(LENGTH(NVL(OBSERVACAO, ' '))) FROM KORVA_VEN.PEDIDO",
              "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE",
              "SELECT COUNT(*) || '/' || MAX(RAZAO_SOCIAL) FROM KORVA_FIS.EMPRESA",
              "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO",
              "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"})
            state << owner.queryValue(QLatin1String(sql)).toString();
        return state;
    }

    // Every demo user logs in, has an empty session table of the right
    // shape, and sees the dispatched boxes of the view.
    void expectEveryLoginWorks(const QString &file)
    {
        for (const QString &user : DemoGenerator::userNames()) {
            SCOPED_TRACE(qPrintable(user));
            std::unique_ptr<Session> session;
            ASSERT_NO_THROW(session = Session::connect(file, user, DemoDatabase::password()));
            EXPECT_NO_THROW(session->execute(
                QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) "
                               "VALUES ('*BDE*LANGUAGE', '2', 1)")));
            EXPECT_EQ(
                session->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION"))
                    .toInt(),
                1);
            EXPECT_NO_THROW(session->queryValue(
                QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO")));
        }
        auto demo = login(file, "DEMO");
        EXPECT_GT(
            demo->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO"))
                .toInt(),
            0);
    }

    std::vector<std::unique_ptr<EngineDatabase>> m_copies;
};

TEST_P(PermissionsTest, OrdinaryUsersAreRefusedWhatOnlyTheOwnerMayDo)
{
    const QString file = copy();
    const QStringList before = protectedState(*Session::createAsOwner(file));
    for (const ForbiddenCase &c : forbiddenOn(GetParam())) {
        SCOPED_TRACE(c.name);
        auto session = login(file, c.user);
        const QString error = errorOf([&] {
            session->execute(QLatin1String(c.sql));
            session->commit();
        });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01031"))) << qPrintable(error);
        session->rollback();
    }
    EXPECT_EQ(protectedState(*Session::createAsOwner(file)), before);
    expectEveryLoginWorks(file);
}

TEST_P(PermissionsTest, TheOwnerMayDoItExceptReachTheCatalogAndTheEngine)
{
    const bool server = GetParam() == TestEngine::Server;
    std::vector<ForbiddenCase> cases(std::begin(forbiddenCases), std::end(forbiddenCases));
    if (!server)
        cases.insert(cases.end(), std::begin(fileInternalCases), std::end(fileInternalCases));
    // A user of this test, member of KORVA_USER, for the statements on roles.
    const QString scratch =
        QStringLiteral("KORVA_SCRATCH_%1").arg(QCoreApplication::applicationPid());
    for (const ForbiddenCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto database = EngineDatabase::copyOf(pristine(GetParam()));
        auto owner = Session::createAsOwner(database->address());
        QString sql = QLatin1String(c.sql);
        const bool ownRole = server && c.clusterRole;
        if (ownRole) {
            sql.replace(QLatin1String(c.clusterRole), scratch);
            korva::test::TestCluster::runAsSuperuser(
                korva::test::TestCluster::uri(),
                QStringLiteral("DROP ROLE IF EXISTS %1").arg(scratch.toLower()));
            if (sql.startsWith(QLatin1String("REVOKE"))) {
                owner->execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY Senha1").arg(scratch));
                owner->execute(QStringLiteral("GRANT KORVA_USER TO %1").arg(scratch));
            }
        }
        const QString error = errorOf([&] {
            owner->execute(sql);
            owner->commit();
        });
        const char *expected = server && c.serverOwnerError ? c.serverOwnerError : c.ownerError;
        if (expected)
            EXPECT_TRUE(error.contains(QLatin1String(expected))) << qPrintable(error);
        else
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        if (ownRole)
            korva::test::TestCluster::runAsSuperuser(
                korva::test::TestCluster::uri(),
                QStringLiteral("DROP ROLE IF EXISTS %1").arg(scratch.toLower()));
    }
}

TEST_P(PermissionsTest, LockOutStatementsLeaveEveryLoginWorking)
{
    const QString file = copy();
    for (const char *user : {"EQUIPE", "SEMREGIAO"}) {
        auto session = login(file, user);
        for (const char *sql : {"CREATE GLOBAL TEMPORARY TABLE korva.korva_session (x NUMBER, "
                                "x NUMBER) ON COMMIT PRESERVE ROWS",
                                "DROP TABLE korva.korva_session", "DROP TABLE korva_ven.pedido",
                                "DROP VIEW korva_ven.v_lote_abate_romaneio"}) {
            SCOPED_TRACE(sql);
            EXPECT_TRUE(errorOf([&] {
                            session->execute(QLatin1String(sql));
                        }).startsWith(QLatin1String("ORA-01031")));
        }
    }
    // The owner cannot replace the session table's shape either.
    EXPECT_TRUE(errorOf([&] {
                    Session::createAsOwner(file)->execute(QStringLiteral(
                        "CREATE GLOBAL TEMPORARY TABLE korva.korva_session (x NUMBER, "
                        "x NUMBER) ON COMMIT PRESERVE ROWS"));
                }).startsWith(QLatin1String("ORA-00955")));
    expectEveryLoginWorks(file);
}

TEST_P(PermissionsTest, SessionRowsArePrivateToTheirSession)
{
    const QString file = copy();
    auto demo = login(file, "DEMO");
    auto team = login(file, "EQUIPE");
    demo->execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) "
                                 "VALUES ('*BDE*LANGUAGE', '3', 1)"));
    demo->commit();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION");
    EXPECT_EQ(team->queryValue(count).toInt(), 0);
    team->execute(QStringLiteral("DELETE KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
    team->commit();
    EXPECT_EQ(demo->queryValue(count).toInt(), 1);
    // Rows are written and deleted, never changed in place.
    EXPECT_TRUE(errorOf([&] {
                    demo->execute(QStringLiteral("UPDATE KORVA.KORVA_SESSION SET C_VALUE = '1'"));
                }).startsWith(QLatin1String("ORA-01031")));
    demo->execute(QStringLiteral("DELETE KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
    EXPECT_EQ(demo->queryValue(count).toInt(), 0);
}

TEST_P(PermissionsTest, TheListingIsWrittenThroughItsRoutinesOnly)
{
    const QString file = copy();
    auto user = login(file, "SEMCADASTRO");
    const QString listing =
        QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    user->execute(
        QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"));
    EXPECT_GT(user->queryValue(listing).toInt(), 0);
    EXPECT_TRUE(errorOf([&] {
                    user->execute(QStringLiteral(
                        "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) "
                        "SELECT CODIGO_EMPRESA FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO"));
                }).startsWith(QLatin1String("ORA-01031")));
    // The pending rows the routine reads stay out of the user's reach.
    EXPECT_TRUE(errorOf([&] {
                    user->queryValue(
                        QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"));
                }).startsWith(QLatin1String("ORA-01031")));
    user->execute(QStringLiteral("BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;"
                                 " DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO; END;"));
    EXPECT_EQ(user->queryValue(listing).toInt(), 0);
}

TEST_P(PermissionsTest, GrantsAndRevokesOfTheOwnerApplyAtTheNextStatement)
{
    const QString file = copy();
    auto owner = Session::createAsOwner(file);
    auto demo = login(file, "DEMO");
    const QString orders = QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO");
    const int count = demo->queryValue(orders).toInt();
    ASSERT_GT(count, 0);
    owner->execute(QStringLiteral("REVOKE SELECT ON KORVA_VEN.PEDIDO FROM KORVA_USER"));
    EXPECT_TRUE(errorOf([&] { demo->queryValue(orders); }).startsWith(QLatin1String("ORA-01031")));
    owner->execute(QStringLiteral("GRANT SELECT ON KORVA_VEN.PEDIDO TO DEMO"));
    EXPECT_EQ(demo->queryValue(orders).toInt(), count);
    EXPECT_TRUE(errorOf([&] {
                    login(file, "EQUIPE")->queryValue(orders);
                }).startsWith(QLatin1String("ORA-01031")));
    // Without EXECUTE the routine is refused, inside a query or called.
    owner->execute(QStringLiteral("REVOKE EXECUTE ON KORVA.PKG_KORVA FROM KORVA_USER"));
    EXPECT_TRUE(errorOf([&] {
                    demo->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(1); END;"));
                }).contains(QLatin1String("insufficient privilege")));
    EXPECT_TRUE(errorOf([&] {
                    demo->queryValue(
                        QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"));
                }).startsWith(QLatin1String("ORA-01031")));
    // Grants name existing objects and grantees.
    EXPECT_TRUE(errorOf([&] {
                    owner->execute(QStringLiteral("GRANT SELECT ON KORVA.NADA TO KORVA_USER"));
                }).startsWith(QLatin1String("ORA-00942")));
    EXPECT_TRUE(errorOf([&] {
                    owner->execute(QStringLiteral("GRANT SELECT ON KORVA_VEN.PEDIDO TO NINGUEM"));
                }).startsWith(QLatin1String("ORA-01917")));
}

// The embedded engine's own limit (the server's is its own, 1 GB).
TEST(EmbeddedLimits, OneValueIsCappedWithAClearError)
{
    const auto database = EngineDatabase::copyOf(pristine(TestEngine::File));
    auto demo = login(database->address(), "DEMO");
    for (const char *sql : {"SELECT LENGTH(RANDOMBLOB(1000000000)) FROM DUAL",
                            "SELECT LENGTH(ZEROBLOB(200000000)) FROM DUAL"}) {
        SCOPED_TRACE(sql);
        const QString error = errorOf([&] { demo->queryValue(QLatin1String(sql)); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01706"))) << qPrintable(error);
    }
    EXPECT_EQ(
        demo->queryValue(QStringLiteral("SELECT LENGTH(HEX(RANDOMBLOB(1000))) FROM DUAL")).toInt(),
        2000);
}

INSTANTIATE_TEST_SUITE_P(Engines, PermissionsTest, korva::test::bothEngines(),
                         korva::test::engineTestName);

} // namespace
} // namespace korva::hostdb::test
