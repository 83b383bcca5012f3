#include "app/SessionLogin.h"

#include "app/PasswordSource.h"
#include "db/Secret.h"
#include "db/Session.h"

#include <QScopeGuard>

namespace korva::app {

QString SessionLogin::readPassword(const QString &passwordFile, const QString &user)
{
    if (!passwordFile.isEmpty())
        return app::PasswordSource::fromFile(passwordFile);
    return app::PasswordSource::prompt(user);
}

std::unique_ptr<db::Session> SessionLogin::open(const QString &databaseFile, const QString &user,
                                                QString &password, int company)
{
    std::unique_ptr<db::Session> session;
    {
        const auto wipe = qScopeGuard([&password] { db::Secret::wipe(password); });
        session = db::Session::connect(databaseFile, user, password);
    }
    // As the ERP does at login: the session works for the chosen company.
    session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company}});
    return session;
}

} // namespace korva::app
