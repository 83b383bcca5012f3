// Field types of result columns: dates are recognised through expressions,
// views and derived tables, and a column keeps one type for the whole result.

#include "db/Database.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

namespace korva::db::test {
namespace {

// An expression put into the SELECT list of the shared statement, with the type its column must
// have. It may use the aliases PED, V and SUB of that statement.
struct ColumnCase
{
    const char *expression;
    FieldType expected;
};

// The two rows are chosen to mislead a type guessed from values: row 1 has NULL for OBS and
// EMISSAO and the whole number 10 in VALOR, while row 2 has text, a date with time and 2.5.
class ColumnTypeTest : public QueryFixture, public ::testing::WithParamInterface<ColumnCase>
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        m_owner->execute(QStringLiteral(
            "CREATE TABLE KORVA_VEN.PEDIDO (ID INTEGER, VALOR NUMBER(12,2), OBS VARCHAR2(20),"
            " EMISSAO DATE)"));
        // One view column only renames a date and the other computes one, so recognition has to
        // work through both a plain column and an expression.
        m_owner->execute(QStringLiteral("CREATE VIEW KORVA_VEN.V_PEDIDO AS SELECT ID,"
                                        " EMISSAO AS DATA_PEDIDO, NVL(EMISSAO, SYSDATE) AS"
                                        " DATA_CALCULADA FROM KORVA_VEN.PEDIDO"));
        m_owner->execute(QStringLiteral(
            "INSERT INTO KORVA_VEN.PEDIDO (ID, VALOR, OBS, EMISSAO) VALUES (1, 10, NULL, NULL)"));
        m_owner->execute(
            QStringLiteral(
                "INSERT INTO KORVA_VEN.PEDIDO (ID, VALOR, OBS, EMISSAO) VALUES (2, 2.5, 'x', :D)"),
            {{QStringLiteral("D"), QDateTime(QDate(2024, 3, 1), QTime(8, 30))}});
        m_owner->commit();
        openDatabase();
    }
};

// Puts each expression over a table, a view and a derived table that itself reads the view. The
// joins on ID give one row per order, two in all, with the row of NULLs first because of the ORDER
// BY.
TEST_P(ColumnTypeTest, TypeOfTheColumnIsStableOverTheRows)
{
    Query query;
    query.setSql(
        {QStringLiteral("SELECT %1 AS C").arg(QLatin1String(GetParam().expression)),
         QStringLiteral("FROM KORVA_VEN.PEDIDO PED, KORVA_VEN.V_PEDIDO V,"),
         QStringLiteral(" (SELECT PEDIDO.ID, EMISSAO AS DT, TRUNC(EMISSAO) DIA, V2.DATA_CALCULADA"),
         QStringLiteral(
             "  FROM KORVA_VEN.PEDIDO, KORVA_VEN.V_PEDIDO V2 WHERE V2.ID = PEDIDO.ID) SUB"),
         QStringLiteral("WHERE V.ID = PED.ID AND SUB.ID = PED.ID ORDER BY PED.ID")});
    query.open();
    // On row 1 PED.EMISSAO is NULL, so DateTime can come only from the declaration, not from the
    // value.
    EXPECT_EQ(query.field(0).dataType(), GetParam().expected);
    query.next();
    EXPECT_EQ(query.field(0).dataType(), GetParam().expected);
    // Values are checked on row 2, where every date expression of the list has one; on row 1 some
    // are NULL.
    if (GetParam().expected == FieldType::DateTime) {
        EXPECT_EQ(query.field(0).value().typeId(), QMetaType::QDateTime);
        EXPECT_TRUE(query.field(0).asDateTime().isValid());
    }
}

