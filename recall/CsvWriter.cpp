/*
 * Turns a cursor's header and rows into comma-separated lines and sends them through a file writer
 * that must be committed at the end. A cursor without rows still yields the header line, and the
 * result is 0.
 */
#include "recall/CsvWriter.h"

#include "report/SafeFileWriter.h"
#include "report/TableCursor.h"

#include <QIODevice>

namespace korva::recall {

QString CsvWriter::field(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\r')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    // Inner quotes are doubled before the outer ones are added: 5" pipe, red becomes "5"" pipe,
    // red".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int CsvWriter::write(report::TableCursor &cursor, const QString &path)
{
    report::SafeFileWriter file(path);
    QIODevice &out = file.device();
    const int fields = cursor.fieldCount();
    const auto writeLine = [&](const auto &textOf) {
        QString line;
        for (int k = 0; k < fields; ++k) {
            if (k > 0)
                line += QLatin1Char(',');
            line += field(textOf(k));
        }
        line += QStringLiteral("\r\n");
        out.write(line.toUtf8());
    };
    writeLine([&](int k) { return cursor.displayName(k); });
    int rows = 0;
    for (cursor.first(); !cursor.eof(); cursor.next()) {
        writeLine([&](int k) { return cursor.text(k); });
        ++rows;
    }
    // An exception from the cursor skips this step, so partial output does not replace the old
    // file.
    file.commit();
    return rows;
}

} // namespace korva::recall
