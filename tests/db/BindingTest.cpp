// Parameters, typed values and the client-side cache of a query.

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

#include <QSignalSpy>

namespace korva::db::test {
namespace {

// Starts each test with rows 1 to 5, named "item 1" to "item 5", whose PRECO, EMISSAO and FOTO
// stay NULL. The counts and IDs expected below depend on exactly these rows.
class QueryTest : public QueryFixture
{
protected:
    void SetUp() override
    {
        QueryFixture::SetUp();
        m_owner->execute(QStringLiteral(
            "CREATE TABLE KORVA_VEN.ITEM (ID INTEGER, NOME VARCHAR2(40), PRECO NUMBER(12,2),"
            " EMISSAO DATE, FOTO BLOB)"));
        for (int i = 1; i <= 5; ++i)
            m_owner->execute(
                QStringLiteral("INSERT INTO KORVA_VEN.ITEM (ID, NOME) VALUES (:ID, :NOME)"),
                {{QStringLiteral("ID"), i},
                 {QStringLiteral("NOME"), QStringLiteral("item %1").arg(i)}});
        // Committed before the database is opened for the queries, so that other sessions see the
        // rows; the grant is what lets BRUNO insert in a later test.
        m_owner->commit();
        grantToEveryone("SELECT, INSERT, UPDATE, DELETE", "KORVA_VEN.ITEM");
        openDatabase();
    }
};

// Three spellings collapse into one parameter, so a single assignment of 4 feeds all of them: 4 +
// 4 = 8 and 4 * 10 = 40. Field lookup ignores case as well, since "t" finds column T.
TEST_F(QueryTest, OneNameUsedSeveralTimesIsOneParameterWhateverItsCase)
{
    Query query;
    query.setSql({QStringLiteral("SELECT :valor + :VALOR AS S, :Valor * 10 AS T FROM DUAL")});
    ASSERT_EQ(query.paramCount(), 1);
    query.param(QStringLiteral("valor")).setInteger(4);
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("S")).asInteger(), 8);
    EXPECT_EQ(query.fieldByName(QStringLiteral("t")).asInteger(), 40);
    // The two lookups differ on an unknown name: findParam returns null, param throws.
    EXPECT_EQ(query.findParam(QStringLiteral("nada")), nullptr);
    EXPECT_THROW(query.param(QStringLiteral("nada")), DbError);
}

// A parameter may be named by a digit and is then addressed by that digit as text. The string "3"
// must still match the INTEGER column, so the comparison cannot be one of text against number.
TEST_F(QueryTest, NumberedParameterTakesText)
{
    Query query;
    query.setSql({QStringLiteral("SELECT NOME FROM KORVA_VEN.ITEM WHERE ID = :1")});
    ASSERT_EQ(query.paramNames(), QStringList({QStringLiteral("1")}));
    query.param(QStringLiteral("1")).setString(QStringLiteral("3"));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("item 3"));
}

// Each change of the text works out the parameter list again, carrying over values by name. DE is
// set once, before two changes, and must still be 4 at the last open.
TEST_F(QueryTest, ChangingTheTextKeepsValuesOfParametersThatSurvive)
{
    Query query;
    query.setSql(
        {QStringLiteral("SELECT ID FROM KORVA_VEN.ITEM"), QStringLiteral("WHERE ID >= :DE")});
    query.param(QStringLiteral("DE")).setInteger(4);
    query.addLine(QStringLiteral("AND ID <= :ATE"));
    query.param(QStringLiteral("ATE")).setInteger(4);
    EXPECT_EQ(query.paramNames(), QStringList({QStringLiteral("DE"), QStringLiteral("ATE")}));
    query.open();
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 4);
    // Lines count from 0, so 2 is the line added above. ATE disappears with it and the open result
    // is closed, as it no longer belongs to the text. With DE still 4, the rows are now 4 and 5.
    query.replaceLine(2, QStringLiteral("AND ID <= 5"));
    EXPECT_FALSE(query.isOpen());
    query.open();
    EXPECT_EQ(query.recordCount(), 2);
}

