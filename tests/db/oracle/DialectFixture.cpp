/*
 * Runs Oracle statements on an in-memory SQLite database and returns the cells as text. Oracle
 * text first passes through rewrite() with the catalog, and the resulting SQLite text goes to
 * run(), which prepares, binds, steps and finalizes. The public methods differ in what they accept
 * and keep: execute() takes several statements and drops their rows, rows() insists on one, and
 * sqliteRows() skips the rewriting. createFixture() has to be called before a query on the
 * fixture's tables.
 */
#include "DialectFixture.h"

#include "DialectCases.h"

#include "db/DayNumber.h"
#include "db/DbError.h"
#include "db/oracle/Functions.h"

#include <QDateTime>
#include <sqlite3.h>

namespace korva::db::oracle::test {

namespace {

// SQLITE_STATIC tells SQLite not to copy the text, which is right for a literal that outlives the
// call.
void sessionUser(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_text(ctx, "VENDEDOR", -1, SQLITE_STATIC);
}

QString cellText(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        // Fifteen digits hide binary rounding: 0.1 + 0.2 prints as 0.3. A whole value loses its
        // point, so 9 / 3 reads "3".
        return QString::number(sqlite3_column_double(stmt, column), 'g', 15);
    default:
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, column)));
    }
}

} // namespace

DialectDatabase::DialectDatabase()
{
    sqlite3_open(":memory:", &m_db);
    registerOracleFunctions(m_db);
    sqlite3_create_function_v2(m_db, "korva_user", 0, SQLITE_UTF8, nullptr, sessionUser, nullptr,
                               nullptr, nullptr);
}

DialectDatabase::~DialectDatabase()
{
    // sqlite3_close refuses while a statement is still open, so run() has to finalize its own even
    // when a step fails.
    sqlite3_close(m_db);
}

QList<QStringList> DialectDatabase::run(const QString &sqliteSql, const QVariantList &params,
                                        QStringList *columnNames)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray utf8 = sqliteSql.toUtf8();
    if (sqlite3_prepare_v2(m_db, utf8.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw DbError(sqlite3_errcode(m_db), QString::fromUtf8(sqlite3_errmsg(m_db)) +
                                                 QStringLiteral(" in: ") + sqliteSql);
    for (int i = 0; i < params.size(); ++i) {
        const QVariant &v = params[i];
        // Oracle's rule that an empty string is null is applied here, so this test must come
        // before the QString branch.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
            sqlite3_bind_null(stmt, i + 1);
        } else if (v.typeId() == QMetaType::QDateTime) {
            sqlite3_bind_double(stmt, i + 1, dayNumberFromDateTime(v.toDateTime()));
        } else if (v.typeId() == QMetaType::QString) {
            const QByteArray text = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is gone before the first
            // step.
            sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_double(stmt, i + 1, v.toDouble());
        }
    }
    QList<QStringList> result;
    // Names are read before stepping, so a query without rows still gives them.
    if (columnNames) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            *columnNames << QString::fromUtf8(sqlite3_column_name(stmt, c));
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        QStringList row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            row << cellText(stmt, c);
        result << row;
    }
    // Finalizing before the throw frees the statement on both paths; it leaves the step's error as
    // the connection's current one.
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw DbError(rc, QString::fromUtf8(sqlite3_errmsg(m_db)));
    return result;
}

void DialectDatabase::execute(const QString &oracleSql, const QVariantList &params)
{
    for (const RewrittenStatement &s : rewrite(oracleSql, catalog)) {
        // Empty results and other kinds are skipped. The same params are bound afresh, from
        // position 1, for each statement that runs.
        if (!s.sql.isEmpty() && (s.kind == StatementKind::Dml || s.kind == StatementKind::Ddl ||
                                 s.kind == StatementKind::Query))
            run(s.sql, params, nullptr);
    }
}

QList<QStringList> DialectDatabase::rows(const QString &oracleSql, const QVariantList &params)
{
    const auto statements = rewrite(oracleSql, catalog);
    // This also refuses text that yields no statement, so front() below has an element.
    if (statements.size() != 1)
        throw DbError(-1, QStringLiteral("not one statement"));
    return run(statements.front().sql, params, nullptr);
}

QList<QStringList> DialectDatabase::sqliteRows(const QString &sqliteSql)
{
    return run(sqliteSql, {}, nullptr);
}

QStringList DialectDatabase::columns(const QString &oracleSql)
{
    QStringList names;
    run(rewrite(oracleSql, catalog).front().sql, {}, &names);
    return names;
}

QString rewritten(const QString &oracleSql, const Catalog &catalog)
{
    QStringList parts;
    for (const RewrittenStatement &s : rewrite(oracleSql, catalog))
        parts << s.sql;
    return parts.join(QStringLiteral(" ; "));
}

void DialectDatabase::createFixture()
{
    // Runs in list order, since the last entry inserts into tables made by the earlier ones.
    for (const QString &statement : dialectFixtureStatements())
        execute(statement);
}

} // namespace korva::db::oracle::test
