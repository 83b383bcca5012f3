/*
 * Gives tests a throwaway database on either engine: a file in a temporary folder, or a database
 * on the PostgreSQL cluster that KORVA_PG_URI names. The constructors settle m_address, which
 * owner(), connect() and runOnServer() use afterwards. m_serverName stays empty for a file, which
 * tells the destructor that there is nothing to drop. Administrative statements open a libpq
 * connection for each call. Login roles belong to the whole cluster, so changes to them are
 * serialised between processes by a lock file.
 */
#include "tests/support/EngineDatabase.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUrl>
#include <libpq-fe.h>
#include <memory>
#include <stdexcept>

namespace korva::test {

const char *engineName(TestEngine engine)
{
    return engine == TestEngine::File ? "File" : "Server";
}

QString TestCluster::uri()
{
    const QString uri = qEnvironmentVariable("KORVA_PG_URI");
    if (uri.isEmpty())
        throw std::runtime_error("KORVA_PG_URI is not set: the server tests need a PostgreSQL"
                                 " cluster (run them through scripts/test.sh, or source"
                                 " scripts/pg.sh start first)");
    return uri;
}

QString TestCluster::address(const QString &database)
{
    QUrl url(uri());
    // Only the path is swapped, so /postgres becomes /korva_test_1_0_5, while user, host and query
    // stay as KORVA_PG_URI has them.
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

void TestCluster::runAsSuperuser(const QString &address, const QString &sql)
{
    const QByteArray uri = address.toUtf8();
    PGconn *conn = PQconnectdb(uri.constData());
    // PQconnectdb() normally returns an object even when the connection fails, and that object has
    // to be released too. The guard covers the throw below, whose message is copied before
    // PQfinish() runs.
    const auto finish = qScopeGuard([conn] { PQfinish(conn); });
    if (PQstatus(conn) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") +
                                 PQerrorMessage(conn));
    // Several statements in one PQexec() run as a single transaction, and the result is that of
    // the last one or of the first failure. CREATE DATABASE and DROP DATABASE cannot run inside a
    // transaction, so they must be sent alone.
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(result);
    // The text belongs to the result, so it is copied before PQclear() frees it.
    const std::string error = PQresultErrorMessage(result);
    PQclear(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error("test cluster: " + error);
}

QString TestCluster::valueAsSuperuser(const QString &address, const QString &sql)
{
    const QByteArray uri = address.toUtf8();
    PGconn *conn = PQconnectdb(uri.constData());
    const auto finish = qScopeGuard([conn] { PQfinish(conn); });
    if (PQstatus(conn) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot reach the test cluster: ") +
                                 PQerrorMessage(conn));
    PGresult *result = PQexec(conn, sql.toUtf8().constData());
    // Declared after the finish guard, this one runs first, so the result is freed before the
    // connection closes.
    const auto clear = qScopeGuard([result] { PQclear(result); });
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        throw std::runtime_error(std::string("test cluster: ") + PQresultErrorMessage(result));
    // A NULL value also comes back as empty text, because PQgetvalue() returns an empty string for
    // it.
    if (PQntuples(result) == 0 || PQnfields(result) == 0)
        return QString();
    return QString::fromUtf8(PQgetvalue(result, 0, 0));
}

void TestCluster::createLoginRole(const QString &name, const QString &password)
{
    // PostgreSQL has no CREATE ROLE IF NOT EXISTS, so the block swallows the duplicate error.
    // ALTER ROLE then sets the password whether the role is new or old.
    withRolesLocked([&] {
        runAsSuperuser(uri(), QStringLiteral("DO $$ BEGIN CREATE ROLE %1 LOGIN;"
                                             " EXCEPTION WHEN duplicate_object THEN NULL;"
                                             " END $$; ALTER ROLE %1 LOGIN PASSWORD '%2'")
                                  .arg(name.toLower(), password));
    });
}

namespace {

std::unique_ptr<QLockFile> &rolesLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

int &rolesLockDepth() // the lock is taken again inside itself
{
    static int depth = 0;
    return depth;
}

} // namespace

void TestCluster::lockRoles()
{
    // The first call sees 0 and takes the lock file; a nested one, such as createLoginRole()
    // inside withRolesLocked(), sees 1 or more and returns. Locking the file twice in one process
    // would wait forever.
    if (rolesLockDepth()++ > 0)
        return;
    // Programs with the same address get the same lock name and wait for each other; other
    // clusters get another name. Sixteen of the 40 hex digits are enough to tell them apart.
    const QByteArray cluster =
        QCryptographicHash::hash(uri().toUtf8(), QCryptographicHash::Sha1).toHex();
    rolesLock() = std::make_unique<QLockFile>(QDir::temp().filePath(
        QStringLiteral("korva-pg-roles-%1.lock").arg(QString::fromLatin1(cluster.left(16)))));
    // Zero turns off expiry by age, so a program that holds the roles for long keeps its lock.
    rolesLock()->setStaleLockTime(0);
    if (!rolesLock()->lock()) {
        // lock() waits without a time limit, so false means an error and not a busy lock. The
        // count goes back to 0 so that the next call tries again and does not believe it holds the
        // lock.
        rolesLockDepth() = 0;
        throw std::runtime_error("cannot lock the test cluster's roles");
    }
}

void TestCluster::unlockRoles()
{
    // Only the outermost call releases the file: from depth 2 the count drops to 1 and the lock
    // stays.
    if (--rolesLockDepth() > 0)
        return;
    rolesLock()->unlock();
    rolesLock().reset();
}

EngineDatabase::EngineDatabase(TestEngine engine) : m_engine(engine)
{
    if (engine == TestEngine::File) {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder for the test database");
        // Only the path is chosen here; the constructor does not create the file.
        m_address = m_dir.filePath(QStringLiteral("test.db"));
        return;
    }
    createOnServer(QString());
}

EngineDatabase::EngineDatabase(TestEngine engine, const QString &original) : m_engine(engine)
{
    if (engine == TestEngine::Server) {
        createOnServer(original);
        return;
    }
    m_address = m_dir.filePath(QStringLiteral("test.db"));
    if (!m_dir.isValid() || !QFile::copy(original, m_address))
        throw std::runtime_error("cannot copy the test database file");
}

std::unique_ptr<EngineDatabase> EngineDatabase::copyOf(const EngineDatabase &original)
{
    // The copying constructor is private, so std::make_unique could not call it. Its second
    // argument is a path for a file and a database name for the server.
    return std::unique_ptr<EngineDatabase>(new EngineDatabase(
        original.engine(),
        original.engine() == TestEngine::File ? original.address() : original.serverName()));
}

void EngineDatabase::createOnServer(const QString &templateName)
{
    // The process id separates programs running side by side, the counter the databases within one
    // program, and the random number guards against a reused id. The name is all lower case, so
    // PostgreSQL's folding of unquoted names leaves it equal to the one in the address.
    static QAtomicInt counter;
    const QString name = QStringLiteral("korva_test_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(counter.fetchAndAddRelaxed(1))
                             .arg(QRandomGenerator::global()->bounded(1000000));
    QString sql = QStringLiteral("CREATE DATABASE %1").arg(name);
    if (!templateName.isEmpty())
        sql += QStringLiteral(" TEMPLATE %1").arg(templateName);
    TestCluster::runAsSuperuser(TestCluster::uri(), sql);
    m_serverName = name;
    m_address = TestCluster::address(name);
}

EngineDatabase::~EngineDatabase()
{
    if (m_serverName.isEmpty())
        return;
    // An exception that left the destructor would end the test program, so a failed drop is
    // swallowed.
    try {
        // The command goes to the cluster's own address because a session cannot drop the database
        // it is connected to. FORCE ends sessions that a test still has open, which would
        // otherwise block the drop.
        TestCluster::runAsSuperuser(
            TestCluster::uri(),
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_serverName));
    } catch (const std::exception &) {
        // The cluster is thrown away after the run anyway.
    }
}

std::unique_ptr<db::Session> EngineDatabase::owner()
{
    std::unique_ptr<db::Session> session = db::Session::createAsOwner(m_address);
    session->setFastPasswordHashing(true);
    // The flag is set only after the installation returns, so a call that threw is repeated by the
    // next owner().
    if (m_engine == TestEngine::Server && !m_dialectInstalled) {
        session->installServerDialect();
        m_dialectInstalled = true;
    }
    return session;
}

void EngineDatabase::createUser(db::Session &owner, const QString &name, const QString &password)
{
    // The server role belongs to the cluster and not to this database, so it outlives the drop in
    // the destructor. A later test using the same name finds it and sets its password again.
    if (m_engine == TestEngine::File)
        owner.execute(QStringLiteral("CREATE USER %1 IDENTIFIED BY \"%2\"").arg(name, password));
    else
        TestCluster::createLoginRole(name, password);
}

void EngineDatabase::runOnServer(const QString &sql) const
{
    TestCluster::runAsSuperuser(m_address, sql);
}

std::unique_ptr<db::Session> EngineDatabase::connect(const QString &user,
                                                     const QString &password) const
{
    return db::Session::connect(m_address, user, password);
}

} // namespace korva::test
