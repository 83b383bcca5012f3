#pragma once

#include <QString>
#include <QStringList>

namespace korva::hostdb {

// The host database on a PostgreSQL server, as statements of the server's own
// SQL for an empty database, run in order by its owner: an account that may
// create roles (roles belong to the whole cluster, databases share them).
// See hostdb/README.md ("On the server").

// Schemas, tables, indexes, the session rows' table and policy, views,
// routines and the message patterns (sql/pg/*.sql and sql/messages.sql).
QStringList serverSchemaStatements();

// Creates the role KORVA_USER unless the cluster has it, and sets its
// password; then grants it what the module needs (sql/pg/grants.sql). Call
// after serverSchemaStatements(). The password must satisfy isValidPassword()
// (throws std::invalid_argument otherwise); only its SCRAM-SHA-256 verifier
// enters the statements.
QStringList serverUserRoleStatements(const QString &password);

// Makes the server enforce that KORVA_USER is enabled by its password
// (sql/pg/role_guard.sql): keeps the verifier of password for the
// database's own check, and lets only sessions that enabled the role with it
// ("SET ROLE KORVA_USER IDENTIFIED BY ...") read or change business rows.
// Call after serverUserRoleStatements() with the same password; throws
// std::invalid_argument for a bad password.
QStringList serverRoleGuardStatements(const QString &password);

// The server's row rules (sql/pg/row_rules.sql): every business table shows
// rows only to a session that enabled KORVA_USER, and orders, load lists,
// invoices, production orders and the items and boxes through them only
// those of the session user's companies and, by each company's order-entry
// filter mode, of its sales regions or sales teams. Call after
// serverRoleGuardStatements().
QStringList serverRowRuleStatements();

// Creates the login role of a database user unless the cluster has it (an
// existing superuser of that name is refused by the server with ORA-01031),
// sets its password (the verifier only, as above), takes away any power
// beyond logging in and grants it KORVA_USER. The user name is upper case
// letters, digits and '_' (the server's role is its lower-case form); throws
// std::invalid_argument for a bad name or password.
QStringList serverUserStatements(const QString &user, const QString &password);

} // namespace korva::hostdb
