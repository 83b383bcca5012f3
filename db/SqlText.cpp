/*
 * Cuts a script into statements line by line, leaving the recognition of quotes to the shared
 * scanner. Chunks of whole lines gather in one buffer until the buffer ends with a semicolon.
 */
#include "db/SqlText.h"

#include "db/SqlQuotes.h"

#include <QStringList>

namespace korva::db {

QString quoteName(const QString &name)
{
    return quotes::name(name);
}

QStringList splitSqlScript(const QString &script)
{
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    while (i < n) {
        qsizetype lineEnd = script.indexOf(QLatin1Char('\n'), i);
        if (lineEnd < 0)
            lineEnd = n;
        const QStringView firstLine = QStringView(script).mid(i, lineEnd - i).trimmed();
        if (firstLine.isEmpty() || firstLine.startsWith(QLatin1String("--"))) {
            i = lineEnd + 1;
            continue;
        }
        // Whole lines up to one that ends outside every quoted run.
        for (qsizetype j = i; j < lineEnd;) {
            const qsizetype end = quotes::runAt(script, j, quotes::Style::PostgreSql).end;
            if (end == j) {
                ++j;
                continue;
            }
            // The run may close on a later line. The chunk then grows to the end of that line and
            // the scan goes on there, as another run may open behind the closer. An unterminated
            // run takes in the rest of the script.
            j = end;
            if (j > lineEnd) {
                lineEnd = script.indexOf(QLatin1Char('\n'), j);
                if (lineEnd < 0)
                    lineEnd = n;
            }
        }
        if (!current.isEmpty())
            current += QLatin1Char('\n');
        current += QStringView(script).mid(i, lineEnd - i);
        i = lineEnd + 1;
        // Only a semicolon at the end of a chunk splits: the line "a; b;" gives the one statement
        // "a; b".
        if (current.trimmed().endsWith(QLatin1Char(';'))) {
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

} // namespace korva::db
