// The report engine reads an open query through QueryCursor.
#include "app/QueryCursor.h"

#include "db/Database.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

#include <QDateTime>

namespace korva::app {
namespace {

using db::Database;
using db::Query;

class QueryCursorTest : public db::test::DbFixture
{
protected:
    void SetUp() override
    {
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
        m_database->adoptHandle(m_owner->handle());
    }

    std::unique_ptr<Database> m_database;
};

TEST_F(QueryCursorTest, ReportCursorReadsTheQuery)
{
    Query query;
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
    EXPECT_FALSE(dates.at(0).isValid());
    EXPECT_EQ(dates.at(1).toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(8, 30)));
    EXPECT_FALSE(cursor.value(99).isValid());
}

} // namespace
} // namespace korva::app
