#include "host/HostLogin.h"

#include "app/SessionLogin.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"
#include "hostdb/PasswordSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <cstdio>
#include <stdexcept>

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
    // The new passwords are needed only until they are in the file.
    const auto wipe = qScopeGuard([&credentials] { credentials.wipe(); });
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
    if (options.passwordFile.isEmpty() && demo)
        login.password =
            hostdb::PasswordSource::fromFile(hostdb::DemoCredentials::fileFor(login.databaseFile));
    else
        login.password = app::SessionLogin::readPassword(options.passwordFile, login.user);
    return login;
}

} // namespace korva::host
