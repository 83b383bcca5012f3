#pragma once

// Internal to the data-access layer: the embedded engine, SQLite, under a session.

#include "db/Engine.h"

#include <atomic>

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
    void beginReadSnapshot() override;
    bool inTransaction() const override;
    QString lastError() const override;
    // Raises the flag the engine's progress handler polls: the statement
    // running now stops with SQLITE_INTERRUPT. Unlike sqlite3_interrupt(),
    // which stays in force while any result of the connection is still being
    // read (and so fails the next statements too), it stops only the
    // statement that runs; each statement's step lowers it first.
    void cancel() noexcept override;
    // Steps a statement of this engine: an outermost step lowers the flag
    // first, and while steps run the flag stops them. The engine's own texts (sqlite3_exec)
    // are never stopped.
    int step(sqlite3_stmt *statement);

    // Registers USER (KORVA_USER), SESSION_VALUE and SET_SESSION_VALUE,
    // which read and write the session's state, on the connection.
    void registerSessionFunctions();

private:
    static int progress(void *engine);

    SessionPrivate &m_session;
    std::atomic<bool> m_cancel{false};
    std::atomic<int> m_stepping{0}; // steps running (a routine's statements nest)
    static_assert(std::atomic<bool>::is_always_lock_free, "cancel() runs in signal handlers");
};

} // namespace korva::db
