#pragma once

#include "db/oracle/Rewriter.h"

#include <QVariant>
#include <memory>

struct sqlite3;

namespace korva::db::oracle::test {

// An in-memory SQLite database with the Oracle functions registered, a
// KORVA_USER() that answers "VENDEDOR", and Oracle statements run through
// the rewriter. Rows come back as text lists ("NULL" for a null cell).
class DialectDatabase
{
public:
    DialectDatabase();
    ~DialectDatabase();

    // Runs Oracle DDL/DML (a block or one statement); throws DbError.
    void execute(const QString &oracleSql, const QVariantList &params = {});
    // Rows of an Oracle query; params bound by position of first use.
    QList<QStringList> rows(const QString &oracleSql, const QVariantList &params = {});
    // Rows of a statement already in SQLite's dialect.
    QList<QStringList> sqliteRows(const QString &sqliteSql);
    // Column names of an Oracle query.
    QStringList columns(const QString &oracleSql);

    // The tables of the dialect tests (orders, clients, load lists, drivers).
    void createFixture();

    Catalog catalog;

private:
    QList<QStringList> run(const QString &sqliteSql, const QVariantList &params,
                           QStringList *columnNames);
    sqlite3 *m_db = nullptr;
};

// Text of a whole rewrite: the statements' SQL joined by " ; ".
QString rewritten(const QString &oracleSql, const Catalog &catalog = {});

} // namespace korva::db::oracle::test
