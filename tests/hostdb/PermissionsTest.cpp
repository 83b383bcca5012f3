// The permission model of the host database: ordinary users read what the
// module reads, run its routines and keep their own session rows; every
// other change is refused, whatever the statement's shape, while the owner
// may do it.

#include "DemoDatabase.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "hostdb/DemoGenerator.h"
#include "tests/db/DbTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korva::hostdb::test {
namespace {

using db::DbError;
using db::Session;

using db::test::errorOf;

// A statement an ordinary user tries, and what the owner gets for it (null:
// it runs).
struct ForbiddenCase
{
    const char *name;
    const char *user;
    const char *sql;
    const char *ownerError;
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
    {"DropsATable", "SEMREGIAO", "DROP TABLE KORVA_VEN.PEDIDO", nullptr},
    {"TruncatesATable", "SEMREGIAO", "TRUNCATE TABLE KORVA_VEN.PEDIDO", nullptr},
    {"CreatesATable", "SEMREGIAO", "CREATE TABLE KORVA.NOVA (X NUMBER)", nullptr},
    {"CreatesAViewOverHiddenRows", "SEMREGIAO",
     "CREATE VIEW KORVA.V_EMPRESAS AS SELECT * FROM KORVA.USUARIO_EMPRESA", nullptr},
    {"CreatesAnIndex", "SEMREGIAO", "CREATE INDEX KORVA.IX_NOVO ON KORVA_VEN.PEDIDO (OBSERVACAO)",
     nullptr},
    {"CreatesATemporaryTable", "SEMREGIAO",
     "CREATE GLOBAL TEMPORARY TABLE KORVA.TMP_NOVA (X NUMBER) ON COMMIT PRESERVE ROWS", nullptr},
    // Lock-outs: the session table's shape is never replaced, not even by the owner.
    {"RedefinesTheSessionTable", "SEMREGIAO",
     "CREATE GLOBAL TEMPORARY TABLE KORVA.KORVA_SESSION (X NUMBER, X NUMBER) "
     "ON COMMIT PRESERVE ROWS",
     "ORA-00955"},
    {"DropsTheSessionTable", "SEMREGIAO", "DROP TABLE KORVA.KORVA_SESSION", nullptr},
    // Accounts and grants.
    {"CreatesAUser", "DEMO", "CREATE USER INTRUSO IDENTIFIED BY Senha1", nullptr},
    {"GrantsItselfARight", "DEMO", "GRANT SELECT, DELETE ON KORVA.USUARIO_EMPRESA TO DEMO",
     nullptr},
    {"RevokesAnotherUsersRole", "DEMO", "REVOKE KORVA_USER FROM EQUIPE", nullptr},
    {"RevokesTheRolesRights", "DEMO", "REVOKE SELECT ON KORVA_VEN.PEDIDO FROM KORVA_USER", nullptr},
    {"WritesTheGrantsTable", "DEMO",
     "INSERT INTO korva_catalog_privilege (grantee, privilege, object) "
     "VALUES ('DEMO', 'DELETE', 'korva_ven__pedido')",
     "ORA-01031"},
    {"DeletesTheLoginCatalog", "DEMO", "DELETE FROM korva_catalog_user", "ORA-01031"},
    // The engine's internals, out of reach of everyone.
    {"AsksForALibraryAddress", "DEMO", "SELECT FTS3_TOKENIZER('simple') FROM DUAL", "ORA-01031"},
    {"LoadsCode", "DEMO", "SELECT LOAD_EXTENSION('/tmp/x') FROM DUAL", "ORA-01031"},
    {"AsksForTheEngineVersion", "DEMO", "SELECT SQLITE_VERSION() FROM DUAL", "ORA-01031"},
};

class PermissionsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_pristine = DemoDatabase::scratchPath(QStringLiteral("permissions-pristine.db"));
        if (!QFile::exists(s_pristine))
            DemoDatabase::build(s_pristine, DemoDatabase::kSeed);
    }

    // A copy of the demo database of its own, for statements that change it.
    QString copy(const QString &name)
    {
        const QString path = m_dir.filePath(name + QStringLiteral(".db"));
        EXPECT_TRUE(QFile::copy(s_pristine, path));
        return path;
    }

    std::unique_ptr<Session> login(const QString &file, const char *user)
    {
        return Session::connect(file, QLatin1String(user), DemoDatabase::password());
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

    static QString s_pristine;
    QTemporaryDir m_dir;
};

QString PermissionsTest::s_pristine;

TEST_F(PermissionsTest, OrdinaryUsersAreRefusedWhatOnlyTheOwnerMayDo)
{
    const QString file = copy(QStringLiteral("users"));
    const QStringList before = protectedState(*Session::createAsOwner(file));
    for (const ForbiddenCase &c : forbiddenCases) {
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

TEST_F(PermissionsTest, TheOwnerMayDoItExceptReachTheCatalogAndTheEngine)
{
    for (const ForbiddenCase &c : forbiddenCases) {
        SCOPED_TRACE(c.name);
        const QString file = copy(QLatin1String(c.name));
        auto owner = Session::createAsOwner(file);
        const QString error = errorOf([&] {
            owner->execute(QLatin1String(c.sql));
            owner->commit();
        });
        if (c.ownerError)
            EXPECT_TRUE(error.startsWith(QLatin1String(c.ownerError))) << qPrintable(error);
        else
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
    }
}

TEST_F(PermissionsTest, LockOutStatementsLeaveEveryLoginWorking)
{
    const QString file = copy(QStringLiteral("lockout"));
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
                        "CREATE GLOBAL TEMPORARY TABLE korva.korva_session (x NUMBER, x NUMBER) "
                        "ON COMMIT PRESERVE ROWS"));
                }).startsWith(QLatin1String("ORA-00955")));
    expectEveryLoginWorks(file);
}

TEST_F(PermissionsTest, SessionRowsArePrivateToTheirSession)
{
    const QString file = copy(QStringLiteral("session-rows"));
    auto demo = login(file, "DEMO");
    auto equipe = login(file, "EQUIPE");
    demo->execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) "
                                 "VALUES ('*BDE*LANGUAGE', '3', 1)"));
    demo->commit();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION");
    EXPECT_EQ(equipe->queryValue(count).toInt(), 0);
    equipe->execute(QStringLiteral("DELETE KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
    equipe->commit();
    EXPECT_EQ(demo->queryValue(count).toInt(), 1);
    // Rows are written and deleted, never changed in place.
    EXPECT_TRUE(errorOf([&] {
                    demo->execute(QStringLiteral("UPDATE KORVA.KORVA_SESSION SET C_VALUE = '1'"));
                }).startsWith(QLatin1String("ORA-01031")));
    demo->execute(QStringLiteral("DELETE KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
    EXPECT_EQ(demo->queryValue(count).toInt(), 0);
}

TEST_F(PermissionsTest, TheListingIsWrittenThroughItsRoutinesOnly)
{
    const QString file = copy(QStringLiteral("listing"));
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

TEST_F(PermissionsTest, GrantsAndRevokesOfTheOwnerApplyAtTheNextStatement)
{
    const QString file = copy(QStringLiteral("grants"));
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

TEST_F(PermissionsTest, OneValueIsCappedWithAClearError)
{
    auto demo = login(copy(QStringLiteral("caps")), "DEMO");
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

} // namespace
} // namespace korva::hostdb::test
