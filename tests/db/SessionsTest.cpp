// Logins, roles, and what one session sees of another.

#include "db/DbError.h"
#include "tests/db/DbTestSupport.h"

namespace korva::db::test {
namespace {

using SessionTest = DbFixture;

struct LoginCase
{
    const char *user;
    const char *password;
};

TEST_F(SessionTest, WrongLoginsAreDeniedWithoutEchoingThePassword)
{
    // Four ways to fail: a wrong password, an empty one, a name with no account, and an account
    // given a password that is not its own. One text serves them all, so the reply does not tell
    // an unknown name from a wrong password.
    const LoginCase cases[] = {
        {"ANA", "wrong-secret"}, {"ana", ""}, {"NOBODY", "Ana-pw-1"}, {"BRUNO", "Ana-pw-1"}};
    for (const LoginCase &c : cases) {
        const QString message = errorOf(
            [&] { Session::connect(file(), QLatin1String(c.user), QLatin1String(c.password)); });
        // Comparing the whole message, not a part of it, is what shows that the password is
        // nowhere in it.
        EXPECT_EQ(message, QStringLiteral("ORA-01017: invalid username/password; logon denied"))
            << c.user;
    }
    // A lower-case name logs in and is reported in upper case, so "ana" was refused above for its
    // empty password and not for its case.
    EXPECT_EQ(connect(QStringLiteral("ana"))->user(), QStringLiteral("ANA"));
    // Connecting must not create the file: a SQLite open with the create flag would leave a new
    // database at that path, hence the check for the file after the exception.
    EXPECT_THROW(Session::connect(m_dir.filePath(QStringLiteral("missing.db")),
                                  QStringLiteral("ANA"), kAnaPassword),
                 DbError);
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("missing.db"))));
}

TEST_F(SessionTest, SetRoleChecksGrantAndPassword)
{
    auto ana = connect(QStringLiteral("ANA"));
    auto bruno = connect(QStringLiteral("BRUNO"));
    const QString wrong =
        errorOf([&] { ana->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY NOTIT")); });
    EXPECT_EQ(wrong,
              QStringLiteral("ORA-01979: missing or invalid password for role 'KORVA_USER'"));
    EXPECT_FALSE(wrong.contains(QStringLiteral("NOTIT")));
    // Bruno gives the right password and is still refused, so the password does not stand in for
    // the grant.
    EXPECT_EQ(errorOf([&] {
                  bruno->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") +
                                 kRolePassword);
              }),
              QStringLiteral("ORA-01924: role 'KORVA_USER' not granted or does not exist"));
    EXPECT_EQ(errorOf([&] { ana->execute(QStringLiteral("SET ROLE OUTRO IDENTIFIED BY X")); }),
              QStringLiteral("ORA-01924: role 'OUTRO' not granted or does not exist"));
    // Checked between the failure and the success: a refused SET ROLE must not leave the role on.
    EXPECT_TRUE(ana->role().isEmpty());
    ana->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + kRolePassword);
    EXPECT_EQ(ana->role(), QStringLiteral("KORVA_USER"));
}

TEST_F(SessionTest, GrantsNeedAnExistingRoleAndRecordPrivileges)
{
    EXPECT_EQ(errorOf([&] { m_owner->execute(QStringLiteral("GRANT NAO_EXISTE TO BRUNO")); }),
              QStringLiteral("ORA-01919: role 'NAO_EXISTE' does not exist"));
    // A system privilege and a role share one GRANT list. Bruno's SET ROLE below shows that the
    // role half took effect; without the grant it ends in ORA-01924.
    EXPECT_NO_THROW(m_owner->execute(QStringLiteral("GRANT CREATE SESSION, KORVA_USER TO BRUNO")));
    auto bruno = connect(QStringLiteral("BRUNO"));
    bruno->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + kRolePassword);
    EXPECT_EQ(bruno->role(), QStringLiteral("KORVA_USER"));
}

TEST_F(SessionTest, OnlyTheOwnerManagesAccounts)
{
    auto ana = connect(QStringLiteral("ANA"));
    // Ana has been granted KORVA_USER herself, yet that does not let her pass it on.
    for (const char *sql : {"CREATE USER CARLA IDENTIFIED BY x1", "CREATE ROLE R2 IDENTIFIED BY x2",
                            "GRANT KORVA_USER TO BRUNO"}) {
        EXPECT_EQ(errorOf([&] { ana->execute(QLatin1String(sql)); }),
                  QStringLiteral("ORA-01031: insufficient privileges"))
            << sql;
    }
    // createFunction is a direct call and not SQL text, so it needs its own check; only the
    // exception type is fixed here, not the message.
    EXPECT_THROW(ana->createFunction(QStringLiteral("F"), {}, QStringLiteral("1")), DbError);
}