// Writes one full row and one mostly NULL row with the same statement, then reads both back. IDs
// from 10 up keep them apart from the rows of the fixture.
TEST_F(QueryTest, TypedValuesRoundTrip)
{
    const QDateTime withTime(QDate(2024, 2, 29), QTime(13, 45, 10));
    // The explicit length is needed because the fifth byte is zero: without it the array would
    // stop after four bytes, and the blob check would miss truncation at a zero.
    const QByteArray bytes("\x89PNG\0\x01\x02", 7);
    Query insert;
    insert.setSql({QStringLiteral("INSERT INTO KORVA_VEN.ITEM (ID, NOME, PRECO, EMISSAO, FOTO)"),
                   QStringLiteral("VALUES (:ID, :NOME, :PRECO, :EMISSAO, :FOTO)")});
    insert.param(QStringLiteral("ID")).setInteger(10);
    insert.param(QStringLiteral("NOME")).setString(QStringLiteral("Indústria Alimentícia"));
    insert.param(QStringLiteral("PRECO")).setFloat(1234.5);
    insert.param(QStringLiteral("EMISSAO")).setDateTime(withTime);
    insert.param(QStringLiteral("FOTO")).setValue(bytes);
    insert.execSql();
    EXPECT_EQ(insert.rowsAffected(), 1);
    // Parameters keep their values between executions, so everything that differs in the second
    // row has to be set again, the NULLs included.
    insert.param(QStringLiteral("ID")).setInteger(11);
    insert.param(QStringLiteral("EMISSAO")).setDate(QDate(1999, 12, 31));
    insert.param(QStringLiteral("NOME")).setNull();
    insert.param(QStringLiteral("PRECO")).setNull();
    insert.param(QStringLiteral("FOTO")).setNull();
    insert.execSql();

    Query query;
    query.setSql({QStringLiteral(
        "SELECT ID, NOME, PRECO, EMISSAO, FOTO FROM KORVA_VEN.ITEM WHERE ID >= 10 ORDER BY ID")});
    query.open();
    // These types are read on the first row, where every column holds a value; NULLs come only
    // with the next row.
    EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).dataType(), FieldType::Integer);
    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME")).dataType(), FieldType::String);
    EXPECT_EQ(query.fieldByName(QStringLiteral("PRECO")).dataType(), FieldType::Float);
    EXPECT_EQ(query.fieldByName(QStringLiteral("EMISSAO")).dataType(), FieldType::DateTime);
    EXPECT_EQ(query.fieldByName(QStringLiteral("FOTO")).dataType(), FieldType::Blob);

    EXPECT_EQ(query.fieldByName(QStringLiteral("NOME")).asString(),
              QStringLiteral("Indústria Alimentícia"));
    EXPECT_DOUBLE_EQ(query.fieldByName(QStringLiteral("PRECO")).asFloat(), 1234.5);
    // As text, a number takes a decimal comma and no padding to the two decimals of the column:
    // 1234,5 and not 1234,50.
    EXPECT_EQ(query.fieldByName(QStringLiteral("PRECO")).asString(), QStringLiteral("1234,5"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("EMISSAO")).asDateTime(), withTime);
    EXPECT_EQ(query.fieldByName(QStringLiteral("EMISSAO")).asString(),
              QStringLiteral("29/02/2024 13:45:10"));
    EXPECT_EQ(query.fieldByName(QStringLiteral("FOTO")).asBytes(), bytes);

    query.next();
    // A date without a time prints without one, whereas the first row showed 13:45:10.
    EXPECT_EQ(query.fieldByName(QStringLiteral("EMISSAO")).asString(),
              QStringLiteral("31/12/1999"));
    // A NULL field can be read through any accessor without an error: it gives an invalid variant,
    // empty text or 0.0. Only isNull or value tells it from a real zero.
    for (const char *name : {"NOME", "PRECO", "FOTO"}) {
        const Field &field = query.fieldByName(QLatin1String(name));
        EXPECT_TRUE(field.isNull()) << name;
        EXPECT_FALSE(field.value().isValid()) << name;
        EXPECT_EQ(field.asString(), QString()) << name;
        EXPECT_EQ(field.asFloat(), 0.0) << name;
    }
}

// Follows Oracle, where empty text is NULL: the condition holds and the one row of DUAL is
// counted. A single blank is an ordinary value and must not be trimmed into NULL, so the second
// count is 0.
TEST_F(QueryTest, EmptyStringBindsNull)
{
    Query query;
    query.setSql({QStringLiteral("SELECT COUNT(*) AS N FROM DUAL WHERE :TEXTO IS NULL")});
    query.param(QStringLiteral("TEXTO")).setString(QString(QLatin1String("")));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("N")).asInteger(), 1);
    // The result is closed first, so that the second open runs the statement with the new value.
    query.close();
    query.param(QStringLiteral("TEXTO")).setString(QStringLiteral(" "));
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("N")).asInteger(), 0);
}

