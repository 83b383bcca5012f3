#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace korva::db::oracle {

// Turns a comma-separated FROM list and the WHERE conditions of an old-style
// Oracle outer join ("(+)") into ANSI joins: every table that carries a (+)
// condition becomes the right side of a LEFT JOIN whose ON clause gathers all
// of its (+) conditions, placed after every table those conditions refer to.
// The other tables stay in the comma list, the other conditions in WHERE.
class OuterJoinPlanner
{
public:
    struct Source
    {
        QString sql;  // SQLite text of the source, alias included
        QString name; // the name conditions refer to it by (alias or table)
    };
    struct Condition
    {
        QString sql;        // SQLite text of the condition, (+) removed
        QString optional;   // source marked with (+); empty for a plain condition
        QStringList refers; // other sources the condition names
    };
    struct Result
    {
        QString from;  // text after FROM
        QString where; // text after WHERE; empty when no condition is left
    };

    // Throws DbError (ORA-01416) when two sources are outer-joined to each
    // other, ORA-01417 when one is outer-joined to two others. Nested, each
    // LEFT JOIN is written inside the comma list's item that holds the table
    // it joins (PostgreSQL scopes an ON clause to its own item); otherwise
    // every LEFT JOIN follows the whole comma list.
    static Result plan(const std::vector<Source> &sources, const std::vector<Condition> &conditions,
                       bool nested = false);
};

} // namespace korva::db::oracle
