#pragma once

#include <QString>

namespace korva::db {
class Query;
}

// Marker replacement in SQL texts, private to the dispatch report until the
// module's shared query helpers offer it.
namespace korva::dispatch::detail {

// The text with every occurrence of marker (case-sensitive) replaced; text
// produced by a replacement is not searched again. An empty marker is never
// found, so the text comes back unchanged.
QString replaceMarker(const QString &text, const QString &marker, const QString &replacement);

// Applies replaceMarker to every SQL line of the query, in place (which
// closes the query). A marker split across two lines is not found.
void replaceMarkerInSql(db::Query &query, const QString &marker, const QString &replacement);

} // namespace korva::dispatch::detail
