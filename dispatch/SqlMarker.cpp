/*
 * Replaces every occurrence of a marker in a text, or in each line of a query's SQL.
 */
#include "dispatch/SqlMarker.h"

#include "db/Query.h"

namespace korva::dispatch::detail {

QString replaceMarker(const QString &text, const QString &marker, const QString &replacement)
{
    // An empty marker would match at every position without advancing, and the loop would never
    // end.
    if (marker.isEmpty())
        return text;
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = text.indexOf(marker, from, Qt::CaseSensitive);
        if (at < 0)
            break;
        result += QStringView(text).mid(from, at - from);
        result += replacement;
        // Resumes after the marker in the original text, so a replacement that itself contains the
        // marker is not expanded again.
        from = at + marker.size();
    }
    result += QStringView(text).mid(from);
    return result;
}

void replaceMarkerInSql(db::Query &query, const QString &marker, const QString &replacement)
{
    // Works on a copy, line by line, so a marker split across two lines is not found; setSql then
    // stores the result.
    QStringList lines = query.sql();
    for (QString &line : lines)
        line = replaceMarker(line, marker, replacement);
    query.setSql(lines);
}

} // namespace korva::dispatch::detail
