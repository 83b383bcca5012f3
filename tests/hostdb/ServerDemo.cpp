/*
 * Builds a server database with the same rows as the demo file and hands out that one instance.
 * database() installs the dialect and schema, then roles and users, then the data: it asks the
 * server for its columns, has copyOf() read those same columns from the file as INSERT statements,
 * and runs them all in one build. The server's catalogue thus decides what is copied, and the file
 * has to offer every column named there.
 */
#include "ServerDemo.h"

#include "DemoDatabase.h"
#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "hostdb/DemoGenerator.h"
#include "hostdb/ServerSchema.h"

#include <QDateTime>
#include <memory>
#include <stdexcept>

namespace korva::hostdb::test {

namespace {

// A value of the file as a literal of the server's SQL.
QString literal(const QVariant &value)
{
    // Tested before the type, since a null QVariant can still carry one: a null date would
    // otherwise come out as TIMESTAMP ''.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        // The format stops at whole seconds; milliseconds in the value are not carried over.
        return QStringLiteral("TIMESTAMP '%1'")
            .arg(value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QByteArray:
        // Bytes go over in hex: 0x01 0xFF becomes '\x01ff'::bytea.
        return QStringLiteral("'\\x%1'::bytea")
            .arg(QString::fromLatin1(value.toByteArray().toHex()));
    case QMetaType::Double:
        // The shortest text that reads back as the same double, so 0.1 stays 0.1 and the copy
        // compares equal.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    default:
        // Text and every type not listed above; quotes are doubled, so D'Oeste becomes 'D''Oeste'.
        return QLatin1Char('\'') +
               value.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    }
}

// INSERT statements for every row of a file's table, for the server's columns.
QStringList copyOf(const QString &table, const QStringList &columns)
{
    static int databases = 0;
    const QString name = QStringLiteral("ServerDemoCopy%1").arg(++databases);
    auto owner = DemoDatabase::owner();
    db::Database database(name);
    database.adoptHandle(owner->handle());
    QStringList statements;
    {
        // Kept in its own block so that the query is gone before database.close().
        db::Query query;
        query.setDatabaseName(name);
        query.setSqlText(QStringLiteral("SELECT %1 FROM %2")
                             .arg(columns.join(QLatin1String(", ")).toUpper(), table.toUpper()));
        query.open();
        for (query.first(); !query.eof(); query.next()) {
            QStringList values;
            for (int i = 0; i < query.fieldCount(); ++i)
                values << literal(query.field(i).value());
            // The three-argument arg() fills all placeholders in one pass, so a %1 inside a row's
            // text stays as it is.
            statements << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(table, columns.join(QLatin1String(", ")),
                                   values.join(QLatin1String(", ")));
        }
    }
    database.close();
    return statements;
}

QStringList split(const QString &rows)
{
    // Splitting an empty string would give one empty entry instead of no entries.
    return rows.isEmpty() ? QStringList() : rows.split(QLatin1Char('\n'));
}

} // namespace

QStringList ServerDemo::tables()
{
    return tablesOf(database());
}

QStringList ServerDemo::tablesOf(const ServerDatabase &server)
{
    return split(server
                     .asOwner(QStringLiteral(
                         "SELECT table_schema || '.' || table_name FROM information_schema.tables"
                         " WHERE table_schema LIKE 'korva%' AND table_schema <> 'korva_ora'"
                         " AND table_type = 'BASE TABLE'"
                         " AND table_name <> 'korva_session_row' ORDER BY 1"))
                     .rows);
}

ServerDatabase &ServerDemo::database()
{
    static ServerDatabase server(DemoDatabase::password());
    // A static's initialiser runs on the first call only; if a step throws, the next call starts
    // it again on the same server object.
    static const bool built = [] {
        // The routines keep session values through the data layer's helpers.
        db::Session::createAsOwner(server.address())->installServerDialect();
        server.build(serverSchemaStatements());
        // PostgreSQL roles belong to the whole cluster, not to one database, hence the lock while
        // they are created.
        korva::test::TestCluster::withRolesLocked([] {
            QStringList roles = serverUserRoleStatements(DemoDatabase::rolePassword());
            for (const QString &user : DemoGenerator::userNames())
                roles << serverUserStatements(user, DemoDatabase::password());
            roles << serverRoleGuardStatements(DemoDatabase::rolePassword())
                  << serverRowRuleStatements();
            server.build(roles);
        });
        // Users see business rows once they enabled the role, as the
        // programs do at login.
        server.setRolePassword(DemoDatabase::rolePassword());
        // The message patterns are the server's own (its script); every
        // other table gets the file's rows.
        QStringList rows;
        const QStringList columnsOfTables =
            split(server
                      .asOwner(QStringLiteral(
                          "SELECT table_schema || '.' || table_name || ' ' ||"
                          " string_agg(column_name, ',' ORDER BY ordinal_position)"
                          " FROM information_schema.columns WHERE table_schema LIKE 'korva%'"
                          " AND table_schema <> 'korva_ora'"
                          " GROUP BY table_schema, table_name"))
                      .rows);
        // Not tables(): that calls database(), which would re-enter the initialisation still
        // running here.
        const QStringList tables = tablesOf(server);
        for (const QString &line : columnsOfTables) {
            // A line reads like "korva_ven.pedido a,b,c": the table up to the first space, then
            // its columns.
            const QString table = line.section(QLatin1Char(' '), 0, 0);
            // information_schema.columns lists views too; they are missing from tables and so are
            // skipped here.
            if (!tables.contains(table) || table == QLatin1String("korva.erro_mensagem"))
                continue;
            rows << copyOf(table, line.section(QLatin1Char(' '), 1).split(QLatin1Char(',')));
        }
        // Statistics, as a server gathers them on its own after the load.
        rows << QStringLiteral("ANALYZE");
        server.build(rows);
        return true;
    }();
    Q_UNUSED(built);
    return server;
}

} // namespace korva::hostdb::test
