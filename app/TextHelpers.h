#pragma once

#include <QString>

namespace korva::db {
class Query;
}

// Marker replacement in SQL texts composed line by line.
namespace korva::app {

// The text with every occurrence of marker (case-sensitive) replaced, left
// to right; text produced by a replacement is not searched again. An empty
// marker leaves the text unchanged.
QString SubstituiTexto(const QString &texto, const QString &marcador, const QString &substituto);

// Applies SubstituiTexto to each line of the query's SQL text (a marker that
// spans two lines is not found). Changing the text closes the query.
void SubstituiTextoSQL(db::Query &query, const QString &marcador, const QString &substituto);

} // namespace korva::app
