/*
 * Runs the host database's stored routines through SQL sessions and checks what they return or
 * leave behind. The engine under test is the parameter of one shared fixture, which opens sessions
 * as a named user or as the owner. The suites are aliases of that fixture, so each group of tests
 * is bound to its own list of engines at the end. Two helpers set and read the session's company,
 * which lets a test interleave that state with commits, rollbacks and failures. Tests that insert
 * rows or record inconsistencies finish with a rollback.
 */
#include "DemoDatabase.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace korva::hostdb::test {
namespace {

// The host database's routines answer the same on both engines.
class OnEngine : public ::testing::TestWithParam<TestEngine>
{
protected:
    // Each call returns a separate session owned by the caller, so one test can hold several at
    // once. GetParam() ties it to the engine of the running instance.
    std::unique_ptr<db::Session> connect(const QString &user = QStringLiteral("DEMO"))
    {
        return DemoDatabase::connect(user, GetParam());
    }
    std::unique_ptr<db::Session> owner() { return DemoDatabase::owner(GetParam()); }
};
using SessionCompany = OnEngine;
using UserRole = OnEngine;
using CompanyPermission = OnEngine;
using ErrorMessage = OnEngine;
using AccountingInconsistencies = OnEngine;
using TraceabilityCode = OnEngine;
using SessionTable = OnEngine;

// Returns the QVariant rather than an int, because toInt() would turn "no company" into 0 and hide
// it from the caller.
QVariant companyOf(db::Session &session)
{
    return session.queryValue(
        QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA EMPRESA FROM DUAL"));
}

// The bind is named without its colon in the map. Nothing is committed here, so the caller decides
// how the surrounding transaction ends.
void setCompany(db::Session &session, double company)
{
    session.execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                    {{QStringLiteral("empresa"), company}});
}

TEST_P(SessionCompany, GetReturnsWhatThisSessionSetLast)
{
    auto first = connect(QStringLiteral("DEMO"));
    // Both sessions stay open together, so a company kept per database instead of per session
    // would show up as 3 in the first one.
    auto second = connect(QStringLiteral("REGIONAL"));
    EXPECT_TRUE(companyOf(*first).isNull() || !companyOf(*first).isValid())
        << "no company before SET_EMPRESA";

    setCompany(*first, 2);
    setCompany(*second, 3);
    EXPECT_EQ(companyOf(*first).toInt(), 2);
    EXPECT_EQ(companyOf(*second).toInt(), 3);

    // Overwrites the first session's 2 with 1; the second must still answer 3.
    setCompany(*first, 1);
    EXPECT_EQ(companyOf(*first).toInt(), 1);
    EXPECT_EQ(companyOf(*second).toInt(), 3);
}

// The company is state of the session, as a package variable: no rollback
// takes it back, whether of the transaction that set it, of a savepoint, of
// a failed statement or of a failed block.
TEST_P(SessionCompany, NoRollbackTakesItBack)
{
    auto session = connect(QStringLiteral("DEMO"));
    const QString write = QStringLiteral(
        "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*X', '1', 1)");
    // TO_NUMBER('x') cannot convert, so this statement raises an error. It has no closing
    // semicolon, which lets it run alone or be embedded in a block.
    const QString failing = QStringLiteral(
        "INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE) VALUES ('*BDE*Y', '1', "
        "TO_NUMBER('x'))");

    session->execute(write); // opens a transaction
    setCompany(*session, 2);
    session->rollback();
    EXPECT_EQ(companyOf(*session).toInt(), 2) << "after the rollback of its transaction";
    // Shows that the rollback really undid the transaction; otherwise the surviving company would
    // prove nothing.
    EXPECT_EQ(
        session->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION")).toInt(), 0)
        << "while its row is gone";

    session->execute(write);
    setCompany(*session, 3);
    EXPECT_THROW(session->execute(failing), db::DbError);
    EXPECT_EQ(companyOf(*session).toInt(), 3) << "after a later statement failed";
    session->commit();
    EXPECT_EQ(companyOf(*session).toInt(), 3) << "after the commit";

    // The savepoint is taken while the company is 3, so a rollback that restored it would give 3
    // instead of 1.
    session->execute(QStringLiteral("SAVEPOINT ANTES"));
    setCompany(*session, 1);
    session->execute(QStringLiteral("ROLLBACK TO SAVEPOINT ANTES"));
    EXPECT_EQ(companyOf(*session).toInt(), 1) << "after a rollback to a savepoint";

    // The company is 1 on entry and the block sets 2 before its INSERT fails. Reading 1 afterwards
    // would mean that the failure had undone the call.
    EXPECT_THROW(session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); ") +
                                  failing + QStringLiteral("; END;")),
                 db::DbError);
    EXPECT_EQ(companyOf(*session).toInt(), 2) << "after a block that set it failed";
    session->rollback();
    EXPECT_EQ(companyOf(*session).toInt(), 2) << "after the rollback of all";
}

