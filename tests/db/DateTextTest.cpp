// A date used as text reads in the session's date format, DD/MM/YYYY, as
// Oracle converts it implicitly: in LIKE, in ||, as the text argument of
// UPPER, LOWER, SUBSTR, INSTR, LENGTH, TO_CHAR without a format and TO_DATE;
// a text literal or text parameter compared with a date reads as a date in
// that format. A date compared with a date stays a date comparison, and a
// NULL date stays NULL. The same holds in the conditions and assignments
// of UPDATE and DELETE.

#include "db/Database.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

#include <QDateTime>

namespace korva::db::test {
namespace {

// Checks how dates behave as text by running statements over four fixed rows and comparing the IDs
// that come back. Each case holds one SELECT, an optional parameter and the expected IDs in result
// order; one parameterized test body runs them all. DateTextTest loads the rows through m_owner
// and then opens the component the queries run on. The plain tests at the end use the same rows
// for selected values, for UPDATE and DELETE, and for a text that is no date.
struct DateTextCase
{
    const char *name;
    const char *sql; // selects ID, may use the parameter :P
    QVariant p;      // invalid: no parameter
    QStringList ids;
};

// googletest finds this function by the argument's type, so it must stay in the namespace of
// DateTextCase. Failure messages then show the case's name instead of its raw bytes.
void PrintTo(const DateTextCase &c, std::ostream *os)
{
    *os << c.name;
}

// Serves both TEST_P and TEST_F. The TEST_F tests carry no parameter, so SetUp must not call
// GetParam().
class DateTextTest : public QueryFixture, public ::testing::WithParamInterface<DateTextCase>
{
protected:
    void SetUp() override
    {
        // The base class creates m_owner, which every step below uses.
        QueryFixture::SetUp();
        m_owner->execute(QStringLiteral("CREATE TABLE KORVA_VEN.ROMANEIO (ID INTEGER, DATA DATE,"
                                        " ENTREGA DATE, PLACA VARCHAR2(8))"));
        // DIA is a computed date column, so the view case checks that a date is still recognised
        // when it arrives through a view.
        m_owner->execute(QStringLiteral("CREATE VIEW KORVA_VEN.V_ROMANEIO AS SELECT ID,"
                                        " TRUNC(DATA) DIA FROM KORVA_VEN.ROMANEIO"));
        // Day comes before month, and the year is fixed: at(5, 11, 0, 0) is midnight of 5 November
        // 2026.
        const auto at = [](int d, int m, int h, int min) {
            return QDateTime(QDate(2026, m, d), QTime(h, min));
        };
        // Times of day that a text comparison would not see; the last row has no date.
        const QVariant rows[][2] = {{at(15, 3, 8, 30), at(15, 3, 10, 0)},
                                    {at(5, 11, 0, 0), at(5, 11, 0, 0)},
                                    {at(21, 11, 17, 0), QVariant()},
                                    {QVariant(), QVariant()}};
        // Incremented before use, so the rows get IDs 1 to 4 in the order listed above; the
        // expected lists refer to these numbers.
        int id = 0;
        for (const auto &[data, entrega] : rows)
            m_owner->execute(QStringLiteral("INSERT INTO KORVA_VEN.ROMANEIO (ID, DATA, ENTREGA,"
                                            " PLACA) VALUES (:ID, :DATA, :ENTREGA, 'ABC1234')"),
                             {{QStringLiteral("ID"), ++id},
                              {QStringLiteral("DATA"), data},
                              {QStringLiteral("ENTREGA"), entrega}});
        m_owner->commit();
        // The component adopts m_owner's handle, so queries and direct execute() calls share one
        // session.
        openDatabase();
    }
};

// Reads the first column of every row as text, so ID must be selected first. The query is left at
// its end; a caller that wants a field afterwards has to call first() again.
QStringList ids(Query &query)
{
    QStringList result;
    for (query.first(); !query.eof(); query.next())
        result << query.field(0).asString();
    return result;
}

TEST_P(DateTextTest, MatchesWhatTheDateReadsAs)
{
    const DateTextCase &c = GetParam();
    Query query;
    query.setSql({QString::fromUtf8(c.sql)});
    // Cases written with {} have an invalid QVariant and no :P in their SQL, so no parameter is
    // touched.
    if (c.p.isValid())
        query.param(QStringLiteral("P")).setValue(c.p);
    query.open();
    // The lists are compared in order, so a case that expects several rows needs an ORDER BY.
    EXPECT_EQ(ids(query), c.ids) << c.sql;
}

// Held as text so that the parameter arrives as text. It reads as midnight of 5 November, exactly
// the DATA of row 2, which >= therefore includes.
const QString novembro = QStringLiteral("05/11/2026");

// Times of day decide several results. BetweenTexts ends at midnight of 21 November, so row 3 at
// 17:00 falls outside and only row 2 remains. DateParameterStaysADate passes noon of 5 November,
// which leaves out row 2 at midnight. In DateWithDateStaysADateComparison row 1 has 08:30 before
// 10:00, while row 2 has equal times and fails the <. For SUBSTR and INSTR, "05/11/2026" has "11"
// at position 4 and "/2026" at position 6. Row 4 has a NULL date and matches only where the case
// handles NULL.
INSTANTIATE_TEST_SUITE_P(
    Statements, DateTextTest,
    ::testing::Values(
        DateTextCase{"LikeOnAColumn",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE DATA LIKE '15/03%'",
                     {},
                     {"1"}},
        DateTextCase{"NotLikeWithAParameter",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO R WHERE R.DATA NOT LIKE :P ORDER BY ID",
                     QStringLiteral("%/11/2026"),
                     {"1"}},
        DateTextCase{"TextLiteralEqualsADate",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE TRUNC(DATA) = '21/11/2026'",
                     {},
                     {"3"}},
        DateTextCase{"TextParameterComparedWithADate",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE DATA >= :P ORDER BY ID",
                     novembro,
                     {"2", "3"}},
        DateTextCase{"TextOnTheLeftIsMidnight",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE '15/03/2026' < DATA ORDER BY ID",
                     {},
                     {"1", "2", "3"}},
        DateTextCase{"BetweenTexts",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE DATA BETWEEN '01/11/2026' AND :P",
                     QStringLiteral("21/11/2026"),
                     {"2"}},
        DateTextCase{"DateParameterStaysADate",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE DATA >= :P ORDER BY ID",
                     QDateTime(QDate(2026, 11, 5), QTime(12, 0)),
                     {"3"}},
        DateTextCase{"DateWithDateStaysADateComparison",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO"
                     " WHERE TRUNC(DATA) = TRUNC(ENTREGA) AND DATA < ENTREGA",
                     {},
                     {"1"}},
        DateTextCase{"UpperOfTruncLikeTypedText",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO ROM"
                     " WHERE UPPER(TRUNC(ROM.DATA)) LIKE :P",
                     QStringLiteral("%05/11%"),
                     {"2"}},
        DateTextCase{"ThroughAView",
                     "SELECT ID FROM KORVA_VEN.V_ROMANEIO WHERE DIA LIKE '%/03/%'",
                     {},
                     {"1"}},
        DateTextCase{"TheLookupSearchOverADerivedTable",
                     "SELECT * FROM (\nSELECT ROM.ID \"Romaneio\", TRUNC(ROM.DATA) \"Data\""
                     " FROM KORVA_VEN.ROMANEIO ROM\n)\n/* Clausula WHERE */\n"
                     "WHERE UPPER(\"Data\") LIKE :P\n/* Clausula ORDER BY */\nORDER BY 1",
                     QStringLiteral("%/11/%"),
                     {"2", "3"}},
        DateTextCase{"OuterNameInASubquery",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO R WHERE EXISTS (SELECT 1 FROM DUAL"
                     " WHERE R.DATA LIKE '21/%')",
                     {},
                     {"3"}},
        DateTextCase{"SubstrInstrLengthLower",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE SUBSTR(DATA, 4, 2) = '11'"
                     " AND INSTR(DATA, '/2026') = 6 AND LENGTH(DATA) = 10"
                     " AND LOWER(DATA) LIKE '%2026' ORDER BY ID",
                     {},
                     {"2", "3"}},
        DateTextCase{"ConcatenationAndToCharWithoutFormat",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE PLACA || ' ' || DATA ="
                     " 'ABC1234 05/11/2026' OR TO_CHAR(DATA) = '15/03/2026' ORDER BY ID",
                     {},
                     {"1", "2"}},
        DateTextCase{"ToDateReadsTheDateAsText",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO"
                     " WHERE TO_DATE(DATA, 'DD/MM/YYYY HH24:MI:SS') = TRUNC(DATA) ORDER BY ID",
                     {},
                     {"1", "2", "3"}},
        DateTextCase{"NullDateIsNoText",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE NVL(UPPER(DATA), 'NENHUMA') ="
                     " 'NENHUMA' AND DATA || 'x' = 'x'",
                     {},
                     {"4"}},
        DateTextCase{"NumbersAndTextsAreLeftAlone",
                     "SELECT ID FROM KORVA_VEN.ROMANEIO WHERE PLACA LIKE 'ABC%' AND ID = :P",
                     QStringLiteral("2"),
                     {"2"}}),
    [](const ::testing::TestParamInfo<DateTextCase> &test) {
        // The name becomes part of the test's name, so it must be unique in the list and made of
        // letters, digits or underscores.
        return std::string(test.param.name);
    });

TEST_F(DateTextTest, SelectedAsTextItShowsTheSessionFormat)
{
    Query query;
    query.setSql({QStringLiteral("SELECT 'Carga de ' || DATA AS T, UPPER(DATA) U, DATA"
                                 " FROM KORVA_VEN.ROMANEIO WHERE ID = 1")});
    query.open();
    EXPECT_EQ(query.field(0).asString(), QStringLiteral("Carga de 15/03/2026"));
    EXPECT_EQ(query.field(1).asString(), QStringLiteral("15/03/2026"));
    // The bare column in the same row is still a date and keeps its 08:30, which the two text
    // columns do not show.
    EXPECT_EQ(query.field(2).asDateTime(), QDateTime(QDate(2026, 3, 15), QTime(8, 30)));
}

TEST_F(DateTextTest, UpdateAndDeleteReadTextAsDatesToo)
{
    // Only row 1 is changed: 15 March is before 1 November, rows 2 and 3 are later, and the NULL
    // date of row 4 matches no comparison.
    m_owner->execute(QStringLiteral("UPDATE KORVA_VEN.ROMANEIO R SET ENTREGA = '20/12/2026'"
                                    " WHERE R.DATA < '01/11/2026'"));
    // Removes row 3, dated 21 November. Nothing is committed, but the query below runs on the same
    // session and sees both changes.
    m_owner->execute(QStringLiteral("DELETE FROM KORVA_VEN.ROMANEIO WHERE DATA LIKE '21/%'"));
    Query query;
    query.setSql({QStringLiteral("SELECT ID, ENTREGA FROM KORVA_VEN.ROMANEIO ORDER BY ID")});
    query.open();
    EXPECT_EQ(ids(query), QStringList({"1", "2", "4"}));
    // ids() has moved past the last row, so the query goes back to row 1 before its ENTREGA is
    // read.
    query.first();
    EXPECT_EQ(query.field(1).asDateTime(), QDateTime(QDate(2026, 12, 20), QTime(0, 0)));
}

TEST_F(DateTextTest, TextThatIsNoDateFailsAsOracleWould)
{
    Query query;
    query.setSql({QStringLiteral("SELECT ID FROM KORVA_VEN.ROMANEIO WHERE DATA = :P")});
    query.param(QStringLiteral("P")).setValue(QStringLiteral("ontem"));
    // errorOf returns an empty string when nothing is thrown, so a statement that wrongly succeeds
    // fails the check below.
    const QString error = errorOf([&] { query.open(); });
    // Only the start of the code is compared, which accepts any error numbered ORA-018xx.
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-018"))) << error.toStdString();
}

} // namespace
} // namespace korva::db::test
