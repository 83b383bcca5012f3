/*
 * Runs SQL on a test database by starting one psql process per call and feeding it a script on
 * standard input. The public calls differ in login, role and script, and all of them go through
 * startPsql(); psql() adds the waiting and reads the output, while startAs() hands the running
 * process to its caller. Passwords reach psql through a file in the object's temporary folder. A
 * failing statement comes back in the Result, except in build(), which throws, as does a psql that
 * cannot start or finish.
 */
#include "ServerDatabase.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <stdexcept>

namespace korva::hostdb::test {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

} // namespace

ServerDatabase::ServerDatabase(const QString &userPassword) : m_userPassword(userPassword)
{
    if (!m_folder.isValid())
        fail(QStringLiteral("no temporary folder"));
    writePasswordFile();
}

// Rewrites the whole file on each call. psql uses the first line that matches the login, so the
// users' own passwords come before the line that fits any user.
void ServerDatabase::writePasswordFile() const
{
    QFile passwords(m_folder.filePath(QStringLiteral("pgpass")));
    // On Unix psql ignores a password file that group or others can read.
    if (!passwords.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner))
        fail(QStringLiteral("cannot write the password file"));
    for (const QString &line : m_ownPasswords)
        passwords.write(QStringLiteral("*:*:*:%1\n").arg(line).toUtf8());
    passwords.write(QStringLiteral("*:*:*:*:%1\n").arg(m_userPassword).toUtf8());
}

void ServerDatabase::setPasswordOf(const QString &user, const QString &password)
{
    // Put in front so that a second password for the same user wins over the first, whose line
    // stays in the list.
    m_ownPasswords.prepend(user.toLower() + QLatin1Char(':') + password);
    writePasswordFile();
}

ServerDatabase::~ServerDatabase() = default;

std::unique_ptr<QProcess> ServerDatabase::startPsql(const QString &user,
                                                    const QStringList &arguments,
                                                    const QByteArray &input, bool enableRole) const
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGPASSFILE"), m_folder.filePath(QStringLiteral("pgpass")));
    // A PGPASSWORD from outside would take precedence over the password file.
    environment.remove(QStringLiteral("PGPASSWORD"));
    if (!user.isEmpty())
        environment.insert(QStringLiteral("PGUSER"), user.toLower());
    // Keeps notices and warnings off standard error, which ends up in Result::error.
    environment.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c client_min_messages=error"));
    process->setProcessEnvironment(environment);
    // No start-up file, unaligned rows and no headers give bare "a|b" lines; ON_ERROR_STOP turns a
    // failed statement into a non-zero exit code.
    QStringList all{QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                    QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")};
    all << arguments;
    process->start(QStringLiteral("psql"), all);
    // Without an event loop the input goes out only while waiting for it.
    if (!process->waitForStarted())
        fail(QStringLiteral("psql did not start"));
    // Goes out before the caller's script, while ON_ERROR_STOP still holds, so a refused role ends
    // psql before that script runs. \gset stores the answer in psql variables instead of printing
    // it ahead of the caller's rows.
    if (enableRole && !user.isEmpty() && !m_rolePassword.isEmpty())
        process->write(QStringLiteral("SELECT korva_ora.enable_role('KORVA_USER', '%1') \\gset\n")
                           .arg(m_rolePassword)
                           .toUtf8());
    process->write(input);
    process->waitForBytesWritten();
    // psql reads its script until end of input and would otherwise wait for more.
    process->closeWriteChannel();
    return process;
}

ServerDatabase::Result ServerDatabase::psql(const QString &user, const QStringList &arguments,
                                            const QByteArray &input, bool enableRole) const
{
    const std::unique_ptr<QProcess> process = startPsql(user, arguments, input, enableRole);
    if (!process->waitForFinished(120000))
        fail(QStringLiteral("psql did not finish"));
    Result result;
    result.ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    result.rows = QString::fromUtf8(process->readAllStandardOutput()).trimmed();
    result.error = QString::fromUtf8(process->readAllStandardError()).trimmed();
    return result;
}

std::unique_ptr<QProcess> ServerDatabase::startAs(const QString &user, const QString &sql) const
{
    return startPsql(user, {QStringLiteral("-d"), address()}, sql.toUtf8() + ";\n");
}

void ServerDatabase::build(const QStringList &statements)
{
    QByteArray script;
    for (const QString &statement : statements)
        script += statement.toUtf8() + ";\n";
    // With -1 and ON_ERROR_STOP the first error rolls back the whole script.
    const Result result =
        psql(QString(), {QStringLiteral("-1"), QStringLiteral("-d"), address()}, script);
    if (!result.ok)
        fail(QStringLiteral("building the server database failed: ") + result.error);
}

ServerDatabase::Result ServerDatabase::asOwner(const QString &sql) const
{
    return psql(QString(), {QStringLiteral("-d"), address()}, sql.toUtf8() + ";\n");
}

ServerDatabase::Result ServerDatabase::as(const QString &user, const QString &sql) const
{
    return psql(user, {QStringLiteral("-d"), address()}, sql.toUtf8() + ";\n");
}

ServerDatabase::Result ServerDatabase::asWithoutRole(const QString &user, const QString &sql) const
{
    return psql(user, {QStringLiteral("-d"), address()}, sql.toUtf8() + ";\n", false);
}

QList<ServerDatabase::Result> ServerDatabase::sessionOf(const QString &user,
                                                        const QStringList &statements) const
{
    // One psql session that goes on after an error; after each statement
    // its error, if any, and a marker line.
    QByteArray script = "\\set ON_ERROR_STOP 0\n";
    // A failure prints, for example, "!ERROR 42501 permission denied", so Result::error begins
    // with the SQLSTATE.
    for (const QString &statement : statements)
        script += statement.toUtf8() + ";\n\\if :ERROR\n\\echo '!ERROR' :LAST_ERROR_SQLSTATE "
                                       ":LAST_ERROR_MESSAGE\n\\endif\n\\echo '---'\n";
    const Result all = psql(user, {QStringLiteral("-d"), address()}, script);
    if (!all.ok && all.rows.isEmpty())
        fail(QStringLiteral("psql failed: ") + all.error);
    QList<Result> results;
    // psql() trimmed the output, so the last marker needs its line end back to be split off like
    // the others.
    const QStringList parts = (all.rows + QLatin1Char('\n')).split(QStringLiteral("---\n"));
    for (int i = 0; i < statements.size(); ++i) {
        const QString part = parts.value(i).trimmed();
        Result r;
        const qsizetype error = part.indexOf(QStringLiteral("!ERROR "));
        r.ok = error < 0;
        r.rows = r.ok ? part : part.left(error).trimmed();
        // 7 is the length of "!ERROR ".
        r.error = r.ok ? QString() : part.mid(error + 7).trimmed();
        results << r;
    }
    return results;
}

} // namespace korva::hostdb::test
