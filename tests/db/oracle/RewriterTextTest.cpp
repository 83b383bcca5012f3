/*
 * Checks the output of the rewriter and tokenizer as text and fields, without opening a database.
 * rewrite() turns an Oracle text into a list of statements, each with a kind and, depending on it,
 * SQL, an object name, arguments, parameter names or a secret. rewritten() joins the SQL for tests
 * that need nothing else. A Catalog tells the rewriter what the text alone cannot: which names are
 * routines and which have a body to write in place. SQL is compared exactly, so a change in
 * spacing or letter case breaks these tests.
 */
#include "DialectFixture.h"

#include "db/DbError.h"
#include "db/oracle/Tokenizer.h"

#include <gtest/gtest.h>

namespace korva::db::oracle::test {
namespace {

// Knows two routines that the tests call without parentheses, where the text alone does not tell a
// call from a column or other name. Names are raised to upper case first, so the match ignores how
// the rewriter spells them.
Catalog routines()
{
    Catalog catalog;
    catalog.isRoutine = [](const QString &name) {
        const QString upper = name.toUpper();
        return upper == u"KORVA.PKG_KORVA.GET_EMPRESA" || upper == u"KORVA.SET_NLS_PARAMETERS";
    };
    return catalog;
}

TEST(RewriterText, BlockSplitsIntoCallAndDelete)
{
    const auto statements =
        rewrite(QStringLiteral("BEGIN  KORVA.PKG_KORVA.SET_EMPRESA(:empresa);  "
                               "DELETE KORVA_FIS.INCONSISTENCIA_CONTABILIZACAO;END;"),
                routines());
    // A fatal check, because the lines below index both statements.
    ASSERT_EQ(statements.size(), 2u);
    EXPECT_EQ(statements[0].kind, StatementKind::Call);
    // SET_EMPRESA is not in the catalog; its parentheses are enough to make it a call.
    EXPECT_EQ(statements[0].objectName, QStringLiteral("korva__pkg_korva__set_empresa"));
    EXPECT_EQ(statements[0].arguments, QStringList({"?1"}));
    EXPECT_EQ(statements[0].paramNames, QStringList({"EMPRESA"}));
    EXPECT_EQ(statements[1].kind, StatementKind::Dml);
    // The alias keeps the Oracle table name usable as a qualifier, as in PEDIDO.OBSERVACAO, after
    // the table itself is renamed.
    EXPECT_EQ(statements[1].sql,
              QStringLiteral("DELETE FROM korva_fis__inconsistencia_contabilizacao "
                             "AS INCONSISTENCIA_CONTABILIZACAO"));
}

TEST(RewriterText, CallArgumentsAreSqliteExpressions)
{
    const auto statements = rewrite(
        QStringLiteral("begin korva.pkg.grava(:a || 'x', '', sysdate, nvl(:b, :a)); end;"), {});
    ASSERT_EQ(statements.size(), 1u);
    EXPECT_EQ(statements[0].kind, StatementKind::Call);
    // KORVA_CONCAT stands in for || because SQLite's operator returns null when either side is
    // null, while Oracle's ignores the null. The literal '' becomes NULL, as Oracle treats the two
    // alike. :a appears twice but is ?1 both times, so only two values are bound.
    EXPECT_EQ(statements[0].arguments,
              QStringList({"KORVA_CONCAT(?1, 'x')", "NULL", "KORVA_SYSDATE()", "NVL(?2, ?1)"}));
    EXPECT_EQ(statements[0].paramNames, QStringList({"A", "B"}));
}

TEST(RewriterText, RoutineWithoutParenthesesIsACall)
{
    const auto block = rewrite(QStringLiteral("BEGIN KORVA.SET_NLS_PARAMETERS; END;"), routines());
    ASSERT_EQ(block.size(), 1u);
    EXPECT_EQ(block[0].kind, StatementKind::Call);
    EXPECT_EQ(block[0].objectName, QStringLiteral("korva__set_nls_parameters"));
    EXPECT_TRUE(block[0].arguments.isEmpty());

    // Here the catalog turns a bare name inside a query into a call with empty parentheses;
    // without it the name would read like a column reference. The line break in the source comes
    // out as a single space.
    EXPECT_EQ(rewritten(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA\n"
                                       " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"),
                        routines()),
              QStringLiteral("SELECT LOGOTIPO FROM korva_fis__empresa EMPRESA "
                             "WHERE CODIGO_EMPRESA = korva__pkg_korva__get_empresa()"));
    // With parentheses no catalog is needed. FROM DUAL disappears, since SQLite can select without
    // a table.
    EXPECT_EQ(
        rewritten(QStringLiteral("select korva.pkg_erro.mensagem_erro(:1) mensagem from dual")),
        QStringLiteral("SELECT korva__pkg_erro__mensagem_erro(?1) MENSAGEM"));
}

TEST(RewriterText, AccountAndSessionStatements)
{
    // Rewrites a text that must give exactly one statement and returns it.
    auto one = [](const char *sql) {
        const auto s = rewrite(QString::fromLatin1(sql), {});
        EXPECT_EQ(s.size(), 1u) << sql;
        return s.front();
    };
    const RewrittenStatement role = one("SET ROLE KORVA_USER IDENTIFIED BY Xy12AB");
    EXPECT_EQ(role.kind, StatementKind::SetRole);
    EXPECT_EQ(role.objectName, QStringLiteral("KORVA_USER"));
    // The secret keeps its letter case, unlike unquoted names, which are raised to upper case.
    EXPECT_EQ(role.secret, QStringLiteral("Xy12AB"));

    const RewrittenStatement user = one("create user ana identified by \"s3nh@\"");
    EXPECT_EQ(user.kind, StatementKind::CreateUser);
    EXPECT_EQ(user.objectName, QStringLiteral("ANA"));
    // The quotes around a secret are delimiters and not part of it.
    EXPECT_EQ(user.secret, QStringLiteral("s3nh@"));

    const RewrittenStatement createRole = one("CREATE ROLE KORVA_USER IDENTIFIED BY Pw9");
    EXPECT_EQ(createRole.kind, StatementKind::CreateRole);
    EXPECT_EQ(createRole.secret, QStringLiteral("Pw9"));

    const RewrittenStatement grant = one("GRANT KORVA_USER TO ana, \"Bia\"");
    EXPECT_EQ(grant.kind, StatementKind::Grant);
    EXPECT_EQ(grant.objectName, QStringLiteral("KORVA_USER"));
    // The unquoted grantee becomes ANA, while the quoted one stays Bia.
    EXPECT_EQ(grant.arguments, QStringList({"ANA", "Bia"}));

    // One statement comes out per privilege, each with the full list of grantees. CREATE SESSION
    // shows that a privilege can be several words, so the list is split at commas and not at
    // blanks.
    const auto grants = rewrite(QStringLiteral("GRANT R1, CREATE SESSION TO U"), {});
    ASSERT_EQ(grants.size(), 2u);
    EXPECT_EQ(grants[0].objectName, QStringLiteral("R1"));
    EXPECT_EQ(grants[1].objectName, QStringLiteral("CREATE SESSION"));
    EXPECT_EQ(grants[1].arguments, QStringList({"U"}));

    EXPECT_EQ(one("COMMIT").kind, StatementKind::Commit);
    EXPECT_EQ(one("rollback").kind, StatementKind::Rollback);
    // A text holds one statement: no ";" after it, as in Oracle.
    EXPECT_THROW(rewrite(QStringLiteral("rollback;"), {}), DbError);
}

TEST(RewriterText, DdlKeepsOracleTypesAndMapsNames)
{
    const auto table =
        rewrite(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA.TMP (ID NUMBER(10) NOT NULL, "
                               "NOME VARCHAR2(60 BYTE), DATA DATE, FOTO BLOB, TEXTO CLOB) "
                               "ON COMMIT PRESERVE ROWS"),
                {});
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].kind, StatementKind::Ddl);
    EXPECT_TRUE(table[0].temporaryTable);
    // Type names and sizes stay as in Oracle, but the BYTE unit and the ON COMMIT clause are
    // dropped. The temporaryTable flag records separately that the table is temporary.
    EXPECT_EQ(table[0].sql, QStringLiteral("CREATE TEMP TABLE korva__tmp(ID NUMBER(10) NOT NULL, "
                                           "NOME VARCHAR2(60), DATA DATE, FOTO BLOB, TEXTO CLOB)"));

    // The table named in REFERENCES must be renamed by the same rule as the one being created, or
    // the foreign key would point to a table that does not exist.
    EXPECT_EQ(rewritten(QStringLiteral("CREATE TABLE KORVA.FILHO (ID NUMBER PRIMARY KEY, "
                                       "PAI NUMBER REFERENCES KORVA.PAI (ID) ON DELETE CASCADE, "
                                       "TIPO CHAR(1) CHECK (TIPO IN ('A', 'B')))")),
              QStringLiteral("CREATE TABLE korva__filho(ID NUMBER PRIMARY KEY, PAI NUMBER "
                             "REFERENCES korva__pai(ID) ON DELETE CASCADE, TIPO CHAR(1) "
                             "CHECK(TIPO IN('A', 'B')))"));

    const auto view = rewrite(QStringLiteral("CREATE OR REPLACE VIEW KORVA_VEN.V_X AS "
                                             "SELECT A.ID FROM KORVA_VEN.A A, KORVA_VEN.B B "
                                             "WHERE A.ID = B.ID(+)"),
                              {});
    // SQLite has no CREATE OR REPLACE VIEW, so the view is dropped and created again, in that
    // order. IF EXISTS lets the first creation pass.
    ASSERT_EQ(view.size(), 2u);
    EXPECT_EQ(view[0].sql, QStringLiteral("DROP VIEW IF EXISTS korva_ven__v_x"));
    // The query inside the view is rewritten too, which turns its (+) into a LEFT JOIN.
    EXPECT_EQ(view[1].sql,
              QStringLiteral("CREATE VIEW korva_ven__v_x AS SELECT A.ID FROM "
                             "korva_ven__a A LEFT JOIN korva_ven__b B ON A.ID = B.ID"));

    EXPECT_EQ(rewritten(QStringLiteral("create unique index korva_ven.ix_ped on "
                                       "korva_ven.pedido (codigo_empresa, sequencial_pedido)")),
              QStringLiteral("CREATE UNIQUE INDEX korva_ven__ix_ped ON korva_ven__pedido"
                             "(CODIGO_EMPRESA, SEQUENCIAL_PEDIDO)"));
}

