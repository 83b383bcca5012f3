#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace korva::db {
class Session;
}

// A small host database in a temporary folder: the schema and routines, the
// role KORVA_USER and one user, each with a fresh random password. Closed
// and removed with the object.
class ModuleTestDatabase
{
public:
    static constexpr const char *kUser = "MODTESTE";

    ModuleTestDatabase();
    ~ModuleTestDatabase();

    QString file() const { return m_file; }
    QString password() const { return m_password; }
    QString rolePassword() const { return m_rolePassword; }
    QString folder() const { return m_dir.path(); }

    // The owner's session (schema builder), with its own transaction.
    korva::db::Session &owner() { return *m_owner; }
    // A new session of the test user.
    std::unique_ptr<korva::db::Session> connectUser() const;

private:
    QTemporaryDir m_dir;
    QString m_file;
    QString m_password;
    QString m_rolePassword;
    std::unique_ptr<korva::db::Session> m_owner;
};
