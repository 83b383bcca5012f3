#pragma once

// Internal to the data-access layer: the embedded engine, SQLite, under a session.

#include "db/Engine.h"

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace korva::db {

struct SessionPrivate;

// Conversions between engine values and QVariant (null: invalid QVariant;
// qint64, double, QString, QByteArray).
QVariant variantFromSqliteValue(sqlite3_value *value);
void setSqliteResult(sqlite3_context *context, const QVariant &value);

// The session's SQLite connection (SessionPrivate::db), which the session
// opens and closes itself. Preparing a statement that names a global
// temporary table of the catalog this session lacks, or a routine created
// by another session since, brings the session up to date and tries again.
class SqliteEngine : public Engine
{
public:
    explicit SqliteEngine(SessionPrivate &session) : m_session(session) {}

    EngineKind kind() const override { return EngineKind::Embedded; }
    std::unique_ptr<EngineStatement> prepare(const QString &sql) override;
    void exec(const QString &sql) override;
    void begin(bool write) override;
    void commit() override;
    void rollback() override;
    bool inTransaction() const override;
    QString lastError() const override;

    // Registers USER (KORVA_USER), SESSION_VALUE and SET_SESSION_VALUE,
    // which read and write the session's state, on the connection.
    void registerSessionFunctions();

private:
    SessionPrivate &m_session;
};

} // namespace korva::db
