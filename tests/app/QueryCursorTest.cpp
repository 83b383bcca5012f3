// The report engine reads an open query through QueryCursor.
#include "app/QueryCursor.h"

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

#include <QDateTime>

#include <functional>
#include <vector>

namespace korva::app {
namespace {

using db::Database;
using db::Query;

// Provides an order table with two rows, one with a null date and one with a date and time, so
// both kinds of value pass through the cursor.
class QueryCursorTest : public db::test::DbFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it provides the owner session used below.
        DbFixture::SetUp();
        m_owner->execute(
            QStringLiteral("CREATE TABLE KORVA_VEN.PEDIDO (ID INTEGER, EMISSAO DATE)"));
        m_owner->execute(
            QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (ID, EMISSAO) VALUES (1, NULL)"));
        m_owner->execute(
            QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (ID, EMISSAO) VALUES (2, :D)"),
            {{QStringLiteral("D"), QDateTime(QDate(2024, 3, 1), QTime(8, 30))}});
        m_owner->commit();
        m_database = std::make_unique<Database>(QStringLiteral("Data_Base"));
        // The queries in these tests name no database or session; they work on the owner's session
        // through this handle.
        m_database->adoptHandle(m_owner->handle());
    }

    std::unique_ptr<Database> m_database;
};

TEST_F(QueryCursorTest, ReportCursorReadsTheQuery)
{
    Query query;
    // The quoted alias keeps its mixed case, yet the lookups below find it as "DATA", and ID as
    // "id": field names match without regard to case.
    query.setSql(
        {QStringLiteral("SELECT ID, EMISSAO AS \"Data\" FROM KORVA_VEN.PEDIDO ORDER BY ID")});
    query.open();
    QueryCursor cursor(query);
    const int id = cursor.fieldIndex(QStringLiteral("id"));
    const int date = cursor.fieldIndex(QStringLiteral("DATA"));
    EXPECT_EQ(cursor.fieldIndex(QStringLiteral("NADA")), -1);
    EXPECT_FALSE(cursor.isDateTimeField(id));
    EXPECT_TRUE(cursor.isDateTimeField(date));
    QList<QVariant> dates;
    for (cursor.first(); !cursor.eof(); cursor.next())
        dates.append(cursor.value(date));
    ASSERT_EQ(dates.size(), 2);
    // A database null arrives as an invalid QVariant, not as a date with some default value.
    EXPECT_FALSE(dates.at(0).isValid());
    EXPECT_EQ(dates.at(1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    // A column index out of range gives an invalid value instead of an error.
    EXPECT_FALSE(cursor.value(99).isValid());
}

TEST_F(QueryCursorTest, ForwardOnlyQueryReadsEveryRowOnceAndRereadsFromTheStart)
{
    Query query;
    query.setSql({QStringLiteral("SELECT ID FROM KORVA_VEN.PEDIDO ORDER BY ID")});
    query.setForwardOnly(true);
    query.open();
    QueryCursor cursor(query);
    const int id = cursor.fieldIndex(QStringLiteral("ID"));
    // Each call begins with first(), which on a forward-only query that has moved on must run the
    // statement again.
    const auto readAll = [&] {
        QList<qint64> ids;
        for (cursor.first(); !cursor.eof(); cursor.next())
            ids.append(cursor.value(id).toLongLong());
        return ids;
    };
    EXPECT_EQ(readAll(), QList<qint64>({1, 2}));
    // The first row is gone from a forward-only cache: a second pass runs the statement again.
    EXPECT_FALSE(query.value(0, 0).isValid());
    // The last row is still held after the end was reached; only the rows before it were let go.
    EXPECT_EQ(query.value(1, 0).toLongLong(), 2);
    EXPECT_EQ(readAll(), QList<qint64>({1, 2}));

    // Moving backwards is refused rather than answered from rows no longer held.
    for (const auto &move : std::vector<std::function<void()>>{
             [&] { query.prior(); }, [&] { query.last(); }, [&] { query.recordCount(); },
             [&] { query.setRecNo(0); }}) {
        EXPECT_THROW(move(), db::DbError);
    }
    // The refused moves left the position alone, so the cursor still reads the last row.
    EXPECT_EQ(cursor.value(id).toLongLong(), 2);
}

TEST_F(QueryCursorTest, ForwardOnlyQueryKeepsItsRowsWhenTheSessionMustFinishIt)
{
    Query query;
    query.setSql({QStringLiteral("SELECT ID FROM KORVA_VEN.PEDIDO ORDER BY ID")});
    query.setForwardOnly(true);
    query.open();
    // A write on the same session makes every open result read to its end first.
    Query insert;
    insert.setSql({QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (ID) VALUES (3)")});
    // Makes the session read the open query to its end, so its rows must be kept until next() has
    // passed them, although it is forward-only.
    insert.execSql();
    QList<qint64> ids;
    for (; !query.eof(); query.next())
        ids.append(query.field(0).value().toLongLong());
    // Row 3 is missing because the query was opened before the insert; rows 1 and 2 must both
    // survive.
    EXPECT_EQ(ids, QList<qint64>({1, 2}));
}

} // namespace
} // namespace korva::app
