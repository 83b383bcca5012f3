#pragma once

#include <QString>

namespace korva::db {
class Session;
}

namespace korva::hostdb {

// Name of the database role every demo user is granted.
inline constexpr char kUserRole[] = "KORVA_USER";

// Creates every table, index, view and server-side routine of the host
// database, and fills the message-translation table, in an empty database
// opened with Session::createAsOwner. Runs in the session's transaction and
// does not commit. Throws db::DbError when the engine rejects a statement.
void createSchema(db::Session &session);

// Creates the role KORVA_USER protected by password and grants it what the
// module needs (sql/grants.sql): read the business tables and the view, run
// the routines, keep the session's own rows. The password must be letters
// and digits only (throws std::invalid_argument otherwise). Call after
// createSchema.
void createUserRole(db::Session &session, const QString &password);

// Creates a database user with that password (letters and digits only,
// throws std::invalid_argument otherwise) and grants it KORVA_USER.
// The user name is upper case letters, digits and '_'.
void createUser(db::Session &session, const QString &user, const QString &password);

// True when text is a usable database user name: 1 to 30 characters, upper
// case letters, digits and '_', the first a letter.
bool isValidUserName(const QString &text);

// True when text is a usable password: 1 to 64 ASCII letters and digits,
// the first a letter.
bool isValidPassword(const QString &text);

} // namespace korva::hostdb