// Fixes the cursor rules that loops over a query rely on: record numbers start at 0, and bof and
// eof are flags beside the current row, not positions outside the rows.
TEST_F(QueryTest, NavigationOverTheCache)
{
    Query query;
    query.setSql({QStringLiteral("SELECT ID FROM KORVA_VEN.ITEM ORDER BY ID")});
    query.open();
    EXPECT_TRUE(query.bof());
    EXPECT_FALSE(query.eof());
    EXPECT_EQ(query.recNo(), 0);
    QList<qint64> seen;
    while (!query.eof()) {
        seen.append(query.field(0).asInteger());
        query.next();
    }
    EXPECT_EQ(seen, QList<qint64>({1, 2, 3, 4, 5}));
    EXPECT_EQ(query.field(0).asInteger(), 5); // eof stays on the last row
    // After the loop the cursor is on row 5 with eof set, so one step back gives 4, not 5.
    query.prior();
    EXPECT_FALSE(query.eof());
    EXPECT_EQ(query.field(0).asInteger(), 4);
    query.first();
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(query.field(0).asInteger(), 1);
    query.prior();
    EXPECT_TRUE(query.bof());
    // last sets eof at once, unlike reaching row 5 with next, where one more next is needed. A
    // loop on !eof() started after last would therefore not run at all.
    query.last();
    EXPECT_TRUE(query.eof());
    EXPECT_EQ(query.field(0).asInteger(), 5);
    // Record 2 is the third row, hence ID 3.
    query.setRecNo(2);
    EXPECT_EQ(query.field(0).asInteger(), 3);
    EXPECT_EQ(query.recordCount(), 5);
    // value reads any cached row without moving the cursor. Rows run from 0 to 4, so row 5 gives
    // an invalid variant, not an error.
    EXPECT_EQ(query.value(4, 0).toLongLong(), 5);
    EXPECT_FALSE(query.value(5, 0).isValid());
}

// Inserting row 6 and deleting row 1 while the result is half read must change neither its rows
// nor its count; a result still following the table could give 6 or 4.
TEST_F(QueryTest, AHalfReadResultSurvivesWritesOfItsSessionAndOfOthers)
{
    Query reading;
    reading.setSql({QStringLiteral("SELECT ID FROM KORVA_VEN.ITEM ORDER BY ID")});
    reading.open(); // only the first row is fetched so far
    auto other = connect(QStringLiteral("BRUNO"));
    other->execute(QStringLiteral("INSERT INTO KORVA_VEN.ITEM (ID) VALUES (6)"));
    other->execute(QStringLiteral("COMMIT"));

    Query writing;
    writing.setSql({QStringLiteral("DELETE FROM KORVA_VEN.ITEM WHERE ID = :ID")});
    writing.param(QStringLiteral("ID")).setInteger(1);
    writing.execSql();
    EXPECT_EQ(writing.rowsAffected(), 1);
    m_owner->execute(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(reading.recordCount(), 5); // the rows as they were when it opened
    // The five original rows plus the committed row of BRUNO; after the rollback the deletion of
    // row 1 does not count.
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ITEM")).toInt(),
              6);
}

// With no rows both bof and eof are set and the record number is -1. Fields can still be read, as
// NULL, so callers need no check before reading, but edit throws because there is no row to
// change.
TEST_F(QueryTest, EmptyResult)
{
    Query query;
    query.setSql({QStringLiteral("SELECT ID FROM KORVA_VEN.ITEM WHERE ID < 0")});
    query.open();
    EXPECT_TRUE(query.isEmpty());
    EXPECT_TRUE(query.eof());
    EXPECT_TRUE(query.bof());
    EXPECT_EQ(query.recNo(), -1);
    EXPECT_EQ(query.recordCount(), 0);
    EXPECT_TRUE(query.field(0).isNull());
    EXPECT_THROW(query.edit(), DbError);
}