TEST_P(SessionCompany, NlsParametersAreHarmless)
{
    auto session = connect();
    EXPECT_NO_THROW(session->execute(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;")));
}

TEST_P(UserRole, DemoUsersEnableKorvaUserOnlyWithItsPassword)
{
    // The wrong password is tried first on the same session, so a refusal must not keep the right
    // one from working afterwards.
    auto session = connect(QStringLiteral("REGIONAL"));
    EXPECT_THROW(session->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY OUTRA123")),
                 db::DbError);
    EXPECT_NO_THROW(session->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") +
                                     DemoDatabase::rolePassword()));
}

TEST_P(CompanyPermission, OneExactlyForTheCompaniesOfTheSessionUser)
{
    struct Case
    {
        const char *user;
        int company;
        int expected;
    };
    // Company 1 gives 1 for DEMO but 0 for EQUIPE, so the answer depends on the user as well as
    // the company. Company 99 gives 0 even for DEMO.
    const Case cases[] = {
        {"DEMO", 1, 1},        {"DEMO", 3, 1},        {"EQUIPE", 1, 0}, {"EQUIPE", 2, 1},
        {"SEMCADASTRO", 1, 1}, {"SEMCADASTRO", 2, 0}, {"DEMO", 99, 0},
    };
    for (const Case &c : cases) {
        // The function receives only the company and takes the user from the login, hence a new
        // session per case.
        auto session = connect(QString::fromLatin1(c.user));
        EXPECT_EQ(session
                      ->queryValue(QStringLiteral("SELECT KORVA.PERMISSAO_EMPRESA(:E) FROM DUAL"),
                                   {{QStringLiteral("E"), double(c.company)}})
                      .toInt(),
                  c.expected)
            << c.user << " company " << c.company;
    }
    // The company list of the report form.
    auto session = connect(QStringLiteral("EQUIPE"));
    EXPECT_EQ(session
                  ->queryValue(QStringLiteral(
                      "select count(*) from( select codigo_empresa from korva_fis.empresa where "
                      "korva.permissao_empresa(empresa.codigo_empresa) = 1 )"))
                  .toInt(),
              2);
}

TEST_P(ErrorMessage, KnownMessagesAreTranslatedAndOthersComeBackUnchanged)
{
    auto session = connect();
    const QString sql =
        QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual");
    const auto translate = [&](const QString &raw) {
        return session->queryValue(sql, {{QStringLiteral("1"), raw}}).toString();
    };
    EXPECT_EQ(translate(QStringLiteral("ORA-00001: unique constraint (KORVA_VEN.PK_PEDIDO) "
                                       "violated")),
              QStringLiteral("Registro já cadastrado. Verifique os dados informados."));
    EXPECT_EQ(translate(QStringLiteral("ORA-01017: invalid username/password; logon denied")),
              QStringLiteral("Usuário ou senha inválidos."));
    // The text holds % and _, which are wildcards in LIKE, and must still come back character for
    // character.
    const QString unknown = QStringLiteral("Falha desconhecida 42 (100%_certo)");
    EXPECT_EQ(translate(unknown), unknown);

    // A real engine message for a missing table is known too.
    QString raw;
    // The query is meant to fail. If it did not, raw would stay empty and the assertion after the
    // block would stop the test.
    try {
        session->queryValue(QStringLiteral("SELECT * FROM KORVA_VEN.TABELA_QUE_NAO_EXISTE"));
    } catch (const db::DbError &error) {
        raw = error.message();
    }
    ASSERT_FALSE(raw.isEmpty());
    EXPECT_EQ(translate(raw), QStringLiteral("Tabela ou visão inexistente. Contate o suporte."))
        << raw.toStdString();
}

TEST_P(AccountingInconsistencies, RecordingFillsTheListingAndResettingEmptiesIt)
{
    auto session = connect();
    const QString listing =
        QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO");
    // Read through an owner session, this count is the size the listing must reach. It has to be
    // above zero, or the later comparisons would hold with nothing recorded.
    const int pending =
        owner()
            ->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"))
            .toInt();
    ASSERT_GT(pending, 0);
    EXPECT_EQ(session->queryValue(listing).toInt(), 0);

    const QString record =
        QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    session->execute(record);
    EXPECT_EQ(session->queryValue(listing).toInt(), pending);
    // A second run that merely appended would list twice the pending count.
    session->execute(record);
    EXPECT_EQ(session->queryValue(listing).toInt(), pending) << "recording twice lists once";
    // Counting the rows with both a description and a key, and expecting the full number, proves
    // that no listed row lacks either.
    EXPECT_EQ(session
                  ->queryValue(QStringLiteral(
                      "select count(*) from korva_fis.inconsistencia_contabilizacao i where "
                      "i.descricao_erro is not null and i.chave is not null"))
                  .toInt(),
              pending);

    session->execute(
        QStringLiteral("BEGIN  KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
                       "KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"));
    EXPECT_EQ(session->queryValue(listing).toInt(), 0);
    session->rollback();
}

TEST_P(TraceabilityCode, PrintsInGroupsOfFour)
{
    struct Case
    {
        QVariant code;
        QVariant expected;
    };
    // Groups are counted from the left and the last may be short: 14 characters give 4-4-4-2,
    // while exactly four get no dash. Ø takes two bytes in UTF-8, so counting bytes would put the
    // dashes elsewhere. The 40 digits become ten groups joined by nine dashes.
    const Case cases[] = {
        {QVariant(), QVariant()},
        {QStringLiteral("-"), QStringLiteral("-")},
        {QStringLiteral("ABCD"), QStringLiteral("ABCD")},
        {QStringLiteral("ABCDE"), QStringLiteral("ABCD-E")},
        {QStringLiteral("1234150326ØØØØ"), QStringLiteral("1234-1503-26ØØ-ØØ")},
        {QStringLiteral("0123456789012345678901234567890123456789"),
         QStringLiteral("0123-4567-8901-2345-6789-0123-4567-8901-2345-6789")},
    };
    auto session = connect();
    for (const Case &c : cases) {
        const QVariant printed = session->queryValue(
            QStringLiteral("SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(:E, :C) "
                           "FROM DUAL"),
            {{QStringLiteral("E"), 1.0}, {QStringLiteral("C"), c.code}});
        // Null is checked apart, since toString() would make it look like an empty string.
        if (c.expected.isNull())
            EXPECT_TRUE(printed.isNull() || !printed.isValid());
        else
            EXPECT_EQ(printed.toString(), c.expected.toString()) << c.code.toString().toStdString();
    }
}

TEST_P(SessionTable, RowsArePrivateToTheSession)
{
    // Both sessions log in as the same default user, so what separates their rows is the session
    // and not the account.
    auto host = connect();
    auto other = connect();
    host->execute(QStringLiteral("INSERT INTO korva.korva_session (name, c_value, n_value) "
                                 "VALUES ('*BDE*LANGUAGE', '2', 1)"));
    const QString rows =
        QStringLiteral("select count(*) from korva.korva_session where name like '*BDE*%'");
    EXPECT_EQ(host->queryValue(rows).toInt(), 1);
    EXPECT_EQ(other->queryValue(rows).toInt(), 0);
    host->rollback();
}

// Parameterized tests run only once instantiated; this creates one copy per engine, with
// engineTestName supplying the suffix that tells them apart in the results.
INSTANTIATE_TEST_SUITE_P(Engines, SessionCompany, korva::test::bothEngines(),
                         korva::test::engineTestName);
// The server does not check the role's password yet.
INSTANTIATE_TEST_SUITE_P(Engines, UserRole, ::testing::Values(TestEngine::File),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, CompanyPermission, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, ErrorMessage, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, AccountingInconsistencies, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, TraceabilityCode, korva::test::bothEngines(),
                         korva::test::engineTestName);
INSTANTIATE_TEST_SUITE_P(Engines, SessionTable, korva::test::bothEngines(),
                         korva::test::engineTestName);

} // namespace
} // namespace korva::hostdb::test
