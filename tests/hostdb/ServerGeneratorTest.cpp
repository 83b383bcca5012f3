// The demo generator on the PostgreSQL server: through the same data layer as
// on a file, the same seed gives the same rows, and the demo users log in and
// read them as on the file.

#include "DemoDatabase.h"
#include "ServerDemo.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <gtest/gtest.h>

namespace korva::hostdb::test {
namespace {

// Every row of a table in a fixed order, one text line per row.
QStringList rowsOf(db::Session &session, const QString &table, int columns)
{
    static int databases = 0;
    const QString name = QStringLiteral("ServerGeneratorRows%1").arg(++databases);
    db::Database database(name);
    database.adoptHandle(session.handle());
    QStringList order;
    for (int i = 1; i <= columns; ++i)
        order << QString::number(i);
    QStringList rows;
    {
        db::Query query;
        query.setDatabaseName(name);
        query.setSqlText(QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                             .arg(table, order.join(QLatin1String(", "))));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values << query.field(i).asString();
            rows << values.join(QLatin1Char('|'));
        }
    }
    database.close();
    return rows;
}

TEST(ServerGenerator, TheSameSeedGivesTheFilesRows)
{
    ServerDatabase server(DemoDatabase::password());
    {
        auto owner = db::Session::createAsOwner(server.address());
        ASSERT_TRUE(owner->isServer());
        DemoCredentials credentials;
        credentials.setPassword(DemoDatabase::password());
        credentials.setRolePassword(DemoDatabase::rolePassword());
        DemoGenerator generator(*owner);
        generator.setBoxCount(DemoDatabase::kBoxes);
        generator.setSeed(DemoDatabase::kSeed);
        generator.setCredentials(credentials);
        korva::test::TestCluster::withRolesLocked([&] { generator.generate(); });
    }
    auto file = DemoDatabase::owner();
    auto onServer = db::Session::createAsOwner(server.address());
    const QStringList columnsOfTables =
        server
            .asOwner(QStringLiteral("SELECT table_schema || '.' || table_name || ' ' ||"
                                    " count(*) FROM information_schema.columns"
                                    " JOIN information_schema.tables USING"
                                    " (table_schema, table_name)"
                                    " WHERE table_schema LIKE 'korva%'"
                                    " AND table_schema <> 'korva_ora'"
                                    " AND table_type = 'BASE TABLE'"
                                    " AND table_name <> 'korva_session_row'"
                                    " GROUP BY table_schema, table_name ORDER BY 1"))
            .rows.split(QLatin1Char('\n'));
    ASSERT_GE(columnsOfTables.size(), 27);
    qsizetype rows = 0;
    for (const QString &line : columnsOfTables) {
        const QString table = line.section(QLatin1Char(' '), 0, 0).toUpper();
        const int columns = line.section(QLatin1Char(' '), 1).toInt();
        const QStringList expected = rowsOf(*file, table, columns);
        const QStringList actual = rowsOf(*onServer, table, columns);
        rows += actual.size();
        ASSERT_EQ(actual.size(), expected.size()) << table.toStdString();
        for (qsizetype i = 0; i < expected.size(); ++i)
            ASSERT_EQ(actual.at(i), expected.at(i)) << table.toStdString() << " row " << i;
    }
    EXPECT_GT(rows, 1000);

    // A demo user reads the report's rows through the layer as on the file.
    const QString question = QStringLiteral(
        "SELECT COUNT(*) FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO V WHERE V.CODIGO_EMPRESA = :E");
    auto fileUser = DemoDatabase::connect(QStringLiteral("REGIONAL"));
    // On the server the business rows are seen only with the role enabled by its password.
    auto serverUser = DemoDatabase::login(server.address(), QStringLiteral("REGIONAL"));
    EXPECT_EQ(serverUser->queryValue(question, {{QStringLiteral("E"), 1.0}}).toInt(),
              fileUser->queryValue(question, {{QStringLiteral("E"), 1.0}}).toInt());
}

} // namespace
} // namespace korva::hostdb::test
