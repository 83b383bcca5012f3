#include "jobs/JobFile.h"

#include "app/PasswordSource.h"
#include "db/Secret.h"
#include "jobs/DateWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

namespace korva::jobs {

namespace {

struct Entry
{
    QString value;
    int line = 0;
};

// One section as written: its header line and its keys.
struct Section
{
    QString header; // "mail" or "job NAME"
    int line = 0;
    QHash<QString, Entry> keys;
};

const QStringList kMailKeys = {QStringLiteral("server"), QStringLiteral("user"),
                               QStringLiteral("password_file"), QStringLiteral("from"),
                               QStringLiteral("ca_file")};
const QStringList kJobKeys = {QStringLiteral("db"),
                              QStringLiteral("user"),
                              QStringLiteral("password_file"),
                              QStringLiteral("role_password_file"),
                              QStringLiteral("company"),
                              QStringLiteral("language"),
                              QStringLiteral("filters"),
                              QStringLiteral("window"),
                              QStringLiteral("reports"),
                              QStringLiteral("folder"),
                              QStringLiteral("pattern"),
                              QStringLiteral("quiet_if_empty"),
                              QStringLiteral("mail_to"),
                              QStringLiteral("subject"),
                              QStringLiteral("mail_per"),
                              QStringLiteral("mail_when_empty")};

class SectionReader
{
public:
    SectionReader(const Section &section, const QString &folder)
        : m_section(section), m_folder(folder)
    {}

