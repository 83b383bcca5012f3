/*
 * Picks single keys out of a configuration file and lets environment variables replace what it
 * gave. load() chooses the path, hands it to fromFile() and then applies the environment, which
 * fromFile() alone leaves out. The path and the environment flag are remembered because the
 * password getters repeat the same file-then-environment lookup on each call unless a setter
 * stored a value.
 */
#include "module/DeploymentSettings.h"

#include "db/Secret.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace korva::module {

namespace {

QString fileNameBesideHost()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("korva-expedicao.conf"));
}

void override(QString &value, const char *variable)
{
    // A variable that is set but empty still counts and clears the file's value.
    if (qEnvironmentVariableIsSet(variable))
        value = qEnvironmentVariable(variable);
}

// The value of key in an INI file without sections: "key=value", a ';'
// starting a comment, the value trimmed and unquoted. Read without QSettings,
// which keeps what it parsed in a process-wide cache, and the file's text
// is wiped once read.
QString iniValue(const QString &path, QLatin1String key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {};
    QByteArray bytes = file.readAll();
    QString text = QString::fromUtf8(bytes);
    db::Secret::wipe(bytes);
    QString value;
    for (QStringView line : QStringView(text).split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        // The whole text before '=' must match, so "; server=x" is skipped; when a key occurs
        // twice, the last line wins.
        if (equals < 0 || line.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QStringView rest = line.mid(equals + 1).trimmed();
        if (rest.startsWith(u'"')) {
            // Inside quotes a ';' belongs to the value: "ab;c" has its closing quote at index 5,
            // so four characters from index 1 are taken. Without a closing quote the rest of the
            // line is used.
            const qsizetype end = rest.indexOf(u'"', 1);
            rest = rest.mid(1, end < 0 ? -1 : end - 1);
        } else {
            const qsizetype comment = rest.indexOf(u';');
            if (comment >= 0)
                rest = rest.left(comment).trimmed();
        }
        // Copies the characters, since the view points into text, which is wiped below.
        value = rest.toString();
    }
    db::Secret::wipe(text);
    return value;
}

} // namespace

DeploymentSettings DeploymentSettings::load()
{
    QString path = qEnvironmentVariable("KORVA_EXPEDICAO_CONF");
    // applicationDirPath() needs an application object; without one the path stays empty and no
    // file is read.
    if (path.isEmpty() && QCoreApplication::instance())
        path = fileNameBesideHost();
    DeploymentSettings settings = fromFile(path);
    settings.m_environment = true;
    override(settings.m_serverName, "KORVA_EXPEDICAO_SERVER");
    override(settings.m_userName, "KORVA_EXPEDICAO_USER");
    return settings;
}

DeploymentSettings DeploymentSettings::fromFile(const QString &path)
{
    DeploymentSettings settings;
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return settings;
    settings.m_path = path;
    settings.m_serverName = iniValue(path, QLatin1String("server"));
    settings.m_userName = iniValue(path, QLatin1String("user"));
    return settings;
}

QString DeploymentSettings::rolePassword() const
{
    return m_rolePassword ? *m_rolePassword
                          : readSecret("role_password", "KORVA_EXPEDICAO_ROLE_PASSWORD");
}

QString DeploymentSettings::password() const
{
    return m_password ? *m_password : readSecret("password", "KORVA_EXPEDICAO_PASSWORD");
}

QString DeploymentSettings::readSecret(const char *key, const char *variable) const
{
    QString value;
    if (!m_path.isEmpty())
        value = iniValue(m_path, QLatin1String(key));
    if (m_environment)
        override(value, variable);
    return value;
}

} // namespace korva::module
