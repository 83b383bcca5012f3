#pragma once

#include "db/oracle/Rewriter.h"
#include "db/oracle/TokenList.h"

namespace korva::db::oracle {

// Writes queries, conditions and expressions of one statement in SQLite's
// dialect: old-style outer joins become ANSI joins, schema objects and
// routines get their SQLite names, named parameters become ?N, and the
// constructs whose meaning differs ('' as NULL, ||, division, NULL ordering,
// USER, SYSDATE, DUAL) are written so that SQLite answers as Oracle would.
class QueryTranslator
{
public:
    // Parameters are numbered in order of first appearance in tokens.
    QueryTranslator(const TokenList &tokens, const Catalog &catalog);

    QString query(int b, int e);                      // SELECT ..., compound and WITH included
    QString expression(int b, int e);                 // any expression or clause text
    QString tableName(int b, int e, int *next) const; // schema object name chain at b
    bool isRoutine(const QString &dotted) const;
    QStringList parameterNames() const { return m_params; }

private:
    QString simpleSelect(int b, int e);
    QString fromAndWhere(int fromB, int fromE, int whereB, int whereE);
    QString ansiFrom(int b, int e);
    QString tableSource(int b, int e, QString *name, bool *dual);
    QString orderBy(int b, int e);
    QString plain(int b, int e);
    QString name(int i, int e, int *next);
    QString concatenation(int b, int e);
    QString caseExpression(int b, int end);
    QString alias(int i) const;
    QString dateLiteral(int i) const;
    bool groupsOverComputedDerivedTable(int fromB, int fromE) const;
    bool isPlainOperand(int b, int e) const;
    QString inlinedCall(const QString &dotted, int argsB, int argsE);

    const TokenList &m_t;
    const Catalog &m_catalog;
    QStringList m_params;
    bool m_keepNextDerivedTable = false; // see groupsOverComputedDerivedTable
};

// Appends a piece of SQL text with the blank that separates it from the text so far.
void appendSql(QString &out, const QString &piece);

} // namespace korva::db::oracle
