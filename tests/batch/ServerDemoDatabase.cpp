/*
 * Builds the demo data twice by running an external builder, once into a file and once into a
 * newly created PostgreSQL database, and lets tests query the server copy through psql. The
 * constructor fixes the order: name and password file first, then CREATE DATABASE, the file build,
 * and the server build under a lock shared between processes. Both the builder and psql go through
 * one helper that turns a failed exit into an exception. Password and credentials files live in
 * one temporary folder, which must outlast the final DROP DATABASE because psql runs there.
 */
#include "ServerDemoDatabase.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QUrl>
#include <stdexcept>

namespace korva::test {

namespace {

// Being noreturn lets functions with a result, such as rolePassword, end in a call to it without a
// return statement.
[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

QString clusterUri()
{
    const QString uri = qEnvironmentVariable("KORVA_PG_URI");
    if (uri.isEmpty())
        fail(QStringLiteral("KORVA_PG_URI is not set: the server cases need a PostgreSQL cluster"
                            " (run them through scripts/test.sh, or source scripts/pg.sh start)"));
    return uri;
}

QString withDatabase(const QString &database)
{
    QUrl url(clusterUri());
    // Only the path of the URI changes, so host, port, user and query options carry over to the
    // new database.
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

QString run(const QString &program, const QStringList &arguments, const QString &folder,
            const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // The child sees end of input at once, so a prompt cannot leave it waiting on the pipe.
    process.closeWriteChannel();
    // The limit is in milliseconds, ten minutes. A program that could not be started ends up here
    // too.
    if (!process.waitForFinished(600000))
        fail(program + QStringLiteral(" did not finish"));
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        fail(program + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The lock the host database's server tests hold while they change the
// cluster's roles, which every database of the cluster shares.
QString rolesLockPath()
{
    // The lock is named after the exact text of the URI: 16 of the 40 hex digits of its SHA-1.
    // Processes exclude each other only if they spell the URI identically and share the temporary
    // folder.
    const QByteArray cluster =
        QCryptographicHash::hash(qgetenv("KORVA_PG_URI"), QCryptographicHash::Sha1).toHex();
    return QDir::temp().filePath(
        QStringLiteral("korva-pg-roles-%1.lock").arg(QString::fromLatin1(cluster.left(16))));
}

void writePrivate(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        fail(QStringLiteral("cannot write ") + path);
    file.write(text);
}

} // namespace

ServerDemoDatabase::ServerDemoDatabase(const QString &demodb, int boxes, int seed)
{
    if (!m_dir.isValid())
        fail(QStringLiteral("no temporary folder"));
    // The process id separates parallel runs and the random part several databases of one process.
    // Lower-case letters, digits and underscores need no quotes in CREATE and DROP DATABASE.
    m_name = QStringLiteral("korva_batch_%1_%2")
                 .arg(QCoreApplication::applicationPid())
                 .arg(QRandomGenerator::global()->bounded(1000000));
    m_address = withDatabase(m_name);
    const QString passwordFile = m_dir.filePath(QStringLiteral("password"));
    writePrivate(passwordFile, QByteArray(kPassword) + '\n');
    psql(QString(), QStringLiteral("CREATE DATABASE %1").arg(m_name));
    const QStringList size{QStringLiteral("--boxes"),         QString::number(boxes),
                           QStringLiteral("--seed"),          QString::number(seed),
                           QStringLiteral("--password-file"), passwordFile};
    // The file build touches no cluster roles, so it runs before the lock is taken and keeps
    // others waiting less.
    run(demodb, QStringList{file()} + size, m_dir.path());
    QLockFile roles(rolesLockPath());
    // Zero turns off expiry by age. With the default of 30 seconds, a long build could lose its
    // lock to another process while still changing roles.
    roles.setStaleLockTime(0);
    if (!roles.lock())
        fail(QStringLiteral("cannot lock the cluster's roles"));
    run(demodb, QStringList{m_address} + size, m_dir.path());
}

ServerDemoDatabase::~ServerDemoDatabase()
{
    // An exception leaving a destructor would end the process. FORCE closes sessions still
    // connected, which would otherwise make the DROP fail.
    try {
        psql(QString(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception &) {
        // The cluster is thrown away with the run anyway.
    }
}

QString ServerDemoDatabase::serverCredentials() const
{
    return m_dir.filePath(m_name + QStringLiteral(".credentials"));
}

QString ServerDemoDatabase::rolePassword() const
{
    QFile file(serverCredentials());
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read ") + serverCredentials());
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The prefix is 14 characters long, hence mid(14); trimming also removes a carriage
        // return.
        if (line.startsWith("role_password="))
            return QString::fromUtf8(line.mid(14).trimmed());
    }
    fail(QStringLiteral("no role password in ") + serverCredentials());
}

QString ServerDemoDatabase::file() const
{
    return m_dir.filePath(QStringLiteral("demo.db"));
}

QString ServerDemoDatabase::fileCredentials() const
{
    return file() + QStringLiteral(".credentials");
}

QString ServerDemoDatabase::superuser(const QString &sql) const
{
    // -X ignores the user's psqlrc, and -q, -A and -t leave bare rows without headers or padding.
    // ON_ERROR_STOP makes an SQL error a failing exit, which run throws.
    return run(QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-d"), m_address, QStringLiteral("-c"), sql},
               m_dir.path())
        .trimmed();
}

QString ServerDemoDatabase::psql(const QString &user, const QString &sql) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QStringList arguments{QStringLiteral("-X"), QStringLiteral("-q"),
                          QStringLiteral("-A"), QStringLiteral("-t"),
                          QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")};
    if (user.isEmpty()) {
        arguments << QStringLiteral("-d") << clusterUri();
    } else {
        // The password through a private password file, never an argument.
        const QString passFile = m_dir.filePath(QStringLiteral("pgpass"));
        // The fields are host, port, database, user and password, the first three as wildcards.
        // libpq ignores the file if group or others can read it, and a colon or backslash in the
        // password would need escaping. The user must be in the same case as the -U argument
        // below.
        writePrivate(passFile,
                     QByteArray("*:*:*:") + user.toLower().toUtf8() + ':' + kPassword + '\n');
        environment.insert(QStringLiteral("PGPASSFILE"), passFile);
        arguments << QStringLiteral("-d") << m_address << QStringLiteral("-U") << user.toLower();
    }
    arguments << QStringLiteral("-c") << sql;
    return run(QStringLiteral("psql"), arguments, m_dir.path(), environment).trimmed();
}

} // namespace korva::test