TEST(RewriterText, RepeatedParameterIsNumberedOnce)
{
    const auto s = rewrite(QStringLiteral("SELECT 1 FROM DUAL WHERE :Empresa = 1 OR :b = "
                                          ":EMPRESA"),
                           {});
    ASSERT_EQ(s.size(), 1u);
    // :Empresa and :EMPRESA are one parameter because names ignore case. Numbers follow first use,
    // so paramNames[0] belongs to ?1 and paramNames[1] to ?2.
    EXPECT_EQ(s[0].sql, QStringLiteral("SELECT 1 WHERE ?1 = 1 OR ?2 = ?1"));
    EXPECT_EQ(s[0].paramNames, QStringList({"EMPRESA", "B"}));
}

TEST(RewriterText, ParameterNamesSkipLiteralsAndComments)
{
    // Of the colons here, those in the literal, both comments and the quoted name are not
    // parameters. :A repeats :a and adds nothing, and a numeric name such as :1 is kept as text.
    EXPECT_EQ(parameterNames(QStringLiteral("select :a, :B, ':c' /* :d */ -- :e\n, :A, :1, "
                                            "\":f\" from dual")),
              QStringList({"A", "B", "1"}));
    // Names are read even from an unfinished text.
    EXPECT_EQ(parameterNames(QStringLiteral("select :x from t where c = 'abc")),
              QStringList({"X"}));
}

