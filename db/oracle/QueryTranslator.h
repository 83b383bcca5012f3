#pragma once

#include "db/oracle/DateTextConversion.h"
#include "db/oracle/Rewriter.h"
#include "db/oracle/RoutineInliner.h"
#include "db/oracle/SqliteText.h"
#include "db/oracle/TokenList.h"

#include <QHash>

namespace korva::db::oracle {

// Writes queries, conditions and expressions of one statement in SQLite's
// dialect: old-style outer joins become ANSI joins, schema objects and
// routines get their SQLite names, named parameters become ?N, and the
// constructs whose meaning differs ('' as NULL, ||, division, NULL ordering,
// USER, SYSDATE, DUAL) are written so that SQLite answers as Oracle would;
// so are the implicit conversions between dates and text (DateTextConversion).
class QueryTranslator
{
public:
    // Parameters are numbered in order of first appearance in tokens.
    QueryTranslator(const TokenList &tokens, const Catalog &catalog);

    QString query(int b, int e);      // SELECT ..., compound and WITH included
    QString expression(int b, int e); // any expression or clause text
    // An expression or clause text whose names refer to the single source
    // [sourceB, sourceE) (the table of an UPDATE or DELETE).
    QString expressionOver(int sourceB, int sourceE, int b, int e);
    QString tableName(int b, int e, int *next) const; // schema object name chain at b
    bool isRoutine(const QString &dotted) const;
    bool forServer() const { return m_catalog.target == Target::Server; }
    // The target's name of a schema object (table, view, index, global
    // temporary table) and of a routine, for a dotted Oracle name.
    QString objectName(const QString &dotted) const;
    QString routineName(const QString &dotted) const;
    // The target's name of an Oracle function (the server's helper when
    // Oracle's meaning differs from PostgreSQL's own function).
    QString functionName(const QString &oracleFunction) const;
    // A name written quoted (reserved by the target, or quoted by the user).
    QString quotedName(const QString &name, bool userQuoted) const;
    QStringList parameterNames() const { return m_params; }
    // The sources of the FROM clause [fromB, fromE) as SQLite "FROM ..." text
    // without join conditions, and their names (upper-cased). Throws DbError.
    QString sourcesText(int fromB, int fromE, QStringList *names);

private:
    QString simpleSelect(int b, int e);
    // keepDual: a FROM of DUAL alone is kept (the select list has "*").
    QString fromAndWhere(int fromB, int fromE, int whereB, int whereE, bool keepDual);

    // Sets whether (+) may appear, for the lifetime of the object.
    class MarksAllowed
    {
    public:
        MarksAllowed(bool &flag, bool allowed) : m_flag(flag), m_saved(flag) { flag = allowed; }
        ~MarksAllowed() { m_flag = m_saved; }
        MarksAllowed(const MarksAllowed &) = delete;
        MarksAllowed &operator=(const MarksAllowed &) = delete;

    private:
        bool &m_flag;
        bool m_saved;
    };
    QString ansiFrom(int b, int e);
    // The sources of a FROM item written with ANSI joins: each source's
    // tokens and the end of the join text after it.
    struct JoinedSource
    {
        int b, e, joinEnd;
    };
    std::vector<JoinedSource> joinedSources(int b, int e) const;
    QString tableSource(int b, int e, QString *name, bool *dual);
    QString orderBy(int b, int e);
    QString plain(int b, int e);
    QString toDateOfNumber(int open, int close);
    // Server: DECODE, NVL, NVL2, GREATEST and LEAST written as PostgreSQL
    // expressions with Oracle's meaning; empty for any other function.
    QString serverConditional(const QString &function, int open, int close);
    // DECODE, NVL, NVL2, GREATEST and LEAST whose result takes the type of a
    // text literal (DECODE's first result, NVL2's second argument, the first
    // argument of the others), as in Oracle: the other results are written
    // as text. Empty for any other call.
    QString textTypedConditional(const QString &function, int open, int close);
    QString name(int i, int e, int *next);
    QString concatenations(int b, int e);
    QString concatenation(int b, int e);
    QString caseExpression(int b, int end);
    QString alias(int i) const;
    QString dateLiteral(int i) const;
    bool groupsOverComputedDerivedTable(int fromB, int fromE) const;

    const TokenList &m_t;
    const Catalog &m_catalog;
    DateTextConversion m_dates{m_t, m_catalog, *this};
    RoutineInliner m_inliner{m_t, m_catalog, *this};
    QStringList m_params;
    bool m_keepNextDerivedTable = false; // see groupsOverComputedDerivedTable
    QHash<QString, int> m_paramIndex;    // name -> number of its ?N
    bool m_marksAllowed = false;         // translating the WHERE of an old-style join
};

} // namespace korva::db::oracle
