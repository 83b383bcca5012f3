// What the rewriter writes for a PostgreSQL server session.

#include "DialectFixture.h"

#include "db/DbError.h"
#include "db/oracle/ServerText.h"

#include <gtest/gtest.h>

namespace korva::db::oracle::test {
namespace {

// Catalog whose two callbacks answer by name alone: one package function is a routine and one
// table is temporary. For other names both return false, so a case about another routine or table
// has to be settled by the statement's own text.
Catalog server()
{
    Catalog catalog;
    catalog.target = Target::Server;
    // GET_EMPRESA can be written without parentheses, where it reads like a column. This answer is
    // what lets RoutineWithoutParentheses expect "get_empresa()". The name is upper-cased first,
    // so the case it arrives in does not matter.
    catalog.isRoutine = [](const QString &name) {
        return name.toUpper() == u"KORVA.PKG_KORVA.GET_EMPRESA";
    };
    // The owner KORVA cannot stay a schema once the table lives in pg_temp, so the expected name
    // carries it as a prefix: pg_temp.korva__korva_session.
    catalog.isTemporaryTable = [](const QString &name) {
        return name.toUpper() == u"KORVA.KORVA_SESSION";
    };
    return catalog;
}

struct ServerCase
{
    const char *name;
    const char *oracle;
    const char *server;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ServerCase. Without it a failing case would be printed as the raw bytes of three pointers.
void PrintTo(const ServerCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each name becomes part of a test name, so it must be unique and hold only letters, digits or
// underscores. The server text is compared exactly, blanks included. In ParametersAreNumbered, :A
// comes first and gets $1, :B gets $2, and the second :A takes $1 again instead of a $3.
const ServerCase serverCases[] = {
    {"ParametersAreNumbered", "SELECT X FROM KORVA_VEN.PEDIDO WHERE A = :A AND B = :B OR C = :A",
     "SELECT X FROM korva_ven.pedido PEDIDO WHERE A = $1 AND B = $2 OR C = $1"},
    {"PackageRoutineIsOwnerPackageSchema", "BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:E); END;",
     "SELECT korva_pkg_korva.set_empresa($1)"},
    {"StandaloneRoutineIsOwnerSchema", "KORVA.SET_NLS_PARAMETERS",
     "SELECT korva.set_nls_parameters()"},
    {"LongOwnerAndPackage",
     "SELECT KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, X) FROM DUAL",
     "SELECT korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(1, X)"},
    {"RoutineWithoutParentheses", "SELECT KORVA.PKG_KORVA.GET_EMPRESA FROM DUAL",
     "SELECT korva_pkg_korva.get_empresa()"},
    {"EmptyTextIsNull", "SELECT NVL('', 'x') FROM DUAL", "SELECT COALESCE((NULL), ('x'))"},
    {"ConcatenationReadsValuesAsOracle", "SELECT 'n=' || N || NULL FROM T",
     "SELECT korva_ora.concat('n=', korva_ora.txt(N), NULL) FROM t"},
    {"DecodeMatchesNull", "SELECT DECODE(A, NULL, 1, 2) FROM T",
     "SELECT CASE WHEN (A) IS NOT DISTINCT FROM (NULL) THEN (1) ELSE (2) END FROM t"},
    {"GreatestIsNullWithANull", "SELECT GREATEST(A, B) FROM T",
     "SELECT CASE WHEN (A) IS NULL OR (B) IS NULL THEN NULL ELSE GREATEST((A), (B)) END FROM t"},
    {"FunctionsOfOraclesMeaning", "SELECT TO_CHAR(D, 'DD/MM/YYYY'), TRUNC(D), SUBSTR(S, 2) FROM T",
     "SELECT korva_ora.to_char(D, 'DD/MM/YYYY'), korva_ora.trunc(D), "
     "korva_ora.substr(korva_ora.txt(S), 2) FROM t"},
    {"SessionUserAndSysdate", "SELECT USER, SYSDATE FROM DUAL",
     "SELECT UPPER(SESSION_USER), LOCALTIMESTAMP(0)"},
    {"DualWithStar", "SELECT * FROM DUAL", "SELECT * FROM (SELECT 'X' AS DUMMY) DUAL"},
    {"DateLiteral", "SELECT DATE '2024-03-10' FROM DUAL",
     "SELECT TIMESTAMP(0) '2024-03-10 00:00:00'"},
    {"DivisionIsNeverInteger", "SELECT A / B FROM T", "SELECT A * 1.0 / (B) FROM t"},
    {"LikeReadsText", "SELECT 1 FROM T WHERE D LIKE '%/2024'",
     "SELECT 1 FROM t WHERE korva_ora.txt(D) LIKE '%/2024'"},
    {"GlobalTemporaryTableIsTheSessionsOwn", "SELECT NAME FROM KORVA.KORVA_SESSION",
     "SELECT NAME FROM pg_temp.korva__korva_session KORVA_SESSION"},
    {"OracleColumnTypes",
     "CREATE TABLE KORVA.T (A NUMBER(10), B VARCHAR2(20 BYTE), C DATE, D BLOB)",
     "CREATE TABLE korva.t(A NUMERIC(10), B VARCHAR(20), C TIMESTAMP(0), D BYTEA)"},
    {"IndexNameIsUnqualified", "CREATE UNIQUE INDEX KORVA.UK_T ON KORVA.T (A)",
     "CREATE UNIQUE INDEX uk_t ON korva.t(A)"},
    {"ReservedNameFoldsToLowerCase", "SELECT LIMIT FROM T", "SELECT \"limit\" FROM t"},
    {"GroupingOverDerivedTableHasNoLimit",
     "SELECT T.A, COUNT(*) FROM (SELECT A + 1 A FROM T) T GROUP BY T.A",
     "SELECT T.A, COUNT(*) FROM (SELECT A + 1 A FROM t) T GROUP BY T.A"},
};

class ServerText : public ::testing::TestWithParam<ServerCase>
{};

TEST_P(ServerText, WritesPostgresqlWithOraclesMeaning)
{
    const ServerCase &c = GetParam();
    // Both sides are compared as std::string so that a mismatch prints as readable text.
    EXPECT_EQ(rewritten(QString::fromUtf8(c.oracle), server()).toStdString(),
              std::string(c.server));
}

INSTANTIATE_TEST_SUITE_P(Server, ServerText, ::testing::ValuesIn(serverCases),
                         [](const auto &test) { return std::string(test.param.name); });

// An owner and a package join into one schema with an underscore, while a routine that stands
// alone keeps its owner as the schema.
TEST(ServerNames, RoutinesAndObjects)
{
    EXPECT_EQ(serverRoutineName(QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA")),
              QStringLiteral("korva_pkg_korva.set_empresa"));
    EXPECT_EQ(serverRoutineName(QStringLiteral("KORVA.PERMISSAO_EMPRESA")),
              QStringLiteral("korva.permissao_empresa"));
    // Unquoted parts fold to lower case and a quoted part keeps its quotes and its case, so one
    // name can mix both.
    EXPECT_EQ(serverObjectName(QStringLiteral("KORVA_VEN.\"Pedido\"")),
              QStringLiteral("korva_ven.\"Pedido\""));
}

TEST(ServerNames, WrongArgumentCountIsOraclesError)
{
    // Stays empty when rewrite throws nothing, and the prefix check below then fails; a missing
    // error cannot pass unnoticed.
    QString error;
    try {
        // NVL takes two arguments, so one is already wrong while the text is being rewritten; no
        // server is asked.
        rewrite(QStringLiteral("SELECT NVL(1) FROM DUAL"), server());
    } catch (const DbError &e) {
        error = e.message();
    }
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00909"))) << qPrintable(error);
}

} // namespace
} // namespace korva::db::oracle::test
