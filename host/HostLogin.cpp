#include "host/HostLogin.h"

#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace korva::host {

namespace {

[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

} // namespace

QString HostLogin::demoDatabaseFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("demo.db"));
}

void HostLogin::createDemoDatabase(const QString &file, int boxes)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    hostdb::DemoCredentials credentials;
    credentials.setUsers(hostdb::DemoGenerator::userNames());
    credentials.setPassword(hostdb::DemoCredentials::randomPassword());
    credentials.setRolePassword(hostdb::DemoCredentials::randomPassword());
    const QString partial = file + QStringLiteral(".part");
    QFile::remove(partial);
    {
        auto session = db::Session::createAsOwner(partial);
        hostdb::DemoGenerator generator(*session);
        generator.setBoxCount(boxes);
        generator.setCredentials(credentials);
        generator.generate();
    }
    credentials.write(hostdb::DemoCredentials::fileFor(file));
    if (!QFile::rename(partial, file))
        fail(QStringLiteral("cannot create the demo database %1").arg(file));
}

QString HostLogin::readPasswordFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read the password file %1").arg(path));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("password=")))
            return line.mid(9).trimmed();
    }
    const QString first = lines.isEmpty() ? QString() : lines.constFirst().trimmed();
    if (first.isEmpty())
        fail(QStringLiteral("the password file %1 holds no password").arg(path));
    return first;
}

QString HostLogin::promptPassword(const QString &user)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0)
        fail(QStringLiteral("no terminal to ask the password on: use --password-file"));
    const QByteArray prompt = QStringLiteral("Password for %1: ").arg(user).toUtf8();
    (void)!::write(tty, prompt.constData(), prompt.size());
    termios saved{};
    const bool hasTermios = ::tcgetattr(tty, &saved) == 0;
    if (hasTermios) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &silent);
    }
    QByteArray typed;
    char c = 0;
    while (::read(tty, &c, 1) == 1 && c != '\n' && c != '\r')
        typed.append(c);
    if (hasTermios)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    (void)!::write(tty, "\n", 1);
    ::close(tty);
    return QString::fromUtf8(typed);
}

HostLogin HostLogin::resolve(const HostOptions &options)
{
    HostLogin login;
    if (options.databaseFile.isEmpty()) {
        login.databaseFile = demoDatabaseFile();
        if (!QFileInfo::exists(login.databaseFile)) {
            std::fprintf(stderr, "korva-host: creating the demo database %s\n",
                         qPrintable(login.databaseFile));
            createDemoDatabase(login.databaseFile, options.demoBoxes);
        }
    } else {
        login.databaseFile = options.databaseFile;
        if (!QFileInfo::exists(login.databaseFile))
            fail(QStringLiteral("no database file %1").arg(login.databaseFile));
    }
    const bool demo = options.databaseFile.isEmpty();
    login.user = options.user;
    if (login.user.isEmpty()) {
        if (!demo)
            fail(QStringLiteral("--user is needed with --db"));
        login.user = hostdb::DemoGenerator::userNames().value(0);
    }
    if (!options.passwordFile.isEmpty())
        login.password = readPasswordFile(options.passwordFile);
    else if (demo)
        login.password = readPasswordFile(hostdb::DemoCredentials::fileFor(login.databaseFile));
    else
        login.password = promptPassword(login.user);
    return login;
}

} // namespace korva::host
