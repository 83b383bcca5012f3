#include "DialectFixture.h"

#include "db/DbError.h"
#include "db/oracle/OracleValue.h"

#include <gtest/gtest.h>

namespace korva::db::oracle::test {
namespace {

// An Oracle statement over the fixture and the rows Oracle gives for it.
struct DialectCase
{
    const char *name;
    const char *sql;
    QVariantList params;
    QList<QStringList> expected;
};

void PrintTo(const DialectCase &c, std::ostream *os)
{
    *os << c.name;
}

double day(const char *text)
{
    QString error;
    return *value::parseDate(QString::fromLatin1(text), QStringLiteral("DD/MM/YYYY HH24:MI:SS"),
                             &error);
}

const DialectCase dialectCases[] = {
    {"OuterJoinOptionalClient",
     "SELECT P.SEQUENCIAL_PEDIDO, C.RAZAO_SOCIAL FROM KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C "
     "WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE(+) ORDER BY P.SEQUENCIAL_PEDIDO",
     {},
     {{"1", "Açougue Central"}, {"2", "Mercado Sul"}, {"3", "Açougue Central"}, {"4", "NULL"}}},
    {"OuterJoinChainListedBackwards",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO, F.NOME "
     "FROM KORVA_RH.FUNCIONARIO F, KORVA_VEN.ROMANEIO R, KORVA_VEN.PEDIDO P "
     "WHERE R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO(+) "
     "AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) ORDER BY 1",
     {},
     {{"1", "ABC1234", "Ana"},
      {"2", "XYZ9876", "NULL"},
      {"3", "NULL", "NULL"},
      {"4", "NULL", "NULL"}}},
    {"OuterJoinConstantOnOptionalSide",
     "SELECT R.SEQUENCIAL_ROMANEIO, F.NOME FROM KORVA_VEN.ROMANEIO R, KORVA_RH.FUNCIONARIO F "
     "WHERE R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO(+) AND F.ORIGEM(+) = 'E' ORDER BY 1",
     {},
     {{"100", "Ana"}, {"101", "NULL"}, {"102", "NULL"}}},
    {"OuterJoinTwoConditionsSameTables",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R "
     "WHERE R.SEQUENCIAL_ROMANEIO(+) = P.SEQUENCIAL_ROMANEIO "
     "AND R.DATA(+) > P.DATA_EMISSAO + 1 ORDER BY 1",
     {},
     {{"1", "ABC1234"}, {"2", "NULL"}, {"3", "NULL"}, {"4", "NULL"}}},
    {"PlainConditionOnOptionalSideStaysInWhere",
     "SELECT P.SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) AND R.PLACA_VEICULO IS NULL "
     "ORDER BY 1",
     {},
     {{"3"}, {"4"}}},
    {"OuterJoinInsideExists",
     "SELECT C.CODIGO_CLIENTE FROM KORVA_FIN.CLIENTE C WHERE EXISTS (SELECT 1 "
     "FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) AND R.PLACA_VEICULO IS NULL "
     "AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE)",
     {},
     {{"1"}}},
    {"OuterJoinToDerivedTable",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA FROM KORVA_VEN.PEDIDO P, "
     "(SELECT SEQUENCIAL_ROMANEIO, PLACA_VEICULO PLACA FROM KORVA_VEN.ROMANEIO) R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) AND P.SEQUENCIAL_PEDIDO < 4 "
     "ORDER BY 1",
     {},
     {{"1", "ABC1234"}, {"2", "XYZ9876"}, {"3", "NULL"}}},
    {"AnsiJoinsPassThrough",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO FROM KORVA_VEN.PEDIDO P "
     "LEFT OUTER JOIN KORVA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
     "INNER JOIN KORVA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
     "WHERE C.RAZAO_SOCIAL LIKE 'A%' ORDER BY 1",
     {},
     {{"1", "ABC1234"}, {"3", "NULL"}}},
    {"DerivedTableOfSessionUser",
     "SELECT P.SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO P, "
     "(SELECT NOME FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER) FU "
     "WHERE FU.NOME = 'Ana' AND P.SEQUENCIAL_PEDIDO <= 2 ORDER BY 1",
     {},
     {{"1"}, {"2"}}},
    {"EmptyStringLiteralIsNull",
     "SELECT COUNT(*), NVL('', 'vazio') FROM KORVA_VEN.PEDIDO WHERE OBSERVACAO IS NULL",
     {},
     {{"3", "vazio"}}},
    {"ConcatenationTreatsNullAsEmpty",
     "SELECT 'a' || NULL || 'b', NULL || NULL, 'n=' || 1.5 || '/' || 0.5 || '/' || 3 FROM DUAL",
     {},
     {{"ab", "NULL", "n=1.5/.5/3"}}},
    {"ConcatenationInsideCase",
     "SELECT CASE WHEN SEQUENCIAL_PEDIDO = 1 THEN 'P' || SEQUENCIAL_PEDIDO ELSE NULL END || '!' "
     "FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO <= 2 ORDER BY SEQUENCIAL_PEDIDO",
     {},
     {{"P1!"}, {"!"}}},
    {"DecodeMatchesNullWithNull",
     "SELECT DECODE(NULL, NULL, 'nulo', 'outro'), DECODE(1, 1.0, 'um'), DECODE(2, 1, 'um'), "
     "DECODE('B', 'A', 1, 'B', 2, 9) FROM DUAL",
     {},
     {{"nulo", "um", "NULL", "2"}}},
    {"UnquotedNamesIgnoreCase",
     "select razao_social from korva_fin.cliente where Codigo_Cliente = 2",
     {},
     {{"Mercado Sul"}}},
    {"QuotedNameWithAccents",
     "SELECT T.\"Descrição_Agente\" FROM (SELECT RAZAO_SOCIAL \"Descrição_Agente\" "
     "FROM KORVA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 2) T",
     {},
     {{"Mercado Sul"}}},
    {"DatePlusDays",
     "SELECT TO_CHAR(DATA_EMISSAO + 1, 'DD/MM/YYYY') FROM KORVA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = 1",
     {},
     {{"10/03/2024"}}},
    {"DateMinusDate",
     "SELECT ROUND(R.DATA - P.DATA_EMISSAO, 4) FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO AND P.SEQUENCIAL_PEDIDO = 1",
     {},
     {{"1.3542"}}},
    {"BetweenDatesWithEndOfDay",
     "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO "
     "WHERE DATA_EMISSAO BETWEEN :DT_INI AND :DT_FIM + 0.99999",
     {day("11/03/2024"), day("11/03/2024")},
     {{"3"}}},
    {"BetweenDatesWithoutEndOfDay",
     "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO "
     "WHERE DATA_EMISSAO BETWEEN :DT_INI AND :DT_FIM",
     {day("11/03/2024"), day("11/03/2024")},
     {}},
    {"BetweenToDateLiterals",
     "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO WHERE DATA_EMISSAO "
     "between TO_DATE('09/03/2024', 'DD/MM/YYYY') AND TO_DATE('10/03/2024', 'DD/MM/YYYY') "
     "ORDER BY 1",
     {},
     {{"1"}, {"2"}}},
    {"TruncOfDate",
     "SELECT TO_CHAR(TRUNC(DATA), 'DD/MM/YYYY HH24:MI:SS'), TO_CHAR(DATA, 'HH24:MI') "
     "FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 100",
     {},
     {{"10/03/2024 00:00:00", "08:30"}}},
    {"RepeatedParameterIsOneValue",
     "SELECT SEQUENCIAL_PEDIDO FROM KORVA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = DECODE(:SEQ, 0, SEQUENCIAL_PEDIDO, :SEQ)",
     {2.0},
     {{"2"}}},
    {"RepeatedParameterZeroMatchesAll",
     "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO "
     "WHERE SEQUENCIAL_PEDIDO = DECODE(:SEQ, 0, SEQUENCIAL_PEDIDO, :SEQ)",
     {0.0},
     {{"4"}}},
    {"GroupByOverDerivedTable",
     "SELECT T.CLI, COUNT(*) N FROM (SELECT CODIGO_CLIENTE CLI FROM KORVA_VEN.PEDIDO) T "
     "GROUP BY T.CLI ORDER BY T.CLI",
     {},
     {{"1", "2"}, {"2", "1"}, {"3", "1"}}},
    {"NullsSortLastAscending",
     "SELECT SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO ORDER BY SEQUENCIAL_ROMANEIO",
     {},
     {{"100"}, {"101"}, {"555"}, {"NULL"}}},
    {"NullsSortFirstDescending",
     "SELECT SEQUENCIAL_ROMANEIO FROM KORVA_VEN.PEDIDO ORDER BY SEQUENCIAL_ROMANEIO DESC",
     {},
     {{"NULL"}, {"555"}, {"101"}, {"100"}}},
    {"DivisionIsNeverInteger", "SELECT 10 / 4, 9 / 3 FROM DUAL", {}, {{"2.5", "3"}}},
    {"SessionUser", "select user \"USER\" from dual", {}, {{"VENDEDOR"}}},
    {"LikeIsCaseSensitive",
     "SELECT COUNT(*) FROM KORVA_FIN.CLIENTE WHERE RAZAO_SOCIAL LIKE 'merc%' "
     "UNION ALL SELECT COUNT(*) FROM KORVA_FIN.CLIENTE WHERE RAZAO_SOCIAL LIKE 'Merc%'",
     {},
     {{"0"}, {"1"}}},
    {"MinusIsExcept",
     "SELECT CODIGO_CLIENTE FROM KORVA_VEN.PEDIDO MINUS SELECT CODIGO_CLIENTE "
     "FROM KORVA_FIN.CLIENTE",
     {},
     {{"3"}}},
    {"DateReadAsTextInConcatenation",
     "SELECT PLACA_VEICULO || ' - ' || TO_DATE(DATA, 'DD/MM/YYYY') FROM KORVA_VEN.ROMANEIO "
     "WHERE SEQUENCIAL_ROMANEIO = :1",
     {100.0},
     {{"ABC1234 - 10/03/2024"}}},
    {"NumberTextInArithmetic", "SELECT '5' * 2, 1 - '0.5' FROM DUAL", {}, {{"10", "0.5"}}},
    {"ToDateOfANumberReadsItAsText",
     "SELECT TO_CHAR(TO_DATE(20240105, 'YYYYMMDD'), 'DD/MM/YYYY') FROM DUAL",
     {},
     {{"05/01/2024"}}},
    {"NumberFormatsStillAccepted",
     "SELECT TO_CHAR(1234.5, '9,999.99'), TO_CHAR(42, 'S9999'), TO_CHAR(-4, '999MI'), "
     "TO_CHAR(1.5, '$9D99') FROM DUAL",
     {},
     {{" 1,234.50", "  +42", "  4-", " $1.50"}}},
    {"TraceabilityCodeText",
     "SELECT trim(to_char((SELECT 42 FROM DUAL),'0000')||TO_CHAR(DATA,'DDMMYY')||'ØØØØ') "
     "FROM KORVA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 100",
     {},
     {{"0042100324ØØØØ"}}},
};

// A statement Oracle refuses, and the start of the error it raises.
struct DialectError
{
    const char *name;
    QString sql;
    const char *error;
};

void PrintTo(const DialectError &c, std::ostream *os)
{
    *os << c.name;
}

const DialectError dialectErrors[] = {
    {"TextInArithmetic", "SELECT 'abc' + 1 FROM DUAL", "ORA-01722"},
    {"TextOnTheRightOfArithmetic", "SELECT 2 * 'x' FROM DUAL", "ORA-01722"},
    {"ToDateOfANegativeNumber", "SELECT TO_DATE(-5, 'DD/MM/YYYY') FROM DUAL", "ORA-01858"},
    {"OuterJoinedToTwoTables",
     "SELECT 1 FROM KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C, KORVA_VEN.ROMANEIO R "
     "WHERE P.CODIGO_CLIENTE(+) = C.CODIGO_CLIENTE "
     "AND P.SEQUENCIAL_ROMANEIO(+) = R.SEQUENCIAL_ROMANEIO",
     "ORA-01417"},
    {"OptionalTableJoinedToTwoTables",
     "SELECT P.SEQUENCIAL_PEDIDO, F.NOME FROM KORVA_RH.FUNCIONARIO F, KORVA_VEN.PEDIDO P, "
     "KORVA_VEN.ROMANEIO R WHERE F.CODIGO_FUNCIONARIO(+) = R.CODIGO_MOTORISTA "
     "AND F.CODIGO_FUNCIONARIO(+) > P.SEQUENCIAL_PEDIDO + 8 "
     "AND R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ORDER BY 1",
     "ORA-01417"},
    {"OuterMarkWithoutColumn", "SELECT 1 FROM DUAL WHERE (+)", "ORA-00936"},
    {"QuestionMarkParameter", "SELECT ? FROM DUAL", "ORA-00911"},
    {"BracketedName", "SELECT [X] FROM DUAL", "ORA-00911"},
    {"PercentAsModulo", "SELECT 7 % 2 FROM DUAL", "ORA-00911"},
    {"DollarParameter", "SELECT $X FROM DUAL", "ORA-00911"},
    {"EmptyBlock", "BEGIN END;", "ORA-06550"},
    {"NumberFormatTwoDecimalMarkers", "SELECT TO_CHAR(1, 'D9D9') FROM DUAL", "ORA-01481"},
    {"NumberFormatTwoPoints", "SELECT TO_CHAR(1, '9.9.9') FROM DUAL", "ORA-01481"},
    {"NumberFormatLeadingGroup", "SELECT TO_CHAR(1, ',999') FROM DUAL", "ORA-01481"},
    {"NumberFormatSignInside", "SELECT TO_CHAR(1, '999S999') FROM DUAL", "ORA-01481"},
    {"DateFormatOfEightyLetters",
     QStringLiteral("SELECT TO_CHAR(SYSDATE, '%1') FROM DUAL").arg(QString(80, QLatin1Char('D'))),
     "ORA-01801"},
    {"DateFormatOfEightyLettersToDate",
     QStringLiteral("SELECT TO_DATE('1', '%1') FROM DUAL").arg(QString(80, QLatin1Char('D'))),
     "ORA-01801"},
};

TEST(DialectErrors, OracleErrorsWhereOracleRaisesOne)
{
    DialectDatabase db;
    db.createFixture();
    for (const DialectError &c : dialectErrors) {
        SCOPED_TRACE(c.name);
        QString error;
        try {
            db.rows(c.sql);
        } catch (const DbError &e) {
            error = e.message();
        }
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
    }
}

class DialectTable : public ::testing::TestWithParam<DialectCase>
{
protected:
    void SetUp() override { db.createFixture(); }
    DialectDatabase db;
};

TEST_P(DialectTable, GivesOracleRows)
{
    const DialectCase &c = GetParam();
    QList<QStringList> rows;
    try {
        rows = db.rows(QString::fromUtf8(c.sql), c.params);
    } catch (const DbError &e) {
        FAIL() << qPrintable(e.message());
    }
    EXPECT_EQ(rows, c.expected) << qPrintable(rewritten(QString::fromUtf8(c.sql)));
}

INSTANTIATE_TEST_SUITE_P(Oracle, DialectTable, ::testing::ValuesIn(dialectCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(DialectColumns, AliasesReadAsOracleNamesThem)
{
    DialectDatabase db;
    db.createFixture();
    EXPECT_EQ(
        db.columns(QStringLiteral("select razao_social nome, codigo_cliente, "
                                  "razao_social \"Descrição_Agente\" from korva_fin.cliente")),
        QStringList({"NOME", "CODIGO_CLIENTE", "Descrição_Agente"}));
}

TEST(DialectDml, DeleteWithoutFromAndQualifiedUpdate)
{
    DialectDatabase db;
    db.createFixture();
    db.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET OBSERVACAO = 'x' || PEDIDO.OBSERVACAO "
                              "WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQ"),
               {3.0});
    db.execute(QStringLiteral("delete korva_ven.pedido where sequencial_pedido > :1"), {3.0});
    EXPECT_EQ(db.rows(QStringLiteral("SELECT SEQUENCIAL_PEDIDO, OBSERVACAO FROM KORVA_VEN.PEDIDO "
                                     "WHERE SEQUENCIAL_PEDIDO >= 3 ORDER BY 1")),
              QList<QStringList>({{"3", "x"}}));
}

TEST(DialectDdl, ColumnsNamedLikeSqliteKeywords)
{
    DialectDatabase db;
    db.execute(QStringLiteral("CREATE TABLE KORVA.PLANO (PLAN NUMBER, LIMIT NUMBER, ROWS NUMBER)"));
    db.execute(QStringLiteral("INSERT INTO KORVA.PLANO (PLAN, LIMIT, ROWS) VALUES (1, 2, 3)"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT P.PLAN, LIMIT + ROWS TOTAL FROM KORVA.PLANO P")),
              QList<QStringList>({{"1", "5"}}));
}

TEST(DialectDml, DefaultSysdateAndTemporaryTable)
{
    DialectDatabase db;
    db.execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA.TMP_EXP (ID NUMBER, "
                              "CRIADO DATE DEFAULT SYSDATE, NOTA VARCHAR2(10 CHAR)) "
                              "ON COMMIT PRESERVE ROWS"));
    db.execute(QStringLiteral("INSERT INTO KORVA.TMP_EXP (ID) VALUES (1)"));
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT ID, TO_CHAR(CRIADO, 'YYYY'), NOTA FROM KORVA.TMP_EXP")),
        QList<QStringList>({{"1", year, "NULL"}}));
}

} // namespace
} // namespace korva::db::oracle::test
