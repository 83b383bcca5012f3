#pragma once

#include <QString>
#include <QStringView>

namespace korva::db::quotes {

// The one scanner of quoted runs in SQL text, for every dialect this layer
// reads or writes. A run opens at a quote character and ends at its closer;
// inside, a doubled closer is an escaped quote character, not the end.
enum class Style
{
    Oracle,    // '...' literals and "..." names
    Sqlite,    // also `...` and [...] names (no escape inside brackets)
    PostgreSql // '...' and "..." and dollar quotes $$...$$ / $tag$...$tag$
};

// A quoted run found at a position of the text.
struct Run
{
    qsizetype end = 0;   // index just past the closer (the text's size when unterminated)
    bool closed = false; // false when the text ends inside the run
};

// The run that opens at text[at], or nothing (end == at) when no run opens
// there in style.
Run runAt(QStringView text, qsizetype at, Style style);

// The inside of a whole run as written ("a""b" gives a"b, 'it''s' gives
// it's, [x] gives x, $t$body$t$ gives body).
QString inside(QStringView run);

// A name in double quotation marks, inner marks doubled: "A""B" for A"B.
QString name(const QString &name);

} // namespace korva::db::quotes
