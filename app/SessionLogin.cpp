#include "app/SessionLogin.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "hostdb/PasswordSource.h"

#include <QScopeGuard>
#include <stdexcept>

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
        try {
            session = db::Session::connect(databaseFile, user, password);
        } catch (const db::DbError &error) {
            throw std::runtime_error(
                QStringLiteral("cannot log in as %1: %2").arg(user, error.message()).toStdString());
        } catch (const std::exception &error) {
            throw std::runtime_error(QStringLiteral("cannot log in as %1: %2")
                                         .arg(user, QString::fromUtf8(error.what()))
                                         .toStdString());
        }
    }
    // As the ERP does at login: the session works for the chosen company.
    session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company}});
    return session;
}

} // namespace korva::app