TEST_F(QueryTest, EditsStayInTheCacheUntilClose)
{
    Query query;
    query.setSql({QStringLiteral("SELECT 0 AS SEL, ID FROM KORVA_VEN.ITEM ORDER BY ID")});
    query.open();
    QSignalSpy edited(&query, &Query::rowEdited);
    // The reference is taken once and follows the cursor, so each read or write through it
    // concerns the row that is current at that moment.
    Field &sel = query.fieldByName(QStringLiteral("SEL"));
    // Values can be set only between edit and post or cancel.
    EXPECT_THROW(sel.setValue(1), DbError);

    // Record 1 is the row with ID 2, and record 3 below the one with ID 4.
    query.setRecNo(1);
    query.edit();
    sel.setValue(1);
    EXPECT_EQ(sel.asInteger(), 1);
    query.post();
    EXPECT_EQ(edited.count(), 1);

    query.setRecNo(3);
    query.edit();
    sel.setValue(1);
    // Cancel brings back the value from before edit, and the same row can then be edited again.
    query.cancel();
    EXPECT_EQ(sel.asInteger(), 0);

    query.edit();
    sel.setValue(1);
    query.next(); // moving posts the pending edit
    EXPECT_FALSE(query.isEditing());

    QList<qint64> marked;
    for (query.first(); !query.eof(); query.next()) {
        if (sel.asInteger() == 1)
            marked.append(query.fieldByName(QStringLiteral("ID")).asInteger());
    }
    EXPECT_EQ(marked, QList<qint64>({2, 4}));
    // Posting reaches only the cache; the table still has its five rows.
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.ITEM")).toInt(),
              5);

    // Opening again runs the statement anew, so SEL is the constant 0 in every row and the marks
    // are gone.
    query.close();
    query.open();
    for (query.first(); !query.eof(); query.next())
        EXPECT_EQ(query.fieldByName(QStringLiteral("SEL")).asInteger(), 0);
}

// Unquoted names and aliases turn into upper case, as in Oracle (nome gives NOME, total gives
// TOTAL), while quoted aliases keep their spelling. Lookup ignores case for both kinds.
TEST_F(QueryTest, ColumnNamesFollowTheStatement)
{
    Query query;
    query.setSql({QStringLiteral(
        "SELECT ID, nome, 1 AS \"Descrição_Agente\", 2 total, 3 \"Data\" FROM KORVA_VEN.ITEM")});
    query.open();
    QStringList names;
    for (int i = 0; i < query.fieldCount(); ++i)
        names.append(query.field(i).name());
    EXPECT_EQ(names, QStringList({QStringLiteral("ID"), QStringLiteral("NOME"),
                                  QStringLiteral("Descrição_Agente"), QStringLiteral("TOTAL"),
                                  QStringLiteral("Data")}));
    EXPECT_NE(query.findField(QStringLiteral("descrição_agente")), nullptr);
    EXPECT_THROW(query.fieldByName(QStringLiteral("X")), DbError);
}

// Callers recognise errors by the Oracle number at the start of the message, so the engine's own
// errors must arrive translated: 00942 for a missing table, 00904 for a missing column.
TEST_F(QueryTest, EngineErrorsCarryOracleNumbers)
{
    Query query;
    query.setSql({QStringLiteral("SELECT * FROM KORVA_VEN.NAO_EXISTE")});
    EXPECT_TRUE(errorOf([&] {
                    query.open();
                }).startsWith(QStringLiteral("ORA-00942: table or view does not exist")));
    query.setSql({QStringLiteral("SELECT COLUNA_X FROM KORVA_VEN.ITEM")});
    const QString message = errorOf([&] { query.open(); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("ORA-00904"))) << message.toStdString();
    // The column name must be in the message, but its case is left open.
    EXPECT_TRUE(message.contains(QStringLiteral("coluna_x"), Qt::CaseInsensitive))
        << message.toStdString();
    EXPECT_FALSE(query.isOpen());
}

// The text names the table as the engine stores it, with schema and table joined by two
// underscores, so it works only if passed through as it stands. Parameters are still found and
// bound, and their names still ignore case.
TEST_F(QueryTest, NativeStatementsRunUnrewritten)
{
    Query query;
    query.setNative(true);
    query.setSql({QStringLiteral("SELECT id FROM korva_ven__item WHERE id = :ID")});
    query.param(QStringLiteral("id")).setInteger(3);
    query.open();
    EXPECT_EQ(query.recordCount(), 1);
    EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 3);
}

} // namespace
} // namespace korva::db::test
