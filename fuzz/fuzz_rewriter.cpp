// libFuzzer target of the Oracle dialect layer: any byte string goes through
// the tokenizer and the rewriter, and every statement they give is prepared
// and run on an in-memory database with the Oracle functions. A DbError is
// the expected answer to a bad statement; a crash, a sanitizer report or a
// hang is a finding.

#include "db/DbError.h"
#include "db/oracle/Functions.h"
#include "db/oracle/Rewriter.h"
#include "db/oracle/Tokenizer.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <sqlite3.h>

namespace {

using namespace korva::db;

// An in-memory database with a few tables of the shapes the rewriter meets.
sqlite3 *database()
{
    static sqlite3 *db = [] {
        sqlite3 *handle = nullptr;
        sqlite3_open(":memory:", &handle);
        oracle::registerOracleFunctions(handle);
        sqlite3_exec(handle,
                     "CREATE TABLE dual (dummy TEXT); INSERT INTO dual VALUES ('X');"
                     "CREATE TABLE t (a NUMBER, b VARCHAR2(10), c DATE);"
                     "INSERT INTO t VALUES (1, 'x', 45000), (2, NULL, 46000);"
                     "CREATE TABLE korva_ven__pedido (sequencial_pedido NUMBER, nome TEXT);",
                     nullptr, nullptr, nullptr);
        return handle;
    }();
    return db;
}

// Stops a statement that runs too long (a large cross join, say).
int progress(void *)
{
    return 1;
}

void run(const QString &sql)
{
    sqlite3 *db = database();
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        return;
    // Whatever it changes is undone: every input starts from the same data.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(db, 100000, progress, nullptr);
    for (int rows = 0; rows < 100 && sqlite3_step(statement) == SQLITE_ROW; ++rows) {
    }
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    sqlite3_finalize(statement);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    oracle::Catalog catalog;
    catalog.isRoutine = [](const QString &name) { return name.contains(QLatin1String("PKG")); };
    (void)oracle::Tokenizer::tokenize(sql, true);
    (void)oracle::parameterNames(sql);
    try {
        for (const oracle::RewrittenStatement &statement : oracle::rewrite(sql, catalog)) {
            // Only statements that leave the schema as it is are run.
            if (statement.kind == oracle::StatementKind::Query ||
                statement.kind == oracle::StatementKind::Dml)
                run(statement.sql);
        }
    } catch (const DbError &) {
    }
    return 0;
}
