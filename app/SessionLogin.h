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

    // Opens a session of user on databaseFile with password, which is wiped
    // whatever happens, and runs KORVA.PKG_KORVA.SET_EMPRESA(company) on it.
    // Throws what db::Session::connect throws (db::DbError for a refused
    // login, without the password) and db::DbError when the company cannot
    // be set.
    static std::unique_ptr<db::Session> open(const QString &databaseFile, const QString &user,
                                             QString &password, int company);
};

} // namespace korva::app
