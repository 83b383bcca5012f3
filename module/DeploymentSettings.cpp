#include "module/DeploymentSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace korva::module {

namespace {

QString fileNameBesideHost()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("korva-expedicao.conf"));
}

void override(QString &value, const char *variable)
{
    if (qEnvironmentVariableIsSet(variable))
        value = qEnvironmentVariable(variable);
}

} // namespace

DeploymentSettings DeploymentSettings::load()
{
    QString path = qEnvironmentVariable("KORVA_EXPEDICAO_CONF");
    if (path.isEmpty() && QCoreApplication::instance())
        path = fileNameBesideHost();
    DeploymentSettings settings = fromFile(path);
    settings.applyEnvironment();
    return settings;
}

DeploymentSettings DeploymentSettings::fromFile(const QString &path)
{
    DeploymentSettings settings;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return settings;
    QSettings file(path, QSettings::IniFormat);
    settings.m_serverName = file.value(QStringLiteral("server")).toString();
    settings.m_rolePassword = file.value(QStringLiteral("role_password")).toString();
    settings.m_userName = file.value(QStringLiteral("user")).toString();
    settings.m_password = file.value(QStringLiteral("password")).toString();
    return settings;
}

void DeploymentSettings::applyEnvironment()
{
    override(m_serverName, "KORVA_EXPEDICAO_SERVER");
    override(m_rolePassword, "KORVA_EXPEDICAO_ROLE_PASSWORD");
    override(m_userName, "KORVA_EXPEDICAO_USER");
    override(m_password, "KORVA_EXPEDICAO_PASSWORD");
}

} // namespace korva::module
