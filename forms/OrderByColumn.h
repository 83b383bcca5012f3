#pragma once

#include <QStringList>

namespace korva::forms {

// The SQL lines of a query ordered by one field, as a column-title click
// orders a grid: everything from the last line containing
// "/* Clausula ORDER BY */" on is dropped (when no such line exists, the line
// "/* Clausula WHERE */" is appended instead), then the lines
// "/* Clausula ORDER BY */" and ORDER BY "<field>" follow, with any double
// quotation mark in the field name doubled.
QStringList orderByColumn(const QStringList &lines, const QString &fieldName);

} // namespace korva::forms
