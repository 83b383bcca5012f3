/*
 * Sets up the schema, the role and the users along two paths, chosen by session.isServer(): a
 * server gets prepared statement lists run natively, any other session gets embedded scripts and
 * statements built here. The order is createSchema, createUserRole, createUser, since the role's
 * grants need the tables and each user is granted the role.
 */
#include "hostdb/Schema.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "db/SqlText.h"
#include "hostdb/Routines.h"
#include "hostdb/ServerSchema.h"
#include "hostdb/SqlScript.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <stdexcept>

namespace korva::hostdb {

namespace {

void runScript(db::Session &session, const QString &name)
{
    const QStringList statements = db::splitSqlScript(embeddedScript(name));
    for (const QString &statement : statements)
        session.execute(statement);
}

// Statements of the server's own SQL, run one by one, unrewritten, by the
// owner.
void runServerStatements(db::Session &session, const QStringList &statements)
{
    const QString name = QStringLiteral("korva_hostdb_server_schema");
    db::Database database(name);
    database.adoptHandle(session.handle());
    // The guard closes the database on a throw too. The query is declared after it and is
    // therefore destroyed first, before the close.
    const auto release = qScopeGuard([&database] { database.close(); });
    db::Query query;
    query.setDatabaseName(name);
    query.setNative(true);
    for (const QString &statement : statements) {
        query.setSqlText(statement);
        query.execSql();
    }
}

void requireValidPassword(const QString &password)
{
    if (!isValidPassword(password))
        throw std::invalid_argument(
            "a password must be 1 to 64 letters and digits, starting with a letter");
}

} // namespace

void createSchema(db::Session &session)
{
    // The server list already holds the routines, views and messages, so this path returns before
    // createRoutines.
    if (session.isServer()) {
        session.installServerDialect();
        runServerStatements(session, serverSchemaStatements());
        return;
    }
    // Tables come first, for the views, the message rows and the routines refer to them.
    runScript(session, QStringLiteral("schema.sql"));
    runScript(session, QStringLiteral("views.sql"));
    runScript(session, QStringLiteral("messages.sql"));
    createRoutines(session);
}

bool isValidPassword(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9]{0,63}$"));
    return pattern.match(text).hasMatch();
}

bool isValidUserName(const QString &text)
{
    // "KORVA_2" passes; "korva" and "2KORVA" do not.
    static const QRegularExpression pattern(QStringLiteral("^[A-Z][A-Z0-9_]{0,29}$"));
    return pattern.match(text).hasMatch();
}

void createUserRole(db::Session &session, const QString &password)
{
    // The server builders that take the password check it themselves. Each list is built only
    // after the one before it has run.
    if (session.isServer()) {
        runServerStatements(session, serverUserRoleStatements(password));
        runServerStatements(session, serverRoleGuardStatements(password));
        runServerStatements(session, serverRowRuleStatements());
        return;
    }
    // The password is spliced into the statement without quotes, so it is checked before the
    // statement is built.
    requireValidPassword(password);
    session.execute(
        QStringLiteral("CREATE ROLE %1 IDENTIFIED BY %2").arg(QLatin1String(kUserRole), password));
    runScript(session, QStringLiteral("grants.sql"));
}

void createUser(db::Session &session, const QString &user, const QString &password)
{
    // The name is checked here for both paths; the password is checked below for the second path
    // only, as serverUserStatements checks its own.
    if (!isValidUserName(user))
        throw std::invalid_argument("invalid database user name");
    if (session.isServer()) {
        runServerStatements(session, serverUserStatements(user, password));
        return;
    }
    requireValidPassword(password);
    session.execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY %2").arg(user, password));
    session.execute(QStringLiteral("GRANT %1 TO %2").arg(QLatin1String(kUserRole), user));
}

} // namespace korva::hostdb
