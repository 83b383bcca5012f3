#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace korva::db {

// ---- Marker lines and names in composed statements ----
//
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
// the ORDER BY marker line and ORDER BY "<field>" follow (quoteName()).
QStringList withOrderByField(const QStringList &lines, const QString &fieldName);

// A name in double quotation marks, inner marks doubled: "A""B" for A"B.
QString quoteName(const QString &name);

// Splits a SQL script into its statements: a statement ends with a ';' at the
// end of a line, outside quotes ('...', "...") and PostgreSQL's dollar quotes
// ($$...$$, $tag$...$tag$), so routine bodies keep their own ';'. Lines
// starting with "--" outside quotes are comments and dropped. The
// terminating ';' is not part of the statement. Blank statements are skipped.
QStringList splitSqlScript(const QString &script);

// Lexical helpers over SQLite statement text: enough to find the parts of a
// SELECT (its select list and its sources) without understanding the rest.
struct SqlToken
{
    enum class Kind
    {
        Word,
        Number,
        QuotedName,
        String,
        Symbol
    };
    Kind kind;
    int start; // offset in the text
    int length;
    int depth; // parenthesis depth before the token
    QStringView text(const QString &sql) const { return QStringView(sql).mid(start, length); }
    bool isWord(const QString &sql, const char *word) const;
    bool isSymbol(const QString &sql, char symbol) const;
};

// Tokens of the text, comments left out.
QList<SqlToken> tokenizeSql(const QString &sql);

// One entry of a select list.
struct SelectItem
{
    QString expression; // without the alias
    QString alias;      // as written, quotes removed; empty when none
    bool aliasQuoted = false;
    bool isStar = false; // "*" or "t.*"
};

// The main SELECT of a statement: its select list, and its sources ("FROM
// ..." with WHERE, GROUP BY and HAVING) up to a compound operator, ORDER BY
// or LIMIT. valid is false when the text is not a SELECT.
struct SelectShape
{
    bool valid = false;
    QList<SelectItem> items;
    QString sources;
};

SelectShape parseSelect(const QString &sql);

// One source of a FROM clause: a table or view name, or a derived table.
struct SqlSource
{
    QString name;     // table or view as written (empty for a derived table)
    QString subquery; // text inside the parentheses of a derived table
    QString alias;    // as written, quotes removed; empty when none
};

// The sources of "FROM ..." text (as SelectShape::sources gives it), in
// order, whether separated by commas or by JOIN.
QList<SqlSource> parseSources(const QString &sources);

// Splits the text at commas outside parentheses (whitespace trimmed).
QStringList splitTopLevel(const QString &text);

} // namespace korva::db
