#include "hostdb/SqlScript.h"

#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

static void initHostdbResources()
{
    Q_INIT_RESOURCE(hostdb_sql);
}

namespace korva::hostdb {

namespace {

// Where a script's text stands: in plain SQL, in a quoted literal, or in a
// dollar-quoted body that ends at the same tag.
struct QuoteState
{
    bool inLiteral = false;
    QString dollarTag; // "$$" or "$tag$" while inside one

    bool inside() const { return inLiteral || !dollarTag.isEmpty(); }

    // Follows the quotes of one line.
    void scan(const QString &line)
    {
        static const QRegularExpression tag(QStringLiteral("\\G\\$[A-Za-z_]*\\$"));
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (!dollarTag.isEmpty()) {
                if (line.mid(i, dollarTag.size()) == dollarTag) {
                    i += dollarTag.size() - 1;
                    dollarTag.clear();
                }
            } else if (c == QLatin1Char('\'')) {
                inLiteral = !inLiteral;
            } else if (!inLiteral && c == QLatin1Char('$')) {
                const QRegularExpressionMatch m = tag.match(line, i);
                if (m.hasMatch()) {
                    dollarTag = m.captured();
                    i += dollarTag.size() - 1;
                }
            }
        }
    }
};

} // namespace

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    QuoteState quotes;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (!quotes.inside() && (line.isEmpty() || line.startsWith(QLatin1String("--"))))
            continue;
        quotes.scan(rawLine);
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += rawLine;
        if (!quotes.inside() && line.endsWith(QLatin1Char(';'))) {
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
