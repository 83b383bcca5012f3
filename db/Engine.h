#pragma once

// Internal to the data-access layer: what a session asks of the database
// engine under it. The embedded engine (SqliteEngine) and the PostgreSQL
// server (PgEngine) implement it; everything above speaks only to this.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace korva::db {

// Parameter values by upper-case name.
using Params = QHash<QString, QVariant>;

// Which SQL the dialect layer writes for an engine.
enum class EngineKind
{
    Embedded, // SQLite file
    Server,   // PostgreSQL
};

// One prepared statement of an engine. Every failure throws DbError with an
// ORA- number where one applies and the engine's own text.
class EngineStatement
{
public:
    virtual ~EngineStatement() = default;

    // Binds every parameter of the statement: the N-th by paramNames[N-1]
    // (positional markers) or by its own name; unknown names bind NULL.
    // An empty QString or QByteArray binds NULL, as in Oracle.
    virtual void bind(const QStringList &paramNames, const Params &params) = 0;
    // Advances; true when a row is ready.
    virtual bool step() = 0;
    // Makes the statement run again from the start on the next step().
    virtual void reset() = 0;

    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0; // as the engine names it
    // The column's type as the engine declares it ("DATE", "NUMBER",
    // "VARCHAR2" ...); empty when the engine does not know it.
    virtual QString declaredType(int column) const = 0;
    // The current row's value: invalid for NULL, qint64, double, QString,
    // QByteArray or (server) QDateTime.
    virtual QVariant value(int column) const = 0;
    virtual bool isReadOnly() const = 0;
    // True when the statement writes data other sessions share; false for
    // one that writes only the session's own temporary tables (or nothing).
    virtual bool writesSharedData() const { return !isReadOnly(); }
    // Rows changed by the statement's last run (DML); 0 otherwise.
    virtual int changes() const = 0;
    // The engine's own statement handle (sqlite3_stmt *), or null.
    virtual void *nativeHandle() const { return nullptr; }
};

class Engine
{
public:
    virtual ~Engine() = default;

    virtual EngineKind kind() const = 0;
    // Prepares one statement of the engine's own SQL. Throws DbError.
    virtual std::unique_ptr<EngineStatement> prepare(const QString &sql) = 0;
    // Runs statements of the engine's own SQL without parameters. Throws DbError.
    virtual void exec(const QString &sql) = 0;
    // Opens a transaction (write: one that will write, taking the write lock
    // at once where the engine has one), ends it, tells whether one is open.
    virtual void begin(bool write) = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    virtual bool inTransaction() const = 0;
    // Savepoints of the open transaction; name is an identifier of the
    // engine's SQL, quoted where needed. Throws DbError (a rollback to or a
    // release of a savepoint that does not exist).
    virtual void savepoint(const QString &name) { exec(QStringLiteral("SAVEPOINT ") + name); }
    virtual void rollbackTo(const QString &name) { exec(QStringLiteral("ROLLBACK TO ") + name); }
    virtual void release(const QString &name) { exec(QStringLiteral("RELEASE ") + name); }
    // Opens a read-only transaction whose view of committed data is fixed
    // from this call until commit() or rollback(). Throws DbError.
    virtual void beginReadSnapshot() = 0;
    // The engine's text for the last failure.
    virtual QString lastError() const = 0;
    // Asks the statement running now to stop (see Session::cancel()): from
    // any thread or a signal handler; never throws.
    virtual void cancel() noexcept = 0;
};

} // namespace korva::db
