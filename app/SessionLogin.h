#pragma once

#include <QString>

#include <memory>

namespace korva::db {
class Session;
}

namespace korva::app {

// How the programs that play the ERP (korva-host, korva-expedicao) log in:
// the password from a file or a prompt, the session opened, the password
// wiped, and the session set to work for a company as the ERP does at login.
class SessionLogin
{
public:
    // The password from passwordFile (see app::PasswordSource::fromFile;
    // "-" reads standard input) or, when it is empty, from a prompt on the
    // terminal for user. Throws std::runtime_error without any password in
    // its message.
    static QString readPassword(const QString &passwordFile, const QString &user);

    // The password of the role KORVA_USER: from rolePasswordFile when given
    // (its "role_password=" line, else as PasswordSource::fromFile reads it),
    // else the "role_password=" line of the user's passwordFile (a
    // korva-demodb credentials file), else an empty text. Throws
    // std::runtime_error as PasswordSource does.
    static QString readRolePassword(const QString &rolePasswordFile, const QString &passwordFile);

    // Opens a session of user on databaseFile (a file or a server address)
    // with password, which is wiped whatever happens; enables the role
    // KORVA_USER with rolePassword when one is given (wiped too; required on
    // a server, where the business data are reached only through the role
    // enabled by its password); then runs KORVA.PKG_KORVA.SET_EMPRESA(company).
    // Throws what db::Session::connect throws (db::DbError for a refused
    // login, without the password), db::DbError for a wrong role password
    // (ORA-01979) or when the company cannot be set, std::runtime_error
    // when a server session has no role password.
    static std::unique_ptr<db::Session> open(const QString &databaseFile, const QString &user,
                                             QString &password, int company, QString &rolePassword);
};

} // namespace korva::app
