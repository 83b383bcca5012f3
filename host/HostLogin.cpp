/*
 * Turns parsed options into the database, user and passwords that main opens the session with. An
 * empty databaseFile selects the demo case, which also supplies defaults for the user and the
 * password file; a given database demands a user. The demo database is made before its credentials
 * file is read. Problems found here are thrown as std::runtime_error for main to report.
 */
#include "host/HostLogin.h"

#include "app/PasswordSource.h"
#include "app/SessionLogin.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoDatabaseFile.h"
#include "hostdb/DemoGenerator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    // The folder depends on the application and organization names, so main sets both before it
    // calls resolve.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
        .filePath(QStringLiteral("demo.db"));
}

HostLogin HostLogin::resolve(const HostOptions &options)
{
    HostLogin login;
    if (options.databaseFile.isEmpty()) {
        login.databaseFile = demoDatabaseFile();
        const bool server = login.databaseFile.contains(QLatin1String("://"));
        if (!server && !QFileInfo::exists(login.databaseFile)) {
            std::fprintf(stderr, "korva-host: creating the demo database %s\n",
                         qPrintable(login.databaseFile));
            // demoBoxes counts only here, when the file is missing; an existing demo database
            // keeps its size.
            hostdb::DemoDatabaseFile::ensure(login.databaseFile, options.demoBoxes);
        }
    } else {
        login.databaseFile = options.databaseFile;
        const bool server = login.databaseFile.contains(QLatin1String("://"));
        if (!server && !QFileInfo::exists(login.databaseFile))
            fail(QStringLiteral("no database file %1").arg(login.databaseFile));
    }
    const bool demo = options.databaseFile.isEmpty();
    login.user = options.user;
    if (login.user.isEmpty()) {
        if (!demo)
            fail(QStringLiteral("--user is needed with --db"));
        login.user = hostdb::DemoGenerator::userNames().value(0);
    }
    // With --db and no --password-file this stays empty, which leads to the terminal prompt.
    const QString passwordFile = options.passwordFile.isEmpty() && demo
                                     ? hostdb::DemoCredentials::fileFor(login.databaseFile)
                                     : options.passwordFile;
    login.password = app::SessionLogin::readPassword(passwordFile, login.user);
    // Passes the password file chosen above, not the raw option, so the demo credentials can
    // supply the role's password too.
    login.rolePassword =
        app::SessionLogin::readRolePassword(options.rolePasswordFile, passwordFile);
    return login;
}

} // namespace korva::host
