/*
 * Supplies the data of the Oracle dialect tests: queries with the rows they must give, statements
 * that must be refused with the start of the error, and the statements that build the tables. The
 * parts hang together through the fixture rows at the end. Expected results are those rows joined,
 * filtered or formatted, so a changed or added row there can alter several cases at once. The
 * fixture has to be loaded before a case that names its tables is run. No SQL runs here; the
 * functions only hand the data out.
 */
#include "DialectCases.h"

#include <QDateTime>

namespace korva::db::oracle::test {

namespace {

// A date bound as a parameter.
QDateTime day(const char *text)
{
    // The format has no time part, so the result is midnight at the start of the day. The two
    // BETWEEN cases with parameters rest on that. With both bounds at 11/03/2024, order 3, issued
    // at 23:59:59 that day, is outside the range; adding 0.99999 of a day to the upper bound
    // brings it in, since 23:59:59 is about 0.999988 of a day. In the format MM is the month,
    // while mm would be read as minutes.
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("dd/MM/yyyy"));
}

// A condition with (+) belongs to the join; one without it filters the joined rows. So
// PlainConditionOnOptionalSideStaysInWhere keeps orders 3 and 4, whose missing load leaves the
// plate null, while OuterJoinConstantOnOptionalSide keeps loads 101 and 102 with a null name,
// because driver 99 does not exist and driver 11 has 'I'. OuterJoinTwoConditionsSameTables turns
// on a strict comparison: load 100 at 10/03 08:30 is later than order 1's 09/03 plus one day, but
// load 101 at 11/03 00:00 only equals order 2's 10/03 plus one.
const std::vector<DialectCase> kCases = {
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
    {"OuterJoinToAnEarlierOfSeveralRequiredTables",
     "SELECT P.SEQUENCIAL_PEDIDO, C.RAZAO_SOCIAL, R.PLACA_VEICULO "
     "FROM KORVA_VEN.PEDIDO P, KORVA_FIN.CLIENTE C, KORVA_VEN.ROMANEIO R "
     "WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
     "AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) ORDER BY 1",
     {},
     {{"1", "Açougue Central", "ABC1234"},
      {"2", "Mercado Sul", "XYZ9876"},
      {"3", "Açougue Central", "NULL"}}},
    {"DerivedTableWithoutAName",
     "select count(*) from( select codigo_cliente from korva_fin.cliente )",
     {},
     {{"2"}}},
    {"QuotedUpperCaseNameIsTheUnquotedName",
     "SELECT T.\"PEDIDO\" FROM (SELECT SEQUENCIAL_PEDIDO PEDIDO FROM KORVA_VEN.PEDIDO) T "
     "WHERE \"T\".PEDIDO < 3 ORDER BY T.\"PEDIDO\"",
     {},
     {{"1"}, {"2"}}},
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
    // The result's type is that of a text literal it may give (DECODE's first
    // result, NVL2's second argument, the first argument of NVL, GREATEST and
    // LEAST): the other results become text.
    {"DecodeTakesItsFirstResultsType",
     "SELECT R.SEQUENCIAL_ROMANEIO, DECODE(R.CODIGO_MOTORISTA, 99, 'sem', R.CODIGO_MOTORISTA), "
     "DECODE(R.CODIGO_MOTORISTA, 10, 'dez', 11, 'onze', R.CODIGO_MOTORISTA * 2) "
     "FROM KORVA_VEN.ROMANEIO R ORDER BY 1",
     {},
     {{"100", "10", "dez"}, {"101", "sem", "198"}, {"102", "11", "onze"}}},
    {"DecodeOfNullTakesItsFirstResultsType",
     "SELECT DECODE(R.NUMERO_CONTAINER, NULL, 'sem', R.SEQUENCIAL_ROMANEIO) "
     "FROM KORVA_VEN.ROMANEIO R ORDER BY R.SEQUENCIAL_ROMANEIO",
     {},
     {{"sem"}, {"101"}, {"sem"}}},
    {"Nvl2TakesItsSecondArgumentsType",
     "SELECT NVL2(R.NUMERO_CONTAINER, 'com', R.CODIGO_MOTORISTA) FROM KORVA_VEN.ROMANEIO R "
     "ORDER BY R.SEQUENCIAL_ROMANEIO",
     {},
     {{"10"}, {"com"}, {"11"}}},
    {"NvlOfTextGivesText", "SELECT NVL('x', 1), NVL(NULL, 'y') FROM DUAL", {}, {{"x", "y"}}},
    {"GreatestAndLeastCompareAsTheirFirstArgument",
     "SELECT GREATEST('10', 9), LEAST('10', 9), GREATEST(10, 9) FROM DUAL",
     {},
     {{"9", "10", "10"}}},
    {"CaseOfOneTypeOnEveryBranch",
     "SELECT CASE WHEN R.CODIGO_MOTORISTA = 99 THEN 'sem' ELSE R.PLACA_VEICULO END, "
     "COALESCE(R.NUMERO_CONTAINER, R.PLACA_VEICULO, 'nada') "
     "FROM KORVA_VEN.ROMANEIO R ORDER BY R.SEQUENCIAL_ROMANEIO",
     {},
     {{"ABC1234", "ABC1234"}, {"sem", "C-7"}, {"NULL", "nada"}}},
};

// SQLite by itself would take some of these without complaint: there 'abc' + 1 is 1, 7 % 2 is a
// remainder, and ? and $X are parameters. For those the refusal has to come from the layer above
// the engine. The two ORA-01417 entries show that the kind of comparison does not matter: an
// optional table tied to two others is refused whether the second tie is an equality or a >
// against an expression. Two entries put eighty letters into a format with arg(), which gives a
// QString, so sql has that type here and not const char *.
const std::vector<DialectError> kErrors = {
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
    // Garbage Oracle refuses.
    {"ZeroLengthQuotedName", "SELECT \"\" FROM DUAL", "ORA-01741"},
    {"TwoLiteralsInARow", "SELECT 'a' 'b' FROM DUAL", "ORA-00923"},
    {"InstrOfTheZerothOccurrence", "SELECT INSTR('abcabc', 'b', 1, 0) FROM DUAL", "ORA-01428"},
    {"NumberFormatForADate", "SELECT TO_CHAR(SYSDATE, '9999') FROM DUAL", "ORA-01821"},
    {"ToDateWithAnInvalidLanguageSetting",
     "SELECT TO_DATE('01/01/2020', 'DD/MM/YYYY', 'garbage') FROM DUAL", "ORA-12702"},
    {"DateFormatOfEightyLettersToDate",
     QStringLiteral("SELECT TO_DATE('1', '%1') FROM DUAL").arg(QString(80, QLatin1Char('D'))),
     "ORA-01801"},
};

} // namespace

