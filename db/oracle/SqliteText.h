#pragma once

#include <QString>

namespace korva::db::oracle {

// Pieces of SQLite text as the rewriter writes them.

// A text as an SQLite string literal, quotes doubled.
QString sqlStringLiteral(const QString &text);

// Whether an upper-case word is one SQLite reserves that Oracle lets a schema
// use as a name (such a name is written quoted).
bool isSqliteReserved(const QString &word);

// Appends a piece of SQL text with the blank that separates it from the text so far.
void appendSql(QString &out, const QString &piece);

} // namespace korva::db::oracle