TEST(RewriterText, SyntaxErrorsThrowOracleMessages)
{
    // In the case with two (+) conditions, a is optional to b and b is optional to a, so no join
    // order can satisfy both. The short texts such as "update" end where a name is due and must
    // raise an error instead of reading past the last token.
    const struct
    {
        const char *sql;
        const char *message;
    } cases[] = {
        {"select 'abc from dual", "ORA-01756"},
        {"select \"abc from dual", "ORA-01740"},
        {"select 1 /* open", "ORA-01742"},
        {"select (1 from dual", "ORA-00907"},
        {"select a.x from a, b where a.id(+) = b.id and b.k(+) = a.k", "ORA-01416"},
        {"frobnicate the table now", "ORA-00900"},
        {"  -- only a comment", "ORA-00900"},
        {"update", "ORA-00903"},
        {"delete from", "ORA-00903"},
        {"insert into", "ORA-00903"},
        {"set role", "ORA-01935"},
        {"grant to x", "ORA-00990"},
    };
    for (const auto &c : cases) {
        try {
            // The error must come from the rewriting itself, since no database is involved.
            rewrite(QString::fromLatin1(c.sql), {});
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message)))
                << c.sql << " -> " << qPrintable(e.message());
        }
    }
}

TEST(TokenizerText, TokensCarryValuesAndPositions)
{
    const QString sql = QStringLiteral("select a.Nome, \"Descrição\" from t where x(+) = 'it''s'"
                                       " and y = :Seq -- fim");
    const std::vector<Token> tokens = Tokenizer::tokenize(sql);
    // The dot, the comma and each equals sign count as tokens, and (+) is a single one. The
    // trailing comment gives none, which leaves :Seq as the last, at index 16.
    ASSERT_EQ(tokens.size(), 17u);
    EXPECT_EQ(tokens[3].value, QStringLiteral("NOME"));
    EXPECT_EQ(tokens[5].type, TokenType::QuotedName);
    EXPECT_EQ(tokens[5].value, QStringLiteral("Descrição"));
    // Position and length cover the quotes, though the value leaves them out, so the source text
    // can be cut out exactly.
    EXPECT_EQ(sql.mid(tokens[5].pos, tokens[5].length), QStringLiteral("\"Descrição\""));
    EXPECT_EQ(tokens[10].type, TokenType::OuterMark);
    EXPECT_EQ(tokens[12].type, TokenType::String);
    EXPECT_EQ(tokens[12].value, QStringLiteral("it's"));
    EXPECT_EQ(tokens[16].type, TokenType::Parameter);
    EXPECT_EQ(tokens[16].value, QStringLiteral("SEQ"));
    // A parameter's position is that of its colon, while its value starts after it.
    EXPECT_EQ(tokens[16].pos, sql.indexOf(u':'));
}