// The reference stays valid to the end of the program, since the vector has static storage. It is
// filled during static initialisation, so a static initialiser in another source file must not
// read it: the order between the two is not fixed. The SQL is a narrow string and holds accented
// names such as Descrição_Agente, so it has to be decoded as UTF-8, as QString's own const char *
// constructor does; Latin-1 would garble the names and the ØØØØ of TraceabilityCodeText.
const std::vector<DialectCase> &dialectCases()
{
    // Some expected values, worked by hand. DateMinusDate is 1 day and 8.5 hours: 1 + 8.5 / 24 =
    // 1.354167, rounded to 1.3542. GREATEST('10', 9) compares as text, where '9' is above '10',
    // and gives 9, while GREATEST(10, 9) compares numbers and gives 10. With :SEQ at 0, DECODE
    // returns the row's own number, so the condition holds for all 4 orders; with 2 only order 2
    // matches. The format '0000' gives 42 a leading blank for the sign, which trim removes,
    // leaving 0042 before the date 100324.
    return kCases;
}

// The same lifetime and start-up rule hold as for the cases. Two entries name fixture tables, the
// ones for ORA-01417; the others select from DUAL, save the empty block, which reads nothing.
const std::vector<DialectError> &dialectErrors()
{
    return kErrors;
}

// The tables come before the block that fills them, so the list has to run in order. The gaps in
// the rows are what the outer join cases need: order 3 has no load, order 4 points to load 555 and
// client 3, which do not exist, load 101 names the absent driver 99, and load 102 has neither
// plate nor date. The tables declare no foreign keys, which lets such rows in. Filling a gap would
// make an inner join give the same rows as an outer one and blunt those cases.
QStringList dialectFixtureStatements()
{
    // Clients, drivers and loads are inserted without a column list, so their values must follow
    // the column order and count of CREATE TABLE. The orders name their columns and leave
    // CODIGO_EMPRESA to its default of 1. The '' of order 2 counts as null, as do the notes left
    // out for orders 3 and 4, which makes the 3 of EmptyStringLiteralIsNull. Driver Ana has the
    // username VENDEDOR because DerivedTableOfSessionUser finds her by USER, so the database under
    // test must report that same name.
    return {
        QStringLiteral(
            "CREATE TABLE KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER(10) NOT NULL, "
            "SEQUENCIAL_ROMANEIO NUMBER(10), CODIGO_CLIENTE NUMBER(10), DATA_EMISSAO DATE, "
            "OBSERVACAO VARCHAR2(200 BYTE), CODIGO_EMPRESA NUMBER(4) DEFAULT 1)"),
        QStringLiteral("CREATE TABLE KORVA_FIN.CLIENTE (CODIGO_CLIENTE NUMBER(10), "
                       "RAZAO_SOCIAL VARCHAR2(60))"),
        QStringLiteral("CREATE TABLE KORVA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO NUMBER(10), "
                       "CODIGO_MOTORISTA NUMBER(10), PLACA_VEICULO VARCHAR2(8), "
                       "NUMERO_CONTAINER VARCHAR2(20), DATA DATE)"),
        QStringLiteral("CREATE TABLE KORVA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO NUMBER(10), "
                       "NOME VARCHAR2(60), USERNAME VARCHAR2(30), ORIGEM CHAR(1))"),
        QStringLiteral(
            "BEGIN "
            "INSERT INTO KORVA_FIN.CLIENTE VALUES (1, 'Açougue Central'); "
            "INSERT INTO KORVA_FIN.CLIENTE VALUES (2, 'Mercado Sul'); "
            "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (10, 'Ana', 'VENDEDOR', 'E'); "
            "INSERT INTO KORVA_RH.FUNCIONARIO VALUES (11, 'Bruno', 'OUTRO', 'I'); "
            "INSERT INTO KORVA_VEN.ROMANEIO VALUES (100, 10, 'ABC1234', NULL, "
            "  TO_DATE('10/03/2024 08:30:00', 'DD/MM/YYYY HH24:MI:SS')); "
            "INSERT INTO KORVA_VEN.ROMANEIO VALUES (101, 99, 'XYZ9876', 'C-7', "
            "  TO_DATE('11/03/2024', 'DD/MM/YYYY')); "
            "INSERT INTO KORVA_VEN.ROMANEIO VALUES (102, 11, NULL, NULL, NULL); "
            "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
            "  DATA_EMISSAO, OBSERVACAO) VALUES (1, 100, 1, TO_DATE('09/03/2024','DD/MM/YYYY'), "
            "  '  urgente'); "
            "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
            "  DATA_EMISSAO, OBSERVACAO) VALUES (2, 101, 2, TO_DATE('10/03/2024','DD/MM/YYYY'), "
            "''); "
            "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
            "  DATA_EMISSAO) VALUES (3, NULL, 1, TO_DATE('11/03/2024 23:59:59','DD/MM/YYYY "
            "HH24:MI:SS')); "
            "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, "
            "  DATA_EMISSAO) VALUES (4, 555, 3, TO_DATE('12/03/2024','DD/MM/YYYY')); "
            "END;"),
    };
}

} // namespace korva::db::oracle::test
