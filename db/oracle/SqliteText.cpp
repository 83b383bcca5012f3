/*
 * Supplies small, independent text helpers for writing SQL: quoting a string, checking a name
 * against a fixed word list, and joining pieces with the right spacing.
 */
#include "db/oracle/SqliteText.h"

#include <QSet>

namespace korva::db::oracle {

QString sqlStringLiteral(const QString &text)
{
    // O'Neil becomes 'O''Neil'. The replacement works in place, hence the copy of the constant
    // argument.
    return QLatin1Char('\'') + QString(text).replace(u'\'', QLatin1String("''")) +
           QLatin1Char('\'');
}

bool isSqliteReserved(const QString &word)
{
    static const QSet<QString> words = {
        "ABORT",     "ACTION",       "AFTER",     "ANALYZE",   "ATTACH",   "AUTOINCREMENT",
        "BEFORE",    "CASCADE",      "COLLATE",   "CONFLICT",  "DATABASE", "DEFERRED",
        "DETACH",    "DO",           "EXCLUSIVE", "EXCLUDE",   "EXPLAIN",  "FAIL",
        "FILTER",    "FOLLOWING",    "GENERATED", "GLOB",      "GROUPS",   "IF",
        "IGNORE",    "IMMEDIATE",    "INDEXED",   "INSTEAD",   "ISNULL",   "LIMIT",
        "MATCH",     "MATERIALIZED", "NOTHING",   "NOTNULL",   "OFFSET",   "OTHERS",
        "PLAN",      "PRAGMA",       "PRECEDING", "QUERY",     "RAISE",    "RANGE",
        "RECURSIVE", "REGEXP",       "REINDEX",   "RELEASE",   "RENAME",   "REPLACE",
        "RETURNING", "ROW",          "ROWS",      "SAVEPOINT", "TEMP",     "TEMPORARY",
        "TIES",      "TRANSACTION",  "TRIGGER",   "UNBOUNDED", "VACUUM",   "VIRTUAL",
        "WINDOW",    "WITHOUT"};
    // The comparison is case-sensitive: LIMIT is found, limit is not.
    return words.contains(word);
}

void appendSql(QString &out, const QString &piece)
{
    // Besides adding nothing, an empty piece has no first character for the test below to read.
    if (piece.isEmpty())
        return;
    if (!out.isEmpty()) {
        const QChar last = out.back();
        const QChar first = piece.front();
        // Only the two touching characters decide. COUNT and ( join as COUNT(, and a comma follows
        // its operand directly, but = and ( become = ( with a blank.
        const bool glued = last == u'(' || last == u'.' || last == u' ' || first == u')' ||
                           first == u',' || first == u'.' ||
                           (first == u'(' && (last.isLetterOrNumber() || last == u'_'));
        if (!glued)
            out += QLatin1Char(' ');
    }
    out += piece;
}

} // namespace korva::db::oracle