TEST_F(SessionTest, SessionValuesArePrivate)
{
    auto ana = connect(QStringLiteral("ANA"));
    auto bruno = connect(QStringLiteral("BRUNO"));
    // Names ignore case: EMPRESA, empresa and Empresa are one name. With one store for both
    // sessions, Bruno's 9 would replace Ana's 7 before she reads it.
    ana->queryValue(QStringLiteral("SELECT SET_SESSION_VALUE('EMPRESA', 7) FROM DUAL"));
    bruno->queryValue(QStringLiteral("SELECT SET_SESSION_VALUE('empresa', 9) FROM DUAL"));
    EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT SESSION_VALUE('Empresa') FROM DUAL")).toInt(),
              7);
    EXPECT_EQ(
        bruno->queryValue(QStringLiteral("SELECT SESSION_VALUE('EMPRESA') FROM DUAL")).toInt(), 9);
    // A name that was not set gives an invalid QVariant, which toInt() alone would show as 0.
    EXPECT_FALSE(
        ana->queryValue(QStringLiteral("SELECT SESSION_VALUE('OUTRO') FROM DUAL")).isValid());
    EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT USER FROM DUAL")).toString(),
              QStringLiteral("ANA"));
}

TEST_F(SessionTest, GlobalTemporaryTableRowsArePrivateAndVanishWithTheSession)
{
    auto ana = connect(QStringLiteral("ANA")); // connected before the table exists
    // Ana's open session has to pick up a table that another session makes after her login; her
    // inserts below would fail otherwise.
    m_owner->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA_FIS.INCONSISTENCIA (MSG "
                                    "VARCHAR2(100)) ON COMMIT PRESERVE ROWS"));
    grantToEveryone("SELECT, INSERT", "KORVA_FIS.INCONSISTENCIA");
    auto bruno = connect(QStringLiteral("BRUNO"));
    ana->execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA (MSG) VALUES ('a1')"));
    ana->execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA (MSG) VALUES ('a2')"));
    ana->execute(QStringLiteral("COMMIT"));
    bruno->execute(QStringLiteral("INSERT INTO KORVA_FIS.INCONSISTENCIA (MSG) VALUES ('b1')"));
    bruno->commit();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA");
    // Both sessions have committed, so 2, 1 and 0 come from keeping the rows apart, not from open
    // transactions. PRESERVE ROWS is what lets them outlive the COMMIT.
    EXPECT_EQ(ana->queryValue(count).toInt(), 2);
    EXPECT_EQ(bruno->queryValue(count).toInt(), 1);
    EXPECT_EQ(m_owner->queryValue(count).toInt(), 0);
    // A second login by the same user counts 0, so the rows belong to the session and not to the
    // account.
    ana.reset();
    EXPECT_EQ(connect(QStringLiteral("ANA"))->queryValue(count).toInt(), 0);

    m_owner->execute(QStringLiteral("DROP TABLE KORVA_FIS.INCONSISTENCIA"));
    EXPECT_TRUE(errorOf([&] {
                    connect(QStringLiteral("ANA"))->queryValue(count);
                }).startsWith(QStringLiteral("ORA-00942")));
}

TEST_F(SessionTest, UncommittedRowsAreSeenOnlyByTheirSession)
{
    m_owner->execute(QStringLiteral("CREATE TABLE KORVA.KORVA_SESSION (NAME VARCHAR2(60), C_VALUE "
                                    "VARCHAR2(200), N_VALUE NUMBER)"));
    grantToEveryone("SELECT, INSERT, DELETE", "KORVA.KORVA_SESSION");
    auto ana = connect(QStringLiteral("ANA"));
    auto bruno = connect(QStringLiteral("BRUNO"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION");
    ana->execute(QStringLiteral(
                     "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (:N, :V, 1)"),
                 {{QStringLiteral("N"), QStringLiteral("*BDE*LANGUAGE")},
                  {QStringLiteral("V"), QStringLiteral("2")}});
    EXPECT_TRUE(ana->inTransaction());
    EXPECT_EQ(ana->queryValue(count).toInt(), 1);
    EXPECT_EQ(bruno->queryValue(count).toInt(), 0);
    ana->execute(QStringLiteral("COMMIT"));
    EXPECT_FALSE(ana->inTransaction());
    EXPECT_EQ(bruno->queryValue(count).toInt(), 1);

    // In LIKE only % and _ are wildcards, so the asterisks match themselves and the pattern finds
    // *BDE*LANGUAGE. Until Ana commits, Bruno goes on counting 1.
    ana->execute(QStringLiteral("DELETE FROM KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
    EXPECT_EQ(ana->queryValue(count).toInt(), 0);
    EXPECT_EQ(bruno->queryValue(count).toInt(), 1);
    ana->execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(ana->queryValue(count).toInt(), 1);

    ana->execute(QStringLiteral("DELETE FROM KORVA.KORVA_SESSION"));
    ana.reset(); // closing rolls back
    EXPECT_EQ(bruno->queryValue(count).toInt(), 1);
}

} // namespace
} // namespace korva::db::test
