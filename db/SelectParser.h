#pragma once

// Internal to the data-access layer: enough of SQLite statement text to find
// the parts of a SELECT (its select list and its sources) without
// understanding the rest, for the inference of result columns and dates.

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace korva::db {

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
