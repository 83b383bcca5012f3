/*
 * Reads the passwords, opens a session with them and lends its handle to a database object. The
 * session object stays the owner, so the destructor takes the handle back before the members are
 * destroyed.
 */
#include "app/ProgramSession.h"

#include "app/SessionHandOver.h"
#include "app/SessionLogin.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Secret.h"
#include "db/Session.h"

#include <QScopeGuard>

namespace korva::app {

ProgramSession::ProgramSession(const QString &databaseFile, const QString &user,
                               const QString &passwordFile, const QString &rolePasswordFile,
                               int company, int language)
{
    QString password;
    QString rolePassword;
    // Set up before the first password is read, so both texts are wiped even when a read or the
    // login throws.
    const auto wipe = qScopeGuard([&] {
        db::Secret::wipe(password);
        db::Secret::wipe(rolePassword);
    });
    password = SessionLogin::readPassword(passwordFile, user);
    rolePassword = SessionLogin::readRolePassword(rolePasswordFile, passwordFile);
    m_session = SessionLogin::open(databaseFile, user, password, company, rolePassword);
    m_database = std::make_unique<db::Database>(QStringLiteral("Data_Base"));
    m_database->setParams(SessionHandOver::parameters(databaseFile, user, language, company));
    m_database->adoptHandle(m_session->handle());
}

ProgramSession::~ProgramSession()
{
    // This body runs before the members are destroyed, first m_database and then m_session, the
    // reverse of their declaration.
    if (m_database)
        m_database->adoptHandle(nullptr);
}

QString ProgramSession::loginFailure(const QString &user, const std::exception &error)
{
    const auto *dbError = dynamic_cast<const db::DbError *>(&error);
    return QStringLiteral("cannot log in as %1: %2")
        .arg(user, dbError ? dbError->message() : QString::fromUtf8(error.what()));
}

} // namespace korva::app