    bool has(const QString &key) const { return m_section.keys.contains(key); }
    int lineOf(const QString &key) const
    {
        return has(key) ? m_section.keys.value(key).line : m_section.line;
    }
    QString text(const QString &key, const QString &fallback = {}) const
    {
        return has(key) ? m_section.keys.value(key).value : fallback;
    }
    QString required(const QString &key) const
    {
        if (!has(key) || text(key).isEmpty())
            throw JobFileError(m_section.line,
                               QStringLiteral("[%1] needs \"%2 =\"").arg(m_section.header, key));
        return text(key);
    }
    QString path(const QString &key, bool need) const
    {
        if (!need && !has(key))
            return {};
        const QString value = required(key);
        if (value == QLatin1String("-") || value == QLatin1String("/dev/stdin"))
            throw JobFileError(
                lineOf(key), QStringLiteral("%1 cannot be standard input in a job file").arg(key));
        return QDir(m_folder).absoluteFilePath(value);
    }
    bool yesNo(const QString &key) const
    {
        const QString value = text(key, QStringLiteral("no"));
        if (value != QLatin1String("yes") && value != QLatin1String("no"))
            throw JobFileError(lineOf(key), QStringLiteral("%1 takes yes or no").arg(key));
        return value == QLatin1String("yes");
    }
    // A password file that exists, is private and holds a password; read
    // through the programs' own reader, the password wiped at once.
    void checkPasswordFile(const QString &key, const QString &path) const
    {
        try {
            QString password = app::PasswordSource::fromFile(path);
            db::Secret::wipe(password);
        } catch (const std::exception &error) {
            throw JobFileError(lineOf(key), QString::fromUtf8(error.what()));
        }
    }

private:
    const Section &m_section;
    QString m_folder;
};

QList<Section> sections(const QString &text)
{
    static const QRegularExpression header(QStringLiteral("^\\[\\s*([^\\]]*?)\\s*\\]$"));
    static const QRegularExpression keyValue(QStringLiteral("^([A-Za-z_]+)\\s*=\\s*(.*)$"));
    QList<Section> found;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = int(i) + 1;
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')))
            continue;
        if (const auto match = header.match(line); match.hasMatch()) {
            const QString name = match.captured(1).simplified();
            const bool job = name.startsWith(QLatin1String("job ")) && name.size() > 4;
            if (name != QLatin1String("mail") && !job)
                throw JobFileError(number, QStringLiteral("unknown section [%1]: [mail] or "
                                                          "[job NAME]")
                                               .arg(name));
            for (const Section &seen : found)
                if (seen.header == name)
                    throw JobFileError(number, QStringLiteral("[%1] is given twice (first on "
                                                              "line %2)")
                                                   .arg(name)
                                                   .arg(seen.line));
            found << Section{name, number, {}};
            continue;
        }
        const auto match = keyValue.match(line);
        if (!match.hasMatch())
            throw JobFileError(number, QStringLiteral("not a \"key = value\" line"));
        if (found.isEmpty())
            throw JobFileError(number, QStringLiteral("a key before any section"));
        Section &section = found.last();
        const QString key = match.captured(1);
        const QStringList &known = section.header == QLatin1String("mail") ? kMailKeys : kJobKeys;
        if (!known.contains(key))
            throw JobFileError(
                number, QStringLiteral("unknown key \"%1\" in [%2]").arg(key, section.header));
        if (section.keys.contains(key))
            throw JobFileError(number, QStringLiteral("\"%1\" is given twice (first on line %2)")
                                           .arg(key)
                                           .arg(section.keys.value(key).line));
        section.keys.insert(key, Entry{match.captured(2).trimmed(), number});
    }
    return found;
}

MailServer mailServer(const SectionReader &in)
{
    MailServer server;
    server.url = in.required(QStringLiteral("server"));
    if (!server.url.startsWith(QLatin1String("smtps://")) &&
        !server.url.startsWith(QLatin1String("smtp://")))
        throw JobFileError(in.lineOf(QStringLiteral("server")),
                           QStringLiteral("server must begin with smtps:// (TLS) or smtp:// "
                                          "(STARTTLS)"));
    server.from = in.required(QStringLiteral("from"));
    server.user = in.text(QStringLiteral("user"));
    if (!server.user.isEmpty()) {
        server.passwordFile = in.path(QStringLiteral("password_file"), true);
        in.checkPasswordFile(QStringLiteral("password_file"), server.passwordFile);
    }
    server.caFile = in.path(QStringLiteral("ca_file"), false);
    return server;
}

JobSettings job(const Section &section, const SectionReader &in, const QString &folder,
                const QDate &today)
{
    JobSettings settings;
    settings.name = section.header.mid(4).trimmed();
    settings.line = section.line;
    QString db = in.required(QStringLiteral("db"));
    if (!db.startsWith(QLatin1String("postgresql:")) && !db.startsWith(QLatin1String("postgres:")))
        db = QDir(folder).absoluteFilePath(db);
    const QString passwordFile = in.path(QStringLiteral("password_file"), true);
    in.checkPasswordFile(QStringLiteral("password_file"), passwordFile);
    QStringList &args = settings.runArguments;
    args << QStringLiteral("--db") << db << QStringLiteral("--user")
         << in.required(QStringLiteral("user")) << QStringLiteral("--password-file")
         << passwordFile;
    if (in.has(QStringLiteral("role_password_file"))) {
        const QString roleFile = in.path(QStringLiteral("role_password_file"), true);
        in.checkPasswordFile(QStringLiteral("role_password_file"), roleFile);
        args << QStringLiteral("--role-password-file") << roleFile;
    }
    for (const char *key : {"company", "language"})
        if (in.has(QLatin1String(key)))
            args << QStringLiteral("--") + QLatin1String(key) << in.required(QLatin1String(key));

    const QString filtersKey = QStringLiteral("filters");
    const QStringList filters = QProcess::splitCommand(in.text(filtersKey));
    args << filters;
    try {
        if (in.has(QStringLiteral("reports")))
            settings.outputs = JobSettings::readOutputs(in.text(QStringLiteral("reports")));
    } catch (const batch::InvalidOption &invalid) {
        throw JobFileError(in.lineOf(QStringLiteral("reports")), invalid.message());
    }
    try {
        settings.check();
    } catch (const batch::InvalidOption &invalid) {
        throw JobFileError(in.has(filtersKey) ? in.lineOf(filtersKey) : section.line,
                           invalid.message());
    }

    settings.windowWords = QProcess::splitCommand(in.required(QStringLiteral("window")));
    try {
        DateWindow::parse(settings.windowWords, today);
    } catch (const std::invalid_argument &error) {
        throw JobFileError(in.lineOf(QStringLiteral("window")), QString::fromUtf8(error.what()));
    }
    settings.folder = in.path(QStringLiteral("folder"), true);
    if (!QFileInfo(settings.folder).isDir())
        throw JobFileError(in.lineOf(QStringLiteral("folder")),
                           QStringLiteral("%1 is not an existing folder").arg(settings.folder));
    if (in.has(QStringLiteral("pattern"))) {
        try {
            settings.pattern = FileNamePattern(in.text(QStringLiteral("pattern")));
        } catch (const std::invalid_argument &error) {
            throw JobFileError(in.lineOf(QStringLiteral("pattern")),
                               QString::fromUtf8(error.what()));
        }
    }
    settings.quietIfEmpty = in.yesNo(QStringLiteral("quiet_if_empty"));
    settings.mailWhenEmpty = in.yesNo(QStringLiteral("mail_when_empty"));
    for (const QString &to : in.text(QStringLiteral("mail_to")).split(QLatin1Char(',')))
        if (!to.trimmed().isEmpty())
            settings.mailTo << to.trimmed();
    static const QRegularExpression address(QStringLiteral("^[^@\\s<>,]+@[^@\\s<>,]+$"));
    for (const QString &to : settings.mailTo)
        if (!address.match(to).hasMatch())
            throw JobFileError(in.lineOf(QStringLiteral("mail_to")),
                               QStringLiteral("\"%1\" is not a mail address").arg(to));
    settings.subject = in.text(QStringLiteral("subject"), settings.subject);
    const QString per = in.text(QStringLiteral("mail_per"), QStringLiteral("job"));
    if (per != QLatin1String("job") && per != QLatin1String("load-list"))
        throw JobFileError(in.lineOf(QStringLiteral("mail_per")),
                           QStringLiteral("mail_per takes job or load-list"));
    settings.mailPer =
        per == QLatin1String("job") ? JobSettings::MailPer::Job : JobSettings::MailPer::LoadList;
    return settings;
}

} // namespace

