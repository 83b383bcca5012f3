#pragma once

#include <QString>

#include <optional>

namespace korva::module {

// Settings of a deployment that are never built into the module: the
// database server alias (the database file), the password of the role
// KORVA_USER and, optionally, the credentials the module uses when it
// connects by itself. Read from a configuration file, then overridden by
// environment variables (see module/README.md). Never logged or shown.
//
// The two passwords are not kept by settings that were read (load(),
// fromFile()): each call of rolePassword() or password() reads the file and
// the environment again, so that the process holds a password only while
// it is used. The caller wipes what it got (db::Secret::wipe()).
class DeploymentSettings
{
public:
    // Reads $KORVA_EXPEDICAO_CONF, else korva-expedicao.conf beside the host
    // executable (when present), then the KORVA_EXPEDICAO_* variables.
    static DeploymentSettings load();
    // Reads one configuration file (missing file: empty settings), without
    // the environment.
    static DeploymentSettings fromFile(const QString &path);

    QString serverName() const { return m_serverName; }
    void setServerName(const QString &name) { m_serverName = name; }
    // Read afresh unless set with setRolePassword() (see the class comment).
    QString rolePassword() const;
    void setRolePassword(const QString &password) { m_rolePassword = password; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    // Read afresh unless set with setPassword() (see the class comment).
    QString password() const;
    void setPassword(const QString &password) { m_password = password; }

private:
    // The value of key in the file, overridden by the variable when the
    // settings follow the environment.
    QString readSecret(const char *key, const char *variable) const;

    QString m_path;
    bool m_environment = false;
    QString m_serverName;
    std::optional<QString> m_rolePassword;
    QString m_userName;
    std::optional<QString> m_password;
};

} // namespace korva::module
