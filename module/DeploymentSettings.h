#pragma once

#include <QString>

namespace korva::module {

// Settings of a deployment that are never built into the module: the
// database server alias (the database file), the password of the role
// KORVA_USER and, optionally, the credentials the module uses when it
// connects by itself. Read from a configuration file, then overridden by
// environment variables (see module/README.md). Never logged or shown.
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
    QString rolePassword() const { return m_rolePassword; }
    void setRolePassword(const QString &password) { m_rolePassword = password; }
    QString userName() const { return m_userName; }
    void setUserName(const QString &name) { m_userName = name; }
    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }

private:
    void applyEnvironment();

    QString m_serverName;
    QString m_rolePassword;
    QString m_userName;
    QString m_password;
};

} // namespace korva::module
