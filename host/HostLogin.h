#pragma once

#include "host/HostOptions.h"

#include <QString>

namespace korva::host {

// The database and the credentials korva-host logs in with.
struct HostLogin
{
    QString databaseFile;
    QString user;
    QString password;
    QString rolePassword; // KORVA_USER's; may be empty on a database file

    // Resolves them from the options: the demo database (created on first
    // use) when no --db is given, its first demo user and the passwords of
    // its credentials file; otherwise --db (a file that must exist, or a
    // server address), --user and --password-file (see
    // app::PasswordSource::fromFile), or a prompt on the terminal, and the
    // role's password (app::SessionLogin::readRolePassword). Throws
    // std::runtime_error with a message that never holds a password.
    static HostLogin resolve(const HostOptions &options);

    // The demo database in the user's data folder.
    static QString demoDatabaseFile();
};

} // namespace korva::host