// The cases cover dates reached by name, through functions, CASE, subqueries and window functions,
// followed by near misses. A date plus 1 is still a date, but the difference of two dates is a
// number of days, and TO_CHAR gives text. PED.VALOR must be Float even on row 1, where it holds
// 10.
INSTANTIATE_TEST_SUITE_P(
    Expressions, ColumnTypeTest,
    ::testing::Values(
        ColumnCase{"PED.EMISSAO", FieldType::DateTime},
        ColumnCase{"V.DATA_PEDIDO", FieldType::DateTime}, ColumnCase{"SUB.DT", FieldType::DateTime},
        ColumnCase{"SYSDATE", FieldType::DateTime},
        ColumnCase{"TO_DATE('01/02/2024', 'DD/MM/YYYY')", FieldType::DateTime},
        ColumnCase{"TRUNC(NVL(PED.EMISSAO, SYSDATE))", FieldType::DateTime},
        ColumnCase{"NVL(V.DATA_PEDIDO, SYSDATE)", FieldType::DateTime},
        ColumnCase{"DECODE(PED.ID, 1, SYSDATE, SUB.DT)", FieldType::DateTime},
        ColumnCase{"CASE WHEN PED.ID = 1 THEN NULL ELSE PED.EMISSAO END", FieldType::DateTime},
        ColumnCase{"(SELECT MAX(P2.EMISSAO) FROM KORVA_VEN.PEDIDO P2)", FieldType::DateTime},
        ColumnCase{"MIN(PED.EMISSAO) OVER ()", FieldType::DateTime},
        ColumnCase{"MAX(SUB.DT) OVER (PARTITION BY PED.ID)", FieldType::DateTime},
        ColumnCase{"SYSDATE + 1", FieldType::DateTime},
        ColumnCase{"SYSDATE - SYSDATE", FieldType::Float},
        ColumnCase{"TO_CHAR(SYSDATE, 'DD/MM/YYYY')", FieldType::String},
        ColumnCase{"PED.VALOR", FieldType::Float}, ColumnCase{"PED.ID", FieldType::Integer},
        ColumnCase{"PED.VALOR * 2", FieldType::Float},
        ColumnCase{"NVL(PED.OBS, '-')", FieldType::String}));

// TEST_F on the parameterised fixture: it runs once, not per case, and must not call GetParam.
// Aggregates skip the NULL date of row 1, so MAX and MIN both come from row 2, whereas COUNT(*)
// counts both rows.
TEST_F(ColumnTypeTest, AggregatesOverDateColumnsAreDates)
{

    Query query;
    query.setSql({QStringLiteral("SELECT MAX(EMISSAO) ULTIMA, MIN(EMISSAO) PRIMEIRA, COUNT(*) N"),
                  QStringLiteral("FROM KORVA_VEN.PEDIDO")});
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("ULTIMA")).dataType(), FieldType::DateTime);
    EXPECT_EQ(query.fieldByName(QStringLiteral("ULTIMA")).asDateTime(),
              QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    EXPECT_EQ(query.fieldByName(QStringLiteral("PRIMEIRA")).dataType(), FieldType::DateTime);
    EXPECT_EQ(query.fieldByName(QStringLiteral("N")).asInteger(), 2);
}

// A lookup window wraps its caller's statement as SELECT * FROM (...): the
// columns keep the names as written and the types of the inner statement.
TEST_F(ColumnTypeTest, StarOverADerivedTableKeepsTheInnerNamesAndTypes)
{
    Query query;
    // The wrapped text also contains a comment and an outer WHERE on a quoted, accented alias,
    // which must still find the inner column. UPPER turns the number into text, and "%" then
    // matches both rows.
    query.setSql({QStringLiteral("SELECT * FROM ("),
                  QStringLiteral("SELECT ID \"Número\", TRUNC(EMISSAO) \"Data\", OBS"
                                 " FROM KORVA_VEN.PEDIDO ORDER BY ID DESC"),
                  QStringLiteral(")"), QStringLiteral("/* Clausula WHERE */"),
                  QStringLiteral("WHERE UPPER(\"Número\") LIKE :V")});
    query.param(QStringLiteral("V")).setString(QStringLiteral("%"));
    query.open();
    ASSERT_EQ(query.fieldCount(), 3);
    EXPECT_EQ(query.field(0).name(), QStringLiteral("Número"));
    EXPECT_EQ(query.field(1).name(), QStringLiteral("Data"));
    EXPECT_EQ(query.field(2).name(), QStringLiteral("OBS"));
    EXPECT_EQ(query.field(1).dataType(), FieldType::DateTime);
    // The inner ORDER BY ID DESC puts row 2 first. TRUNC cuts its 08:30 to midnight, and the
    // result is still a DateTime.
    EXPECT_EQ(query.field(1).asDateTime(), QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
}

} // namespace
} // namespace korva::db::test
