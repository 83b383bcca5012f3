/*
 * Gives a test its own database on either engine and hides the difference behind one address. The
 * constructor picks a file path or creates a server database, and owner(), connect() and
 * runOnServer() then work on m_address. Creating and dropping databases and roles goes through
 * short superuser connections to the cluster.
 */
#include "tests/db/EngineDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUrl>
#include <QUrlQuery>
#include <libpq-fe.h>
#include <stdexcept>

namespace korva::db::test {

namespace {

QString serverUri()
{
    const QString uri = qEnvironmentVariable("KORVA_PG_URI");
    if (uri.isEmpty())
        throw std::runtime_error("KORVA_PG_URI is not set: the server cases need a PostgreSQL"
                                 " cluster (run them through scripts/test.sh, or source"
                                 " scripts/pg.sh start first)");
    return uri;
}

// Runs commands as the cluster's superuser, in the database the URI names.
void superuser(const QString &uri, const QString &sql)
{
    const QByteArray address = uri.toUtf8();
    PGconn *conn = PQconnectdb(address.constData());
    // libpq requires PQfinish even after a failed connection, and the guard also covers the throws
    // below.
    const auto finish = qScopeGuard([conn] { PQfinish(conn); });
    if (PQstatus(conn) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") +
                                 PQerrorMessage(conn));
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // Copied before PQclear, which frees the result and its message.
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test cluster: " + error);
}

QString withDatabase(const QString &uri, const QString &database)
{
    QUrl url(uri);
    // Only the path changes: /postgres becomes /korva_test_7_0_42, while user, host and options
    // stay.
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

} // namespace

const char *engineName(TestEngine engine)
{
    return engine == TestEngine::File ? "File" : "Server";
}

EngineDatabase::EngineDatabase(TestEngine engine) : m_engine(engine)
{
    if (engine == TestEngine::File) {
        m_address = m_dir.filePath(QStringLiteral("test.db"));
        return;
    }
    const QString uri = serverUri();
    // The counter separates databases within a process, the process number separates parallel
    // runs, and the random part covers a number used again.
    static QAtomicInt counter;
    m_serverName = QStringLiteral("korva_test_%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(counter.fetchAndAddRelaxed(1))
                       .arg(QRandomGenerator::global()->bounded(1000000));
    superuser(uri, QStringLiteral("CREATE DATABASE %1").arg(m_serverName));
    m_address = withDatabase(uri, m_serverName);
}

EngineDatabase::~EngineDatabase()
{
    // Empty for a file, whose folder QTemporaryDir removes, and also when nothing was created on
    // the server.
    if (m_serverName.isEmpty())
        return;
    try {
        // FORCE ends sessions still connected, which would otherwise make the drop fail. An
        // exception must not leave a destructor.
        superuser(serverUri(),
                  QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverName));
    } catch (const std::exception &) {
        // The cluster is thrown away after the run anyway.
    }
}

std::unique_ptr<Session> EngineDatabase::owner()
{
    std::unique_ptr<Session> session = Session::createAsOwner(m_address);
    session->setFastPasswordHashing(true);
    if (m_engine == TestEngine::Server && !m_dialectInstalled) {
        session->installServerDialect();
        // Set only after the installation returns, so a failed one is tried again on the next
        // call.
        m_dialectInstalled = true;
    }
    return session;
}

void EngineDatabase::createUser(Session &owner, const QString &name, const QString &password)
{
    if (m_engine == TestEngine::File) {
        owner.execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY \"%2\"").arg(name, password));
        return;
    }
    // Test names and passwords are letters and digits.
    const QString role = name.toLower();
    // Roles belong to the whole cluster, so another test may have made this one already, even at
    // the same moment. Both errors are swallowed, and ALTER ROLE then sets the password in either
    // case.
    superuser(serverUri(),
              QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN;"
                             " EXCEPTION WHEN duplicate_object OR unique_violation THEN NULL;"
                             " END $$; ALTER ROLE %1 LOGIN PASSWORD '%2'")
                  .arg(role, password));
}

void EngineDatabase::runOnServer(const QString &sql) const
{
    // Uses m_address rather than the cluster's URI, so the SQL runs inside this test's database.
    superuser(m_address, sql);
}

std::unique_ptr<Session> EngineDatabase::connect(const QString &user, const QString &password) const
{
    return Session::connect(m_address, user, password);
}

} // namespace korva::db::test
