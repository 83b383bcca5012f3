#pragma once

#include <QString>

namespace korva::app {

// Where the programs take a password from: a file or a prompt on the
// terminal, never the command line. A process that holds a password keeps it
// out of core dumps and wipes it once the login is done
// (db::Secret::wipe()).
class PasswordSource
{
public:
    // The password in a file. "-" or "/dev/stdin" read the first line of
    // standard input (and nothing past it). A file with a "password=" line
    // (a korva-demodb credentials file) gives that line's value, any other
    // file its first line; nothing else of the file is kept. A regular file
    // that group or others may read is refused, as ssh refuses a private
    // key. Throws std::runtime_error, whose message never holds a password.
    static QString fromFile(const QString &path);

    // The password of the role KORVA_USER in a credentials file (its
    // "role_password=" line), or an empty text when path is empty, standard
    // input, not a regular file or has no such line. Refuses a file others
    // may read, as fromFile() does (std::runtime_error).
    static QString rolePasswordFromFile(const QString &path);

    // Asks for the password on the controlling terminal without echo.
    // Throws std::runtime_error when there is no terminal.
    static QString prompt(const QString &user);

    // Keeps the process from writing core dumps and from being attached to
    // by other processes of the same user. Call first thing in main().
    static void protectProcess();
};

} // namespace korva::app
