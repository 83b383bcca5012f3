#pragma once

#include <QString>

#include <exception>
#include <memory>

namespace korva::db {
class Database;
class Session;
} // namespace korva::db

namespace korva::app {

// The session of a program that runs the report without a window
// (korva-expedicao, korva-jobs), logged in as SessionLogin does it and handed
// to the "Data_Base" database, with the parameters a host would leave, for
// as long as the object lives: the passwords read from their files (or the
// prompt), the role KORVA_USER enabled, the session set to work for the
// company, every password wiped.
class ProgramSession
{
public:
    // passwordFile and rolePasswordFile as SessionLogin::readPassword and
    // readRolePassword take them. Throws what those and SessionLogin::open
    // throw (never with a password in the message); see loginFailure().
    ProgramSession(const QString &databaseFile, const QString &user, const QString &passwordFile,
                   const QString &rolePasswordFile, int company, int language);
    // Takes the session back from "Data_Base" and closes it.
    ~ProgramSession();
    ProgramSession(const ProgramSession &) = delete;
    ProgramSession &operator=(const ProgramSession &) = delete;

    db::Session &session() { return *m_session; }

    // "cannot log in as USER: REASON" for what the constructor threw: the
    // database's message for a db::DbError, the text of any other error.
    static QString loginFailure(const QString &user, const std::exception &error);

private:
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
};

} // namespace korva::app
