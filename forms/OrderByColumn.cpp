/*
 * Returns a changed copy of a query's lines, cut at the old ordering marker and ended with a new
 * one.
 */
#include "forms/OrderByColumn.h"

namespace korva::forms {

QStringList orderByColumn(const QStringList &lines, const QString &fieldName)
{
    static const QString orderMarker = QStringLiteral("/* Clausula ORDER BY */");
    int marker = -1;
    for (int i = 0; i < lines.size(); ++i) {
        // The scan runs on after a match, so a later marker replaces an earlier one.
        if (lines.at(i).contains(orderMarker))
            marker = i;
    }
    QStringList result = lines;
    if (marker >= 0)
        result = lines.mid(0, marker);
    else
        result.append(QStringLiteral("/* Clausula WHERE */"));
    QString quoted = fieldName;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    result.append(orderMarker);
    result.append(QStringLiteral("ORDER BY \"%1\"").arg(quoted));
    return result;
}

} // namespace korva::forms
