#pragma once

#include "db/oracle/QueryTranslator.h"
#include "db/oracle/Rewriter.h"
#include "db/oracle/TokenList.h"

#include <vector>

namespace korva::db::oracle {

// Rewrites one Oracle statement (its tokens, without the closing ";") into
// SQLite's dialect and tells its kind: queries, DML, the DDL this layer
// supports (tables, global temporary tables, views, indexes), account and
// session statements, COMMIT/ROLLBACK and routine calls.
class StatementRewriter
{
public:
    StatementRewriter(const TokenList &tokens, const Catalog &catalog);

    // Usually one statement; none for "NULL", two for CREATE OR REPLACE VIEW.
    // Throws DbError on a statement it cannot read.
    std::vector<RewrittenStatement> rewrite();

private:
    RewrittenStatement make(StatementKind kind, const QString &sql) const;
    std::vector<RewrittenStatement> create();
    RewrittenStatement createTable(int i, bool temporary);
    RewrittenStatement insert();
    RewrittenStatement update();
    RewrittenStatement remove();
    RewrittenStatement drop();
    std::vector<RewrittenStatement> grant(); // GRANT and REVOKE
    RewrittenStatement objectPrivileges(int on, int to, const QStringList &grantees, bool revoke);
    RewrittenStatement setRole();
    RewrittenStatement rollback();
    QString savepointName(int i) const;
    bool isCall(int b) const;
    RewrittenStatement call(int b);
    QString columnDefinitions(int b, int e);
    QString targetTable(int i, int *next);
    QString accountName(int i) const;
    QString password(int i) const; // the secret after IDENTIFIED BY at i

    const TokenList &m_t;
    QueryTranslator m_translator;
    int m_end;
};

} // namespace korva::db::oracle
