#pragma once

#include <QString>
#include <QStringList>

namespace korva::app {

// The forms compose their statements as lines. Three comment markers, each
// found anywhere in a line (case-sensitive), say where the composed parts go:
// the search condition after the WHERE marker, the ordering after the ORDER
// BY marker, and the detail columns of a synthetic text at the DETAILS marker.

const QString &whereMarker();   // "/* Clausula WHERE */"
const QString &orderByMarker(); // "/* Clausula ORDER BY */"
const QString &detailsMarker(); // "/*DETALHES*/"

// The lines with their search part replaced: the lines from the last WHERE
// marker up to (not including) the last ORDER BY marker after it give way to
// the WHERE marker and condition; lines before the WHERE marker are kept.
// Without a WHERE marker both lines are appended.
QStringList withSearchCondition(const QStringList &lines, const QString &condition);

// The lines ordered by one field, as a column-title click orders a grid:
// everything from the last line containing the ORDER BY marker on is dropped
// (when no such line exists, the WHERE marker line is appended instead), then
// the ORDER BY marker line and ORDER BY "<field>" follow (db::quoteName()).
QStringList withOrderByField(const QStringList &lines, const QString &fieldName);

} // namespace korva::app
