#pragma once

#include <QString>
#include <QStringList>

namespace korva::hostdb {

// Passwords of a demo database: one password shared by every demo user and
// the password of the role KORVA_USER. Kept in an owner-only text file
// beside the database ("<database>.credentials"), lines "key=value":
// users=DEMO,REGIONAL,...  password=...  role=KORVA_USER  role_password=...
class DemoCredentials
{
public:
    QStringList users() const { return m_users; }
    void setUsers(const QStringList &users) { m_users = users; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    QString rolePassword() const { return m_rolePassword; }
    void setRolePassword(const QString &password) { m_rolePassword = password; }

    // Overwrites both passwords in memory and empties them (see
    // db::Secret::wipe()), once they have been used.
    void wipe();

    // The credentials file of a database file ("<file>.credentials"), or of
    // a server database ("<database>.credentials" in the current folder).
    static QString fileFor(const QString &databaseFile);

    // What write() does with a file, or anything else, already at the path.
    enum class Existing
    {
        Refuse,  // throw std::runtime_error; nothing is written
        Replace, // replace the name (a symbolic link itself, never its target)
    };
    // Writes the file owner-only (0600) from its creation on, never through
    // a symbolic link; throws std::runtime_error naming the file and the
    // reason when it cannot be written, or it exists and existing says Refuse.
    void write(const QString &path, Existing existing) const;
    // Reads a file written by write(); throws std::runtime_error when it
    // cannot be read or holds no password.
    static DemoCredentials read(const QString &path);

    // A password of 'length' upper-case letters and digits from the
    // system's secure random source, starting with a letter.
    static QString randomPassword(int length = 29);

private:
    QStringList m_users;
    QString m_password;
    QString m_rolePassword;
};

} // namespace korva::hostdb
