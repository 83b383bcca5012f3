/*
 * Evaluates single Oracle expressions on SQLite and compares the text shown with Oracle's. The
 * tables below pair an expression with its expected text and feed one parameterized test, which
 * wraps the expression in SELECT ... FROM DUAL. Expressions that must fail are run in a loop and
 * matched by error number. SYSDATE has a test of its own, since its answer depends on the clock.
 * No fixture tables are loaded, because the queries read only DUAL.
 */
#include "DialectFixture.h"

#include "db/DbError.h"

#include <QDate>
#include <gtest/gtest.h>

namespace korva::db::oracle::test {
namespace {

// An Oracle expression and the text Oracle shows for it ("NULL" for null).
struct FunctionCase
{
    const char *expression;
    const char *expected;
};

// GoogleTest finds this by argument lookup and prints the expression in failure messages instead
// of the struct's raw bytes.
void PrintTo(const FunctionCase &c, std::ostream *os)
{
    *os << c.expression;
}

// A mask without FM or a sign element reserves one place for the sign, so 42 in '0000' gives five
// characters, " 0042". A number too wide for its mask fills the whole width with #: 123 in '99'
// gives three. FM drops the padding and the trailing zeros of 9 places, so 1.5 in 'FM99.99' is
// "1.5". 2.675 must round to 2.68 although the nearest double lies just below it.
const FunctionCase numberFormats[] = {
    {"TO_CHAR(42, '0000')", " 0042"},
    {"TO_CHAR(5, '09')", " 05"},
    {"TO_CHAR(12, '09')", " 12"},
    {"TO_CHAR(42, '999999')", "     42"},
    {"TO_CHAR(7, '9')", " 7"},
    {"TO_CHAR(0, '9')", " 0"},
    {"TO_CHAR(0, '0')", " 0"},
    {"TO_CHAR(0, '9999')", "    0"},
    {"TO_CHAR(-42, '0000')", "-0042"},
    {"TO_CHAR(-42, '9999')", "  -42"},
    {"TO_CHAR(123, '99')", "###"},
    {"TO_CHAR(12345, '0000')", "#####"},
    {"TO_CHAR(1.5, '99.99')", "  1.50"},
    {"TO_CHAR(0.5, '9.99')", "  .50"},
    {"TO_CHAR(0.5, '0.99')", " 0.50"},
    {"TO_CHAR(2.675, '9.99')", " 2.68"},
    {"TO_CHAR(1234.5, '9,999.99')", " 1,234.50"},
    {"TO_CHAR(42, '9,999')", "    42"},
    {"TO_CHAR(42, 'FM0000')", "0042"},
    {"TO_CHAR(1.5, 'FM99.99')", "1.5"},
    {"TRIM(TO_CHAR(42, '0000'))", "0042"},
    {"TO_CHAR(-42, '9999MI')", "  42-"},
    {"TO_CHAR(42, 'S0000')", "+0042"},
    {"TO_CHAR(1234.5, 'FM9G999D00')", "1,234.50"},
    {"TO_CHAR(1234)", "1234"},
    {"TO_CHAR(0.5)", ".5"},
    {"TO_CHAR(-0.25)", "-.25"},
    {"TO_CHAR(NULL, '0000')", "NULL"},
    {"TO_CHAR(1e308, '9.99')", "#####"},
};

// Dates are day numbers with the time as a fraction: 02/01/1900 is 3, so day 1 is 31/12/1899.
// Adding 0.99999 of a day is 86399.136 seconds, shown as 23:59:59. ADD_MONTHS clamps 31/01 to
// 29/02, and takes the last day of a month to the last day of the next, so 29/02 becomes 31/03.
// LAST_DAY keeps the time of day.
const FunctionCase dateFunctions[] = {
    {"TO_CHAR(TO_DATE('31/12/2023 23:59:58', 'DD/MM/YYYY HH24:MI:SS'), "
     "'DD/MM/YYYY HH24:MI:SS')",
     "31/12/2023 23:59:58"},
    {"TO_CHAR(TO_DATE('05/01/2024', 'DD/MM/YYYY'), 'DDMMYY')", "050124"},
    {"TO_CHAR(TO_DATE('05/01/2024 07:08:09', 'DD/MM/YYYY HH24:MI:SS'), 'HH24:MI:SS')", "07:08:09"},
    {"TO_CHAR(TO_DATE('29/02/2024', 'DD/MM/YYYY') + 1, 'DD/MM/YYYY')", "01/03/2024"},
    {"TO_CHAR(TO_DATE('10/03/2024', 'DD/MM/YYYY') + 0.99999, 'DD/MM/YYYY HH24:MI:SS')",
     "10/03/2024 23:59:59"},
    {"TO_DATE('02/01/1900', 'DD/MM/YYYY')", "3"},
    {"TO_DATE('10/03/2024', 'DD/MM/YYYY') - TO_DATE('01/03/2024', 'DD/MM/YYYY')", "9"},
    {"TO_CHAR(TRUNC(TO_DATE('10/03/2024 18:00', 'DD/MM/YYYY HH24:MI')), 'DD/MM/YYYY HH24:MI')",
     "10/03/2024 00:00"},
    {"TO_CHAR(TRUNC(TO_DATE('10/03/2024', 'DD/MM/YYYY'), 'MM'), 'DD/MM/YYYY')", "01/03/2024"},
    {"TO_CHAR(TO_DATE('15/08/24', 'DD/MM/RR'), 'YYYY')", "2024"},
    {"TO_DATE('', 'DD/MM/YYYY')", "NULL"},
    {"TO_CHAR(DATE '2024-03-10', 'DD/MM/YYYY HH24:MI')", "10/03/2024 00:00"},
    {"TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "29/02/2024"},
    {"TO_CHAR(ADD_MONTHS(TO_DATE('29/02/2024', 'DD/MM/YYYY'), 1), 'DD/MM/YYYY')", "31/03/2024"},
    {"TO_CHAR(ADD_MONTHS(TO_DATE('15/03/2024', 'DD/MM/YYYY'), -3), 'DD/MM/YYYY')", "15/12/2023"},
    {"TO_CHAR(LAST_DAY(TO_DATE('10/02/2023 10:00', 'DD/MM/YYYY HH24:MI')), "
     "'DD/MM/YYYY HH24:MI')",
     "28/02/2023 10:00"},
    {"TO_CHAR(TO_DATE(TO_DATE('10/03/2024 08:30', 'DD/MM/YYYY HH24:MI'), 'DD/MM/YYYY'), "
     "'HH24:MI')",
     "00:00"},
};

// An empty result is null, as in SUBSTR('abc', 5) or TRIM of blanks. Positions and lengths count
// characters, not UTF-8 bytes; position 0 acts as 1 and negative ones count from the end. LTRIM
// takes its second argument as a set, so 'yx' strips 'xyx' whole. The huge arguments, 1e12 and
// -1e300, check that they are limited before use as lengths or positions.
const FunctionCase textFunctions[] = {
    {"SUBSTR('abcdef', 0, 2)", "ab"},
    {"SUBSTR('abcdef', 2, 3)", "bcd"},
    {"SUBSTR('abcdef', -3)", "def"},
    {"SUBSTR('abcdef', -3, 2)", "de"},
    {"SUBSTR('abc', 5)", "NULL"},
    {"SUBSTR('abc', 1, 0)", "NULL"},
    {"SUBSTR('CX0001234567890123', (LENGTH('CX0001234567890123') - 2), 3)", "123"},
    {"SUBSTR(LTRIM('   obs'), 1, 100)", "obs"},
    {"SUBSTR('ação', 2, 2)", "çã"},
    {"SUBSTR('coração', -3)", "ção"},
    {"SUBSTR('açã', 2, 100)", "çã"},
    {"SUBSTR(12345, 2, 3)", "234"},
    {"LENGTH('日本')", "2"},
    {"LENGTH('')", "NULL"},
    {"LENGTH('ação')", "4"},
    {"LTRIM('xxabc', 'x')", "abc"},
    {"RTRIM('abc  ')", "abc"},
    {"TRIM('  a b  ')", "a b"},
    {"TRIM('   ')", "NULL"},
    {"TRIM('  ação  ')", "ação"},
    {"RTRIM('ção..', '.')", "ção"},
    {"LTRIM('ããb', 'ã')", "b"},
    {"LTRIM('xyx', 'yx')", "NULL"},
    {"LTRIM('abc', '')", "NULL"},
    {"UPPER('açougue')", "AÇOUGUE"},
    {"LOWER('ÁGUA')", "água"},
    {"INSTR('banana', 'an')", "2"},
    {"INSTR('banana', 'an', 1, 2)", "4"},
    {"INSTR('banana', 'an', -1)", "4"},
    {"INSTR('banana', 'x')", "0"},
    {"LPAD('7', 3, '0')", "007"},
    {"RPAD('ab', 5, '-')", "ab---"},
    {"LPAD('abcdef', 3)", "abc"},
    {"LENGTH(LPAD('x', 1e12, 'y'))", "32767"},
    {"SUBSTR('abc', -1e300)", "NULL"},
    {"NVL(NULL, 'x')", "x"},
    {"NVL2(NULL, 'a', 'b')", "b"},
    {"NVL2('', 'a', 'b')", "b"},
    {"DECODE(3, 1, 'um', 2, 'dois', 'outro')", "outro"},
    {"GREATEST(3, 7, 5)", "7"},
    {"LEAST('b', 'a', 'c')", "a"},
    {"GREATEST(1, NULL)", "NULL"},
    {"REPLACE('a-b-c', '-')", "abc"},
    {"REPLACE('a-b-c', '-', '/')", "a/b/c"},
    {"REPLACE('abc', NULL, 'x')", "abc"},
    {"CONCAT('a', NULL)", "a"},
    {"CONCAT(-120, 0)", "-1200"},
};

// Halves round away from zero and TRUNC cuts towards it. MOD takes the sign of the dividend: -7 is
// -2 * 3 - 1, giving -1. A zero divisor returns the dividend.
const FunctionCase numberFunctions[] = {
    {"ROUND(2.5)", "3"},           {"ROUND(-2.5)", "-3"},
    {"ROUND(2.675, 2)", "2.68"},   {"ROUND(1234.5678, -2)", "1200"},
    {"TRUNC(-2.7)", "-2"},         {"TRUNC(2.789, 2)", "2.78"},
    {"MOD(-7, 3)", "-1"},          {"MOD(5, 0)", "5"},
    {"ABS(-4.5)", "4.5"},          {"TO_NUMBER('  012 ')", "12"},
    {"TO_NUMBER('1.5') * 2", "3"},
};

// GoogleTest accepts only letters, digits and underscores in test names, so ROUND(2.5) becomes
// ROUND_2_5_. The cast is needed because isalnum is undefined for negative char values, which
// UTF-8 bytes can be.
std::string caseName(const char *expression)
{
    std::string name;
    for (const char *p = expression; *p && name.size() < 60; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

class FunctionTable : public ::testing::TestWithParam<FunctionCase>
{
protected:
    DialectDatabase db;
};

TEST_P(FunctionTable, ShowsOracleText)
{
    const FunctionCase &c = GetParam();
    const QString sql =
        QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) + QStringLiteral(" FROM DUAL");
    try {
        EXPECT_EQ(db.rows(sql), QList<QStringList>({{QString::fromUtf8(c.expected)}}))
            << qPrintable(rewritten(sql));
    } catch (const DbError &e) {
        FAIL() << qPrintable(e.message());
    }
}

// The index keeps names unique when two expressions reduce to the same text or share their first
// 60 characters.
auto nameOf = [](const auto &test) {
    return caseName(test.param.expression) + "_" + std::to_string(test.index);
};
INSTANTIATE_TEST_SUITE_P(NumberFormats, FunctionTable, ::testing::ValuesIn(numberFormats), nameOf);
INSTANTIATE_TEST_SUITE_P(Dates, FunctionTable, ::testing::ValuesIn(dateFunctions), nameOf);
INSTANTIATE_TEST_SUITE_P(Text, FunctionTable, ::testing::ValuesIn(textFunctions), nameOf);
INSTANTIATE_TEST_SUITE_P(Numbers, FunctionTable, ::testing::ValuesIn(numberFunctions), nameOf);

TEST(FunctionErrors, ConversionFailuresCarryOracleNumbers)
{
    DialectDatabase db;
    const struct
    {
        const char *expression;
        const char *message;
    } cases[] = {
        {"TO_NUMBER('12a')", "ORA-01722"},
        {"TO_DATE('32/01/2024', 'DD/MM/YYYY')", "ORA-01847"},
        {"TO_DATE('01/13/2024', 'DD/MM/YYYY')", "ORA-01843"},
        {"TO_DATE('ab/01/2024', 'DD/MM/YYYY')", "ORA-01858"},
        {"TO_DATE('01/01/2024 10', 'DD/MM/YYYY')", "ORA-01830"},
        {"TO_CHAR(1e12, 'DD/MM/YYYY')", "ORA-01841"},
    };
    // One database serves the whole loop, so a failed conversion must leave it usable for the next
    // case.
    for (const auto &c : cases) {
        try {
            db.rows(QStringLiteral("SELECT %1 FROM DUAL").arg(QLatin1String(c.expression)));
            // Reached only when rows() did not throw; it records the failure and lets the
            // remaining cases run.
            ADD_FAILURE() << "no error for " << c.expression;
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().startsWith(QLatin1String(c.message)))
                << c.expression << " -> " << qPrintable(e.message());
        }
    }
}

TEST(FunctionSysdate, IsTheLocalClockAsADayNumber)
{
    DialectDatabase db;
    const QString expected = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The subtraction shows "0" only if TRUNC(SYSDATE) is a number.
    EXPECT_EQ(db.rows(QStringLiteral("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY'), "
                                     "TRUNC(SYSDATE) - TRUNC(SYSDATE) FROM DUAL")),
              QList<QStringList>({{expected, "0"}}));
}

} // namespace
} // namespace korva::db::oracle::test