// A grouping over a derived table that computes its columns keeps the derived
// table whole (SQLite would otherwise compute each expression twice); with a
// condition outside, or plain columns inside, the derived table is left alone.
TEST(RewriterText, GroupingOverComputedDerivedTableKeepsItWhole)
{
    // In SQLite LIMIT -1 means no limit, so the rows stay the same; the clause only keeps the
    // inner query from being merged into the outer one.
    EXPECT_EQ(rewritten(QStringLiteral("SELECT T.A, SUM(T.B) B FROM (SELECT NVL(X.A, 0) A, X.B"
                                       " FROM S.X X) T GROUP BY T.A")),
              QStringLiteral("SELECT T.A, SUM(T.B) B FROM (SELECT NVL(X.A, 0) A, X.B"
                             " FROM s__x X LIMIT -1) T GROUP BY T.A"));
    EXPECT_FALSE(rewritten(QStringLiteral("SELECT T.A, SUM(T.B) B FROM (SELECT NVL(X.A, 0) A, X.B"
                                          " FROM S.X X) T WHERE T.B > 0 GROUP BY T.A"))
                     .contains(QLatin1String("LIMIT")));
    EXPECT_FALSE(rewritten(QStringLiteral("SELECT T.A, SUM(T.B) B FROM (SELECT X.A, X.B"
                                          " FROM S.X X) T GROUP BY T.A"))
                     .contains(QLatin1String("LIMIT")));
}

// A function whose body is one expression is written in place of a call
// whose arguments are plain operands; other calls stay calls.
TEST(RewriterText, ExpressionFunctionsAreWrittenInPlace)
{
    Catalog catalog;
    catalog.isRoutine = [](const QString &name) { return name.toUpper() == u"K.ROTULO"; };
    // The body numbers its parameters by its own first list, ?1 for NOME and ?2 for CODIGO, while
    // the second list gives the order of the call's arguments, CODIGO then NOME. The two orders
    // differ here so that matching by position instead of by name would show.
    catalog.inlineBody = [](const QString &) {
        return std::optional<Catalog::InlineBody>(Catalog::InlineBody{
            QStringLiteral("CASE WHEN ?1 IS NULL THEN '?1' ELSE KORVA_CONCAT(?2, ?1) END"),
            {QStringLiteral("NOME"), QStringLiteral("CODIGO")},
            {QStringLiteral("CODIGO"), QStringLiteral("NOME")}});
    };
    // :C is passed as CODIGO and T.NOME as NOME, so the body's ?1 becomes T.NOME and its ?2
    // becomes :C, which is ?1 in the outer statement. The '?1' in the literal must stay untouched.
    // Each operand gets parentheses so that it keeps its meaning inside the body.
    EXPECT_EQ(rewritten(QStringLiteral("SELECT K.ROTULO(:C, T.NOME) FROM S.T T"), catalog),
              QStringLiteral("SELECT(CASE WHEN (T.NOME) IS NULL THEN '?1' ELSE"
                             " KORVA_CONCAT((?1), (T.NOME)) END) FROM s__t T"));
    // UPPER(T.NOME) is not a plain operand. The body uses NOME twice, so writing it in place could
    // compute the argument twice.
    EXPECT_EQ(rewritten(QStringLiteral("SELECT K.ROTULO(1, UPPER(T.NOME)) FROM S.T T"), catalog),
              QStringLiteral("SELECT k__rotulo(1, UPPER(T.NOME)) FROM s__t T"));
}

TEST(RewriterText, SqliteNames)
{
    // The whole name goes to lower case and each dot becomes two underscores, so schema, package
    // and routine collapse into one SQLite name. A name without dots only changes case.
    EXPECT_EQ(sqliteName(QStringLiteral("KORVA_VEN.PEDIDO")), QStringLiteral("korva_ven__pedido"));
    EXPECT_EQ(sqliteName(QStringLiteral("korva.pkg_erro.mensagem_erro")),
              QStringLiteral("korva__pkg_erro__mensagem_erro"));
    EXPECT_EQ(sqliteName(QStringLiteral("DUAL")), QStringLiteral("dual"));
}

} // namespace
} // namespace korva::db::oracle::test
