// The host database on the PostgreSQL server, driven with psql: the same rows
// as the file, the routines giving what the file's give, session rows private
// to their session, logins by the server's SCRAM passwords, and every change
// the grants deny refused.

#include "DemoDatabase.h"
#include "ServerDemo.h"

#include "db/Session.h"
#include "hostdb/ServerSchema.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace korva::hostdb::test {
namespace {

// The file's value as psql prints it: NULL as empty, numbers without a
// trailing ".0".
QString printed(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // With 17 digits 2.0 becomes "2" and 1234567.0 becomes "1234567"; the default six digits would
    // give "1.23457e+06", which psql does not print for a count or a whole sum.
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

// Compares row counts, table by table. Each COUNT(*) prints exactly one line, so line i of the
// server's output belongs to table i.
TEST(ServerDatabase, HoldsTheFilesRowsInEveryTable)
{
    auto owner = DemoDatabase::owner();
    const QStringList tables = ServerDemo::tables();
    // A short or empty table list would let the loop below pass with little or nothing compared.
    ASSERT_GE(tables.size(), 27);
    QStringList counts;
    for (const QString &table : tables)
        counts << QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
    // All counts go through a single psql run, which stops at the first statement that fails.
    const QStringList server = ServerDemo::database()
                                   .asOwner(counts.join(QStringLiteral(";\n")))
                                   .rows.split(QLatin1Char('\n'));
    // Has to end the test on a mismatch: a failed count leaves fewer lines, and the loop indexes
    // them by table.
    ASSERT_EQ(server.size(), tables.size());
    for (qsizetype i = 0; i < tables.size(); ++i)
        EXPECT_EQ(server.at(i), printed(owner->queryValue(counts.at(i).toUpper())))
            << tables.at(i).toStdString();
}

// One question asked of both engines in their own SQL, as a demo user.
struct SameAnswerCase
{
    // Upper-case login, used for both engines; the server logs it in as its lower-case role.
    const char *user;
    // Its first value is the expected answer, so the table needs no expected results of its own.
    const char *fileSql;
    // The same question without DUAL. A routine of a package is found in a schema named after
    // both, so KORVA.PKG_KORVA.GET_EMPRESA is asked as korva_pkg_korva.get_empresa().
    const char *serverSql;
};

// The pairs cover granted and refused companies, NULL, empty, short and overlong codes, characters
// outside ASCII, and message texts with quoting and pattern characters such as %, _ and the
// backslash. A new pair must put the value to compare in its first column.
const SameAnswerCase sameAnswerCases[] = {
    {"DEMO", "SELECT KORVA.PERMISSAO_EMPRESA(1) FROM DUAL", "SELECT korva.permissao_empresa(1)"},
    {"DEMO", "SELECT KORVA.PERMISSAO_EMPRESA(99) FROM DUAL", "SELECT korva.permissao_empresa(99)"},
    {"EQUIPE", "SELECT KORVA.PERMISSAO_EMPRESA(1) FROM DUAL", "SELECT korva.permissao_empresa(1)"},
    {"EQUIPE", "SELECT KORVA.PERMISSAO_EMPRESA(2) FROM DUAL", "SELECT korva.permissao_empresa(2)"},
    {"SEMCADASTRO", "SELECT KORVA.PERMISSAO_EMPRESA(2) FROM DUAL",
     "SELECT korva.permissao_empresa(2)"},
    {"EQUIPE",
     "select count(*) from korva_fis.empresa where korva.permissao_empresa(empresa.codigo_empresa) "
     "= 1",
     "select count(*) from korva_fis.empresa where korva.permissao_empresa(empresa.codigo_empresa) "
     "= 1"},
    {"DEMO", "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL",
     "SELECT korva_pkg_korva.get_empresa()"},
    // Traceability codes.
    {"DEMO", "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, NULL) FROM DUAL",
     "SELECT korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, NULL)"},
    {"DEMO", "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, '-') FROM DUAL",
     "SELECT korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, '-')"},
    {"DEMO", "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, 'ABCDE') FROM DUAL",
     "SELECT korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, 'ABCDE')"},
    {"DEMO",
     "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, '1234150326ØØØØ') FROM DUAL",
     "SELECT korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, '1234150326ØØØØ')"},
    {"DEMO",
     "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, "
     "'01234567890123456789012345678901234567890123') FROM DUAL",
     "SELECT korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, "
     "'01234567890123456789012345678901234567890123')"},
    {"DEMO",
     "SELECT COUNT(*), MAX(KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, "
     "RASTREABILIDADE)) FROM KORVA_PCP.ITEM_TABELA_PCP",
     "SELECT COUNT(*), MAX(korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, "
     "RASTREABILIDADE)) FROM KORVA_PCP.ITEM_TABELA_PCP"},
    // Message translation.
    {"DEMO",
     "select korva.pkg_erro.mensagem_erro('ORA-00001: unique constraint (X) violated') from dual",
     "select korva_pkg_erro.mensagem_erro('ORA-00001: unique constraint (X) violated')"},
    {"DEMO", "select korva.pkg_erro.mensagem_erro('ORA-01031: insufficient privileges') from dual",
     "select korva_pkg_erro.mensagem_erro('ORA-01031: insufficient privileges')"},
    {"DEMO", "select korva.pkg_erro.mensagem_erro('Falha 42 (100%_certo) C:\\dir') from dual",
     "select korva_pkg_erro.mensagem_erro('Falha 42 (100%_certo) C:\\dir')"},
    {"DEMO", "select korva.pkg_erro.mensagem_erro('') from dual",
     "select korva_pkg_erro.mensagem_erro('')"},
};

// The slaughter-lot view shows each user what the report would.
const char *const viewUsers[] = {"DEMO", "REGIONAL", "SEMREGIAO", "EQUIPE", "SEMCADASTRO"};
// The view test cuts this text into single columns for the file, at "FROM " and at each comma
// followed by a space, so no column may contain either. The row count must stay first, because the
// test also uses it to tell whether the user sees anything.
const char kViewQuestion[] =
    "SELECT COUNT(*), COUNT(DISTINCT NUMERO_LOTE), SUM(ID_ITEM_PEDIDO_LOTE), "
    "COUNT(DISTINCT ORIGEM), SUM(CODIGO_EMPRESA * ID_TABELA_PCP), "
    "SUM(CASE WHEN ORIGEM = 'Abate próprio' THEN 1 ELSE 0 END) "
    "FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO";

// Asks each question in a fresh login on both sides, so no case can lean on session state, such as
// a chosen company, left by an earlier one.
TEST(ServerDatabase, RoutinesAndViewGiveTheFilesAnswers)
{
    for (const SameAnswerCase &c : sameAnswerCases) {
        auto session = DemoDatabase::connect(QString::fromUtf8(c.user));
        const QVariant fileValue = session->queryValue(QString::fromUtf8(c.fileSql));
        const ServerDatabase::Result server =
            ServerDemo::database().as(QString::fromUtf8(c.user), QString::fromUtf8(c.serverSql));
        ASSERT_TRUE(server.ok) << c.serverSql << ": " << server.error.toStdString();
        // Only the text before the first '|' is compared. For the question with COUNT(*) and
        // MAX(...) that is the count; the MAX column makes the server run the routine over the
        // table's rows, and an error there fails the assertion above.
        EXPECT_EQ(server.rows.section(QLatin1Char('|'), 0, 0), printed(fileValue))
            << c.user << ": " << c.serverSql;
    }
}

// The user's rights decide what the view shows, so the same aggregates are asked under each login,
// and the file's answers are put together into the one line psql would print.
TEST(ServerDatabase, TheSlaughterLotViewShowsEachUserTheFilesRows)
{
    int seen = 0;
    for (const char *user : viewUsers) {
        auto session = DemoDatabase::connect(QString::fromLatin1(user));
        QStringList fileValues;
        // Drops everything from "FROM " on, then the 7 characters of "SELECT ", and splits the
        // rest into one expression per column.
        const QStringList parts = QString::fromUtf8(kViewQuestion)
                                      .section(QStringLiteral("FROM "), 0, 0)
                                      .mid(7)
                                      .split(QStringLiteral(", "));
        // The file is asked one aggregate at a time, since queryValue() hands back a single value.
        for (const QString &part : parts)
            fileValues << printed(session->queryValue(
                QStringLiteral("SELECT %1 FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO").arg(part)));
        const ServerDatabase::Result server =
            ServerDemo::database().as(QString::fromLatin1(user), QString::fromUtf8(kViewQuestion));
        ASSERT_TRUE(server.ok) << server.error.toStdString();
        // A user who sees no rows must match too: counts are 0 and sums are NULL, printed as
        // nothing, so the line is "0|0||0||".
        EXPECT_EQ(server.rows, fileValues.join(QLatin1Char('|'))) << user;
        seen += fileValues.first().toInt() > 0;
    }
    // Without this the test would also pass if both sides hid every row from everyone.
    EXPECT_GE(seen, 2) << "users see some rows";
}

// The statements share one session because the chosen company must last from one to the next.
// BEGIN and ROLLBACK enclose the recording, counting and clearing of inconsistencies, so none of
// it is kept. The checks below pick results by position in this list; inserting a statement shifts
// them.
TEST(ServerDatabase, SessionCompanyAndInconsistencyListingBehaveAsOnTheFile)
{
    const auto results = ServerDemo::database().sessionOf(
        QStringLiteral("EQUIPE"),
        {QStringLiteral("SELECT korva_pkg_korva.get_empresa() IS NULL"),
         QStringLiteral("SELECT korva_pkg_korva.set_empresa(2)"),
         QStringLiteral("SELECT korva_pkg_korva.get_empresa()"),
         QStringLiteral("SELECT korva.set_nls_parameters()"),
         QStringLiteral("SELECT korva_pkg_korva.get_empresa()"), QStringLiteral("BEGIN"),
         QStringLiteral("SELECT korva_fis_pkg_inconsistencia_contabil.grava_inconsistencia()"),
         QStringLiteral("SELECT korva_fis_pkg_inconsistencia_contabil.grava_inconsistencia()"),
         QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao"),
         QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao"
                        " WHERE descricao_erro IS NOT NULL AND chave IS NOT NULL"),
         QStringLiteral("SELECT korva_fis_pkg_inconsistencia_contabil.zera_inconsistencia()"),
         QStringLiteral("SELECT count(*) FROM korva_fis.inconsistencia_contabilizacao"),
         QStringLiteral("ROLLBACK")});
    for (const auto &r : results)
        ASSERT_TRUE(r.ok) << r.error.toStdString();
    // A new session has no company yet. The question uses IS NULL because a bare NULL would print
    // as an empty line, the same as no row.
    EXPECT_EQ(results.at(0).rows, QStringLiteral("t"));
    EXPECT_EQ(results.at(2).rows, QStringLiteral("2"));
    // Setting the language parameters in between must leave the chosen company as it was.
    EXPECT_EQ(results.at(4).rows, QStringLiteral("2"));
    // The expected number comes from the file's pending rows, not from a constant, so it follows
    // the demo data.
    const QString pending = printed(DemoDatabase::owner()->queryValue(
        QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE")));
    EXPECT_EQ(results.at(8).rows, pending) << "recording twice lists once";
    // Equal to the full count, so each listed row has both a description and a key.
    EXPECT_EQ(results.at(9).rows, pending);
    // Counted before the ROLLBACK, so it is the clearing routine that emptied the list.
    EXPECT_EQ(results.at(11).rows, QStringLiteral("0"));
}

// One session writes a row and reads it back, a second one looks while the first is still open,
// and a later writer then clears what the first left behind.
TEST(ServerDatabase, SessionRowsArePrivateToTheirSession)
{
    ServerDatabase &server = ServerDemo::database();
    // Also placed between double quotes on a shell command line below, so it may hold single
    // quotes but no double ones.
    const QString rows =
        QStringLiteral("select count(*) from korva.korva_session where name like '*BDE*%'");
    // The psql started by \! is a separate connection. It inherits the user and the password file
    // from the environment of the outer psql, which stays connected until the command returns.
    const auto host = server.sessionOf(
        QStringLiteral("DEMO"),
        {QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value)"
                        " VALUES ('*BDE*LANGUAGE', '2', 1)"),
         rows, QStringLiteral("SELECT * FROM korva.korva_session"),
         // Another session of the same user, meanwhile.
         QStringLiteral("\\! psql -X -q -A -t -d '%1' -c \"%2\"").arg(server.address(), rows),
         QStringLiteral("select count(*) from korva.korva_session_row")});
    // Covers the first four only; the fifth statement is meant to fail.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(host.at(i).ok) << host.at(i).error.toStdString();
    EXPECT_EQ(host.at(1).rows, QStringLiteral("1"));
    EXPECT_EQ(host.at(2).rows, QStringLiteral("*BDE*LANGUAGE|2|1")) << "the file's three columns";
    // The row that the first session just counted as 1 does not show in the other session.
    EXPECT_EQ(host.at(3).rows, QStringLiteral("0"));
    // The table behind the view is the owner's alone.
    EXPECT_TRUE(host.at(4).error.startsWith(QStringLiteral("42501")))
        << host.at(4).error.toStdString();
    // Its session ended: the next writer's insert takes its rows away.
    const auto next =
        server.sessionOf(QStringLiteral("REGIONAL"),
                         {QStringLiteral("INSERT INTO korva.korva_session (name) VALUES ('x')")});
    ASSERT_TRUE(next.at(0).ok) << next.at(0).error.toStdString();
    // Read by the owner from the table itself: through the view another session would see 0
    // whether or not the old rows were gone.
    EXPECT_EQ(server
                  .asOwner(QStringLiteral(
                      "SELECT count(*) FROM korva.korva_session_row WHERE name LIKE '*BDE*%'"))
                  .rows,
              QStringLiteral("0"));
}

// A statement an ordinary user tries on the server; the server refuses it
// for lack of privilege (SQLSTATE 42501, which the data layer reports as
// ORA-01031).
struct DeniedCase
{
    // Statements of the same user are collected and run in one session.
    const char *user;
    // Must be valid and name existing objects where it needs them: a misspelt table fails with
    // 42P01 instead of 42501 and would not show a missing privilege.
    const char *sql;
};

// Reads, writes, schema changes and role changes are all covered. A statement may match no row the
// user can see, because PostgreSQL checks the table privilege before it looks for rows.
const DeniedCase deniedCases[] = {
    {"EQUIPE", "INSERT INTO KORVA.USUARIO_EMPRESA (USERNAME, CODIGO_EMPRESA) VALUES ('EQUIPE', 1)"},
    {"EQUIPE", "INSERT INTO KORVA_FIN.REGIAO_USUARIO (SEQUENCIAL_REGIAO_VENDA, USUARIO) VALUES (1, "
               "'EQUIPE')"},
    {"EQUIPE", "WITH X AS (SELECT * FROM KORVA.USUARIO_EMPRESA) SELECT COUNT(*) FROM X"},
    {"EQUIPE", "SELECT * FROM KORVA.ERRO_MENSAGEM"},
    {"EQUIPE", "SELECT * FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"},
    {"SEMCADASTRO", "UPDATE KORVA_VEN.PEDIDO SET OBSERVACAO = 'x' WHERE CODIGO_EMPRESA = 2"},
    {"SEMCADASTRO", "DELETE FROM KORVA_VEN.ITEM_PEDIDO_LOTE"},
    {"SEMCADASTRO",
     "INSERT INTO KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO (CODIGO_EMPRESA) VALUES (1)"},
    {"SEMCADASTRO", "UPDATE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO SET CHAVE = 1"},
    {"SEMCADASTRO", "UPDATE KORVA.KORVA_SESSION SET C_VALUE = 'x'"},
    {"SEMREGIAO", "DROP VIEW KORVA_VEN.V_LOTE_ABATE_ROMANEIO"},
    {"SEMREGIAO", "DROP TABLE KORVA_VEN.PEDIDO"},
    {"SEMREGIAO", "TRUNCATE TABLE KORVA_VEN.PEDIDO"},
    {"SEMREGIAO", "ALTER TABLE KORVA_VEN.PEDIDO ADD X NUMERIC"},
    {"SEMREGIAO", "CREATE TABLE KORVA.NOVA (X NUMERIC)"},
    {"SEMREGIAO", "CREATE TABLE PUBLIC.NOVA (X NUMERIC)"},
    {"SEMREGIAO", "CREATE TEMPORARY TABLE NOVA (X NUMERIC)"},
    {"SEMREGIAO", "CREATE VIEW KORVA.V_EMPRESAS AS SELECT * FROM KORVA_FIS.EMPRESA"},
    {"SEMREGIAO", "CREATE INDEX IX_NOVO ON KORVA_VEN.PEDIDO (OBSERVACAO)"},
    {"SEMREGIAO", "CREATE FUNCTION KORVA.F() RETURNS INT LANGUAGE SQL AS 'SELECT 1'"},
    {"SEMREGIAO", "DROP POLICY OWN_SESSION ON KORVA.KORVA_SESSION_ROW"},
    {"SEMREGIAO", "ALTER TABLE KORVA.KORVA_SESSION_ROW DISABLE ROW LEVEL SECURITY"},
    {"SEMREGIAO", "CREATE ROLE INTRUSO LOGIN"},
    {"SEMREGIAO", "ALTER ROLE DEMO PASSWORD 'x'"},
    {"SEMREGIAO", "GRANT SELECT ON KORVA.USUARIO_EMPRESA TO KORVA_USER"},
    {"SEMREGIAO", "SET ROLE postgres"},
};

// Expects a refusal for every listed statement, then checks that permitted reads still work, so
// that a server refusing everything would not pass.
TEST(ServerDatabase, UsersCannotDoWhatTheGrantsDeny)
{
    // Grouping by user needs one login per user instead of one per statement.
    QMap<QString, QStringList> statementsOf;
    for (const DeniedCase &c : deniedCases)
        statementsOf[QString::fromLatin1(c.user)] << QString::fromUtf8(c.sql);
    for (auto it = statementsOf.cbegin(); it != statementsOf.cend(); ++it) {
        // The session goes on after an error, and with no BEGIN each statement is its own
        // transaction, so one refusal does not make the next statement fail for a different
        // reason.
        const auto results = ServerDemo::database().sessionOf(it.key(), it.value());
        for (qsizetype i = 0; i < results.size(); ++i) {
            EXPECT_FALSE(results.at(i).ok)
                << it.key().toStdString() << ": " << it.value().at(i).toStdString();
            // Failing is not enough: a syntax error would fail as well, with 42601.
            EXPECT_TRUE(results.at(i).error.startsWith(QStringLiteral("42501")))
                << it.value().at(i).toStdString() << ": " << results.at(i).error.toStdString();
        }
    }
    // Reading and writing what the role holds still works, the owner may do
    // the rest.
    EXPECT_TRUE(ServerDemo::database()
                    .as(QStringLiteral("SEMREGIAO"),
                        QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO"))
                    .ok);
    // Shows that the table exists and can be read, so the refusal EQUIPE gets for it above is
    // about privilege.
    EXPECT_TRUE(ServerDemo::database()
                    .asOwner(QStringLiteral("SELECT COUNT(*) FROM KORVA.USUARIO_EMPRESA"))
                    .ok);
}

// Checks the login in three steps: how the server stores passwords, that the role itself cannot be
// used as a login, and that a valid login outside the role cannot enter the database.
TEST(ServerDatabase, LoginsAreTheServersWithScramPasswords)
{
    ServerDatabase &server = ServerDemo::database();
    EXPECT_TRUE(server.as(QStringLiteral("REGIONAL"), QStringLiteral("SELECT 1")).ok);
    // 13 characters are just the length of "SCRAM-SHA-256", which leaves out the salt and hashes
    // that differ per role. coalesce() is needed because joining a NULL password would make the
    // whole line NULL.
    const auto stored = server.asOwner(
        QStringLiteral("SELECT rolname || ':' || coalesce(left(rolpassword, 13), 'none')"
                       " FROM pg_authid"
                       " WHERE rolname IN ('demo', 'regional', 'korva_user') ORDER BY 1"));
    EXPECT_EQ(stored.rows, QStringLiteral("demo:SCRAM-SHA-256\nkorva_user:none\n"
                                          "regional:SCRAM-SHA-256"));
    // The role does not log in and has no server password: its own password
    // fails as a wrong one does.
    auto wrong = server.as(QStringLiteral("KORVA_USER"), QStringLiteral("SELECT 1"));
    EXPECT_TRUE(wrong.error.contains(QStringLiteral("password authentication failed")))
        << wrong.error.toStdString();
    // The first attempt used the password file's line for any user. From here on KORVA_USER has a
    // line of its own, which stays in this object's file after the test.
    server.setPasswordOf(QStringLiteral("KORVA_USER"), DemoDatabase::rolePassword());
    const auto role = server.as(QStringLiteral("KORVA_USER"), QStringLiteral("SELECT 1"));
    EXPECT_FALSE(role.ok);
    EXPECT_TRUE(role.error.contains(QStringLiteral("password authentication failed")))
        << role.error.toStdString();
    // Members of KORVA_USER only connect.
    korva::test::TestCluster::withRolesLocked([&] {
        // The new login gets a demo password so that authentication succeeds and the refusal comes
        // from the missing right to connect. Roles belong to the whole cluster, not to one
        // database, hence the lock around creating and dropping it.
        server.asOwner(QStringLiteral("CREATE ROLE korva_outsider LOGIN PASSWORD '%1'")
                           .arg(DemoDatabase::password()));
    });
    const auto outsider = server.as(QStringLiteral("KORVA_OUTSIDER"), QStringLiteral("SELECT 1"));
    // Dropped before the outcome is checked.
    korva::test::TestCluster::withRolesLocked(
        [&] { server.asOwner(QStringLiteral("DROP ROLE IF EXISTS korva_outsider")); });
    EXPECT_FALSE(outsider.ok);
    // PostgreSQL's message for a login without the CONNECT privilege, which comes after the
    // password has been accepted.
    EXPECT_TRUE(outsider.error.contains(QStringLiteral("permission denied for database")))
        << outsider.error.toStdString();
}

// Creates the same user from two databases of one cluster and checks that the second run changes
// the password instead of failing on the existing role.
TEST(ServerDatabase, ASecondDatabaseReusesTheRolesAndSetsTheirPasswordsAgain)
{
    // The process id keeps test programs running at the same time from sharing this role, which
    // the whole cluster sees.
    const QString user = QStringLiteral("KORVA_T%1").arg(QCoreApplication::applicationPid());
    ServerDatabase &first = ServerDemo::database();
    // Its password file offers the same password that the user statements set below, so
    // second.as() can log the new user in.
    ServerDatabase second(QStringLiteral("Outra2027"));
    // The dialect is installed before the schema statements run.
    db::Session::createAsOwner(second.address())->installServerDialect();
    second.build(serverSchemaStatements());
    korva::test::TestCluster::withRolesLocked([&] {
        // The role first gets a password that neither password file holds; the last build() in
        // this block replaces it.
        first.build(serverUserStatements(user, QStringLiteral("Primeira1")));
        second.build(serverUserRoleStatements(DemoDatabase::rolePassword()));
        second.build(serverUserStatements(user, QStringLiteral("Outra2027")));
    });
    // Logins are the cluster's: the new password opens both databases.
    EXPECT_TRUE(second.as(user, QStringLiteral("SELECT korva.permissao_empresa(1)")).ok);
    // The first database still offers its own password for this user, and the cluster now accepts
    // only the second one's.
    EXPECT_FALSE(first.as(user, QStringLiteral("SELECT 1")).ok)
        << "the password file has the demo's";
    // Running the user statements twice must leave a single membership, not one for each database.
    EXPECT_EQ(second
                  .asOwner(QStringLiteral("SELECT count(*) FROM pg_auth_members m JOIN pg_roles r"
                                          " ON r.oid = m.member WHERE r.rolname = '%1'")
                               .arg(user.toLower()))
                  .rows,
              QStringLiteral("1"));
    korva::test::TestCluster::withRolesLocked(
        [&] { first.asOwner(QStringLiteral("DROP ROLE IF EXISTS %1").arg(user.toLower())); });
}

// If a superuser already has the name of a user to be created, the user statements must stop at
// their first one and not give that role a new password.
TEST(ServerDatabase, ASuperuserOfADemoUsersNameIsNotTakenOver)
{
    // A name of this process's own, so the test never touches a real superuser role of the
    // cluster.
    const QString user = QStringLiteral("KORVA_SU%1").arg(QCoreApplication::applicationPid());
    ServerDatabase &server = ServerDemo::database();
    korva::test::TestCluster::withRolesLocked([&] {
        server.asOwner(QStringLiteral("CREATE ROLE %1 SUPERUSER").arg(user.toLower()));
        // An empty user runs this as the owner. sessionOf() is used instead of build() because it
        // returns the error of each statement, where build() would throw at the first.
        const auto result =
            server.sessionOf(QString(), serverUserStatements(user, QStringLiteral("Senha1")));
        // Dropped inside the lock and before the checks, so the extra superuser exists only while
        // the roles are locked.
        server.asOwner(QStringLiteral("DROP ROLE IF EXISTS %1").arg(user.toLower()));
        EXPECT_FALSE(result.at(0).ok);
        // The refusal is raised with this code in its message, so it is searched for anywhere in
        // the text and not at the start, where the SQLSTATE stands.
        EXPECT_TRUE(result.at(0).error.contains(QStringLiteral("ORA-01031")))
            << result.at(0).error.toStdString();
    });
}

} // namespace
} // namespace korva::hostdb::test
