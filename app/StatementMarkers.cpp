/*
 * Edits composed statements by looking for comment markers in their lines. Both editing functions
 * work on a copy and write the markers back, so their result can be edited again.
 */
#include "app/StatementMarkers.h"

#include "db/SqlText.h"

namespace korva::app {

const QString &whereMarker()
{
    static const QString marker = QStringLiteral("/* Clausula WHERE */");
    return marker;
}

const QString &orderByMarker()
{
    static const QString marker = QStringLiteral("/* Clausula ORDER BY */");
    return marker;
}

const QString &detailsMarker()
{
    static const QString marker = QStringLiteral("/*DETALHES*/");
    return marker;
}

namespace {

// Index of the last line containing marker at or after from; -1 when none.
int lastLineWith(const QStringList &lines, const QString &marker, int from = 0)
{
    // Searches from the end, so when a marker occurs twice the later line counts.
    for (int i = int(lines.size()) - 1; i >= from; --i) {
        if (lines.at(i).contains(marker))
            return i;
    }
    return -1;
}

} // namespace

QStringList withSearchCondition(const QStringList &lines, const QString &condition)
{
    QStringList result = lines;
    const int where = lastLineWith(lines, whereMarker());
    if (where < 0) {
        result.append(whereMarker());
        result.append(condition);
        return result;
    }
    const int orderBy = lastLineWith(lines, orderByMarker());
    if (orderBy > where)
        result.remove(where, orderBy - where);
    result.insert(where, whereMarker());
    result.insert(where + 1, condition);
    return result;
}

QStringList withOrderByField(const QStringList &lines, const QString &fieldName)
{
    const int marker = lastLineWith(lines, orderByMarker());
    QStringList result = lines;
    // Cutting at the marker drops the earlier ordering, so repeated calls replace it instead of
    // piling up ORDER BY lines.
    if (marker >= 0)
        result = lines.mid(0, marker);
    else
        result.append(whereMarker());
    result.append(orderByMarker());
    result.append(QStringLiteral("ORDER BY ") + db::quoteName(fieldName));
    return result;
}

} // namespace korva::app
