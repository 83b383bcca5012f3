// Server-side functions and procedures kept in the catalog.

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

namespace korva::db::test {
namespace {

// Fixture that gives each test two committed companies, an empty log table and three routines made
// by the owner: a procedure that keeps a company in the session and logs it, a function that reads
// it back, and a function that looks up a name. Tests call them through sessions of ordinary
// users, who rely on the grants made here, or define further routines as the owner and call those.
class RoutineTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_owner->execute(QStringLiteral(
            "CREATE TABLE KORVA_FIS.EMPRESA (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(60))"));
        m_owner->execute(
            QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA VALUES (1, 'Frigorífico Um')"));
        m_owner->execute(
            QStringLiteral("INSERT INTO KORVA_FIS.EMPRESA VALUES (2, 'Frigorífico Dois')"));
        m_owner->execute(
            QStringLiteral("CREATE TABLE KORVA.LOG_EMPRESA (CODIGO NUMBER, USUARIO VARCHAR2(30))"));
        // Other sessions see the two companies only once they are committed.
        m_owner->commit();
        grantToEveryone("SELECT", "KORVA_FIS.EMPRESA");
        // ANA counts the log and also inserts into it with a statement of her own, so SELECT alone
        // would not do.
        grantToEveryone("SELECT, INSERT", "KORVA.LOG_EMPRESA");
        // The body is a list of statements run in order, and both take the same :P_EMPRESA. USER
        // must name the session that calls, not the owner who defined the procedure: the log row
        // is later expected to say ANA.
        m_owner->createProcedure(
            QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"), {QStringLiteral("P_EMPRESA")},
            {QStringLiteral("SELECT SET_SESSION_VALUE('EMPRESA', :P_EMPRESA) FROM DUAL"),
             QStringLiteral(
                 "INSERT INTO KORVA.LOG_EMPRESA (CODIGO, USUARIO) VALUES (:P_EMPRESA, USER)")});
        m_owner->createFunction(QStringLiteral("KORVA.PKG_KORVA.GET_EMPRESA"), {},
                                QStringLiteral("SESSION_VALUE('EMPRESA')"));
        // The body uses the parameters in the opposite order to their declaration, so arguments
        // have to be matched by name: (2, '!') looks up company 2 and appends '!'.
        m_owner->createFunction(
            QStringLiteral("KORVA.NOME_EMPRESA"),
            {QStringLiteral("P_CODIGO"), QStringLiteral("P_SUFIXO")},
            QStringLiteral("(SELECT RAZAO_SOCIAL || :P_SUFIXO FROM KORVA_FIS.EMPRESA WHERE "
                           "CODIGO_EMPRESA = :P_CODIGO)"));
        // The grant names only the package, yet it has to cover both SET_EMPRESA and GET_EMPRESA.
        grantToEveryone("EXECUTE", "KORVA.PKG_KORVA");
        grantToEveryone("EXECUTE", "KORVA.NOME_EMPRESA");
    }
};

TEST_F(RoutineTest, FunctionsAnswerInsideQueries)
{
    auto ana = connect(QStringLiteral("ANA"));
    EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT KORVA.NOME_EMPRESA(CODIGO_EMPRESA, '!') FROM "
                                             "KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2"))
                  .toString(),
              QStringLiteral("Frigorífico Dois!"));
    // A NULL suffix leaves the name whole, because Oracle's || takes NULL as an empty string; in
    // standard SQL the result would be NULL. The lower-case call must find the same function.
    EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT korva.nome_empresa(:C, NULL) FROM DUAL"),
                              {{QStringLiteral("C"), 1}})
                  .toString(),
              QStringLiteral("Frigorífico Um"));
    // No SET_EMPRESA has run in this session, so the function gives NULL, which arrives as an
    // invalid QVariant.
    EXPECT_FALSE(
        ana->queryValue(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL")).isValid());
}

TEST_F(RoutineTest, ProcedureInABlockBindsItsParametersAndRunsDml)
{
    auto ana = connect(QStringLiteral("ANA"));
    Database database(QStringLiteral("Data_Base"));
    // The queries below are given no session themselves; they reach ANA's through the Database
    // that adopts her handle.
    database.adoptHandle(ana->handle());
    Query block;
    block.setSql({QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;")});
    // The block writes :empresa and the parameter is set as EMPRESA, so parameter names match
    // without regard to case.
    block.param(QStringLiteral("EMPRESA")).setFloat(2);
    block.execSql();

    Query current;
    current.setSql({QStringLiteral("select KORVA.PKG_KORVA.Get_Empresa EMPRESA from dual")});
    current.open();
    EXPECT_EQ(current.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 2);
    // The procedure's INSERT leaves a transaction open: ANA already sees her row, while the owner
    // counts 0 until the COMMIT and 1 after it.
    EXPECT_TRUE(ana->inTransaction());
    EXPECT_EQ(
        ana->queryValue(QStringLiteral("SELECT USUARIO FROM KORVA.LOG_EMPRESA WHERE CODIGO = 2"))
            .toString(),
        QStringLiteral("ANA"));
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_EMPRESA")).toInt(),
              0);
    ana->execute(QStringLiteral("COMMIT"));
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_EMPRESA")).toInt(),
              1);

    auto bruno = connect(QStringLiteral("BRUNO")); // the company is per session
    EXPECT_FALSE(bruno->queryValue(QStringLiteral("SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL"))
                     .isValid());
}

// ANA connects before the routines exist, so a list of routines read only at connection would miss
// them.
TEST_F(RoutineTest, RoutinesCreatedAfterConnectingAreFound)
{
    auto ana = connect(QStringLiteral("ANA"));
    m_owner->createFunction(QStringLiteral("KORVA.DOBRO"), {QStringLiteral("X")},
                            QStringLiteral(":X * 2"));
    m_owner->createProcedure(QStringLiteral("KORVA.MARCA"), {QStringLiteral("X")},
                             {QStringLiteral("SELECT SET_SESSION_VALUE('M', :X) FROM DUAL")});
    grantToEveryone("EXECUTE", "KORVA.DOBRO");
    grantToEveryone("EXECUTE", "KORVA.MARCA");
    EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT KORVA.DOBRO(21) FROM DUAL")).toInt(), 42);
    ana->execute(QStringLiteral("BEGIN KORVA.MARCA(5); END;"));
    EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT SESSION_VALUE('M') FROM DUAL")).toInt(), 5);
}

// Functions whose body is one expression answer the same whether the call is
// written in place (plain arguments) or run (computed arguments), and a new
// definition applies at once in the session that made it.
TEST_F(RoutineTest, ExpressionFunctionsFollowTheirCurrentDefinition)
{
    m_owner->createFunction(
        QStringLiteral("KORVA.ROTULO"), {QStringLiteral("P_CODIGO"), QStringLiteral("P_NOME")},
        QStringLiteral("CASE WHEN :P_NOME IS NULL THEN NULL ELSE :P_CODIGO || '-' ||"
                       " SUBSTR(:P_NOME, 1, 5) END"));
    // Both arguments are bare columns, the plain case: company 2 gives '2' || '-' || 'Frigo'.
    const QString plain = QStringLiteral("SELECT KORVA.ROTULO(CODIGO_EMPRESA, RAZAO_SOCIAL)"
                                         " FROM KORVA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 2");
    EXPECT_EQ(m_owner->queryValue(plain).toString(), QStringLiteral("2-Frigo"));
    // Both arguments are computed: 2 + 1 gives 3, and the first five letters of the upper-cased
    // name give FRIGO.
    EXPECT_EQ(m_owner
                  ->queryValue(QStringLiteral("SELECT KORVA.ROTULO(CODIGO_EMPRESA + 1,"
                                              " UPPER(RAZAO_SOCIAL)) FROM KORVA_FIS.EMPRESA"
                                              " WHERE CODIGO_EMPRESA = 2"))
                  .toString(),
              QStringLiteral("3-FRIGO"));
    // Oracle treats '' as NULL, so the first branch of the CASE answers NULL.
    EXPECT_FALSE(
        m_owner->queryValue(QStringLiteral("SELECT KORVA.ROTULO(1, '') FROM DUAL")).isValid());

    // Creating a function under an existing name replaces it. The same query text runs again
    // below, so anything remembered from its first run with the old body would still answer
    // 2-Frigo.
    m_owner->createFunction(QStringLiteral("KORVA.ROTULO"),
                            {QStringLiteral("P_CODIGO"), QStringLiteral("P_NOME")},
                            QStringLiteral(":P_NOME || '#' || :P_CODIGO"));
    EXPECT_EQ(m_owner->queryValue(plain).toString(), QStringLiteral("Frigorífico Dois#2"));
}

// A function cannot be called as a statement even though it exists, and an unknown name fails as
// well.
TEST_F(RoutineTest, CallingSomethingThatIsNotAProcedureFails)
{
    auto ana = connect(QStringLiteral("ANA"));
    EXPECT_THROW(ana->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.GET_EMPRESA; END;")), DbError);
    EXPECT_THROW(ana->execute(QStringLiteral("BEGIN KORVA.NAO_EXISTE(1); END;")), DbError);
}

TEST_F(RoutineTest, ErrorsInsideAFunctionReachTheCaller)
{
    // Creating the function must succeed although its table does not exist; the missing table is
    // reported only when the function is called.
    m_owner->createFunction(QStringLiteral("KORVA.QUEBRA"), {QStringLiteral("X")},
                            QStringLiteral("(SELECT X FROM KORVA.TABELA_AUSENTE)"));
    const QString message =
        errorOf([&] { m_owner->queryValue(QStringLiteral("SELECT KORVA.QUEBRA(1) FROM DUAL")); });
    EXPECT_TRUE(message.contains(QStringLiteral("ORA-00942"))) << message.toStdString();
}

TEST_F(RoutineTest, AFailingCallUndoesOnlyItsOwnWork)
{
    // The first statement succeeds and the second fails on a missing table, so each call leaves
    // one inserted row to be undone.
    m_owner->createProcedure(
        QStringLiteral("KORVA.GRAVA_E_FALHA"), {QStringLiteral("P")},
        {QStringLiteral("INSERT INTO KORVA.LOG_EMPRESA (CODIGO, USUARIO) VALUES (:P, USER)"),
         QStringLiteral("INSERT INTO KORVA.TABELA_AUSENTE (X) VALUES (:P)")});
    m_owner->createProcedure(QStringLiteral("KORVA.SO_SESSAO"), {QStringLiteral("P")},
                             {QStringLiteral("SELECT SET_SESSION_VALUE('P', :P) FROM DUAL")});
    grantToEveryone("EXECUTE", "KORVA.GRAVA_E_FALHA");
    grantToEveryone("EXECUTE", "KORVA.SO_SESSAO");
    auto ana = connect(QStringLiteral("ANA"));
    const QString count = QStringLiteral("SELECT COUNT(*) FROM KORVA.LOG_EMPRESA");

    ana->execute(QStringLiteral("BEGIN KORVA.SO_SESSAO(1); END;"));
    EXPECT_FALSE(ana->inTransaction()); // nothing written, nothing pinned

    // With no work open before the call, its row is undone and no transaction stays behind.
    EXPECT_THROW(ana->execute(QStringLiteral("BEGIN KORVA.GRAVA_E_FALHA(1); END;")), DbError);
    EXPECT_EQ(ana->queryValue(count).toInt(), 0);
    EXPECT_FALSE(ana->inTransaction());

    ana->execute(
        QStringLiteral("INSERT INTO KORVA.LOG_EMPRESA (CODIGO, USUARIO) VALUES (5, 'antes')"));
    // With row 5 pending, only the call's own row may go. A count of 0 would mean the whole
    // transaction was rolled back, and 2 that the failed call's row was kept.
    EXPECT_THROW(ana->execute(QStringLiteral("BEGIN KORVA.GRAVA_E_FALHA(2); END;")), DbError);
    EXPECT_EQ(ana->queryValue(count).toInt(), 1);
    EXPECT_TRUE(ana->inTransaction());
}

} // namespace
} // namespace korva::db::test
