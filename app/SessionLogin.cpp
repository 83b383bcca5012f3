/*
 * Collects the login secrets and turns them into a session ready for business statements. The two
 * read functions come first; open() then takes both secrets by reference, because it empties the
 * caller's own strings. Inside open() the order is fixed: connect, enable the role, choose the
 * company.
 */
#include "app/SessionLogin.h"

#include "app/PasswordSource.h"
#include "db/Secret.h"
#include "db/Session.h"

#include <QScopeGuard>
#include <stdexcept>

namespace korva::app {

QString SessionLogin::readPassword(const QString &passwordFile, const QString &user)
{
    if (!passwordFile.isEmpty())
        return app::PasswordSource::fromFile(passwordFile);
    return app::PasswordSource::prompt(user);
}

QString SessionLogin::readRolePassword(const QString &rolePasswordFile, const QString &passwordFile)
{
    if (!rolePasswordFile.isEmpty()) {
        // The labelled line is tried first, since reading a credentials file the plain way could
        // yield the user's password instead of the role's.
        const QString fromCredentials = app::PasswordSource::rolePasswordFromFile(rolePasswordFile);
        return fromCredentials.isEmpty() ? app::PasswordSource::fromFile(rolePasswordFile)
                                         : fromCredentials;
    }
    return app::PasswordSource::rolePasswordFromFile(passwordFile);
}

std::unique_ptr<db::Session> SessionLogin::open(const QString &databaseFile, const QString &user,
                                                QString &password, int company,
                                                QString &rolePassword)
{
    std::unique_ptr<db::Session> session;
    // Set up before connecting, so a refused login wipes the role password too.
    const auto wipeRole = qScopeGuard([&rolePassword] { db::Secret::wipe(rolePassword); });
    {
        // The inner block ends this guard right after the connection, so the user's password is
        // gone before the role and company steps run.
        const auto wipe = qScopeGuard([&password] { db::Secret::wipe(password); });
        session = db::Session::connect(databaseFile, user, password);
    }
    if (rolePassword.isEmpty() && session->isServer())
        throw std::runtime_error(
            "the role KORVA_USER needs its password on a server database: give"
            " --role-password-file, or a credentials file with a role_password= line as"
            " --password-file");
    // As the ERP does at login: the role that reaches the business data is
    // enabled with its password, and the session works for the chosen company.
    if (!rolePassword.isEmpty())
        session->enableRole(QStringLiteral("KORVA_USER"), rolePassword);
    // Runs after the role is enabled, because the business data are reached through that role.
    session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company}});
    return session;
}

} // namespace korva::app