JobFileError::JobFileError(int line, const QString &reason)
    : std::runtime_error(reason.toStdString()), m_line(line), m_reason(reason)
{}

JobFile JobFile::read(const QString &path, const QDate &today)
{
    QFile file(path);
    // The file says who logs in, where files go and whom they are mailed
    // to: one that others may change is refused, as a password file is.
    if (file.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        throw JobFileError(0, QStringLiteral("%1 may be changed by other users; make it writable "
                                             "by its owner alone (chmod go-w %1)")
                                  .arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw JobFileError(0, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return parse(QString::fromUtf8(file.readAll()), QFileInfo(path).absolutePath(), today);
}

JobFile JobFile::parse(const QString &text, const QString &folder, const QDate &today)
{
    JobFile jobs;
    int mailLine = 0;
    int firstMailTo = 0;
    for (const Section &section : sections(text)) {
        const SectionReader in(section, folder);
        if (section.header == QLatin1String("mail")) {
            jobs.mail = mailServer(in);
            jobs.hasMail = true;
            mailLine = section.line;
            continue;
        }
        jobs.jobs << job(section, in, folder, today);
        if (!jobs.jobs.last().mailTo.isEmpty() && firstMailTo == 0)
            firstMailTo = in.lineOf(QStringLiteral("mail_to"));
    }
    if (jobs.jobs.isEmpty())
        throw JobFileError(0, QStringLiteral("no [job NAME] section"));
    if (firstMailTo > 0 && mailLine == 0)
        throw JobFileError(firstMailTo,
                           QStringLiteral("mail_to needs a [mail] section naming the server"));
    return jobs;
}

} // namespace korva::jobs
