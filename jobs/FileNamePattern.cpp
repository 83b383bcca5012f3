#include "jobs/FileNamePattern.h"

#include <QRegularExpression>
#include <stdexcept>

namespace korva::jobs {

namespace {

const QRegularExpression &fieldExpression()
{
    static const QRegularExpression field(QStringLiteral("\\{([^{}]*)\\}"));
    return field;
}

const QStringList &knownFields()
{
    static const QStringList fields = {QStringLiteral("load_list"), QStringLiteral("date"),
                                       QStringLiteral("company"), QStringLiteral("type"),
                                       QStringLiteral("ext")};
    return fields;
}

[[noreturn]] void refuse(const QString &reason)
{
    throw std::invalid_argument(reason.toStdString());
}

} // namespace

FileNamePattern::FileNamePattern(const QString &pattern) : m_pattern(pattern)
{
    if (pattern.isEmpty())
        refuse(QStringLiteral("the file name pattern is empty"));
    if (pattern.contains(QLatin1Char('/')) || pattern.startsWith(QLatin1Char('.')))
        refuse(QStringLiteral("the file name pattern \"%1\" must name a file in the folder: no "
                              "\"/\", no leading \".\"")
                   .arg(pattern));
    QStringList seen;
    for (const auto &match : fieldExpression().globalMatch(pattern)) {
        const QString name = match.captured(1);
        if (!knownFields().contains(name))
            refuse(QStringLiteral("unknown field {%1} in the file name pattern").arg(name));
        seen << name;
    }
    QString rest = pattern;
    rest.remove(fieldExpression());
    if (rest.contains(QLatin1Char('{')) || rest.contains(QLatin1Char('}')))
        refuse(QStringLiteral("unmatched brace in the file name pattern \"%1\"").arg(pattern));
    for (const char *required : {"load_list", "type", "ext"})
        if (!seen.contains(QLatin1String(required)))
            refuse(QStringLiteral("the file name pattern needs {%1}").arg(QLatin1String(required)));
}

QString FileNamePattern::fileName(qint64 loadList, const QDate &date, int company, bool synthetic,
                                  const QString &extension) const
{
    QString name = m_pattern;
    name.replace(QStringLiteral("{load_list}"), QString::number(loadList));
    name.replace(QStringLiteral("{date}"), date.toString(QStringLiteral("yyyy-MM-dd")));
    name.replace(QStringLiteral("{company}"), QString::number(company));
    name.replace(QStringLiteral("{type}"),
                 synthetic ? QStringLiteral("sintetico") : QStringLiteral("analitico"));
    name.replace(QStringLiteral("{ext}"), extension);
    return name;
}

} // namespace korva::jobs
