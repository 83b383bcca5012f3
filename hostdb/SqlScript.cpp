#include "hostdb/SqlScript.h"

#include <QFile>
#include <stdexcept>

static void initHostdbResources()
{
    Q_INIT_RESOURCE(hostdb_sql);
}

namespace korva::hostdb {

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (!inQuote && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        for (QChar c : rawLine) {
            if (c == QLatin1Char('\''))
                inQuote = !inQuote;
        }
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += rawLine;
        if (!inQuote && line.endsWith(QLatin1Char(';'))) {
            current = current.trimmed();
            current.chop(1);
            if (!current.trimmed().isEmpty())
                statements << current.trimmed();
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QString embeddedScript(const QString &name)
{
    initHostdbResources();
    QFile file(QStringLiteral(":/hostdb/sql/") + name);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("missing embedded SQL script: " + name.toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace korva::hostdb
