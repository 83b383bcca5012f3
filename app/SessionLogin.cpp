#include "app/SessionLogin.h"

#include "db/Session.h"
#include "hostdb/PasswordSource.h"

#include <QScopeGuard>

namespace korva::app {

QString SessionLogin::readPassword(const QString &passwordFile, const QString &user)
{
    if (!passwordFile.isEmpty())
        return hostdb::PasswordSource::fromFile(passwordFile);
    return hostdb::PasswordSource::prompt(user);
}

std::unique_ptr<db::Session> SessionLogin::open(const QString &databaseFile, const QString &user,
                                                QString &password, int company)
{
    std::unique_ptr<db::Session> session;
    {
        const auto wipe = qScopeGuard([&password] { hostdb::PasswordSource::wipe(password); });
        session = db::Session::connect(databaseFile, user, password);
    }
    // As the ERP does at login: the session works for the chosen company.
    session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company}});
    return session;
}

} // namespace korva::app
