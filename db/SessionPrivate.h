#pragma once

// Internal to the data-access layer: the state behind a Session, shared by
// the classes that run statements on it.

#include "db/Engine.h"
#include "db/Session.h"
#include "db/oracle/Rewriter.h"

#include <QHash>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3;

namespace korva::db {
class Session;
}

struct korva_db_session
{
    korva::db::Session *session = nullptr;
};

namespace korva::db {

class AccessControl;
class Catalog;
class Routines;
class ServerAccounts;
struct ResultColumns;

// A result whose rows are still being read from the engine. Before the
// session starts a write transaction or rolls back, such results are read to
// the end (a pending read would pin an old snapshot or be aborted).
class PendingRows
{
public:
    virtual ~PendingRows() = default;
    virtual void fetchRemaining() = 0;
    virtual void sessionClosing() = 0; // drop the statement without reading
};

Params paramsFromMap(const QVariantMap &map);

// While alive, statements prepared on the session are the layer's own: the
// catalog tables and the engine's schema are within their reach, and beyond
// that of every statement a user writes.
class InternalStatements
{
public:
    explicit InternalStatements(SessionPrivate &session);
    ~InternalStatements();
    InternalStatements(const InternalStatements &) = delete;
    InternalStatements &operator=(const InternalStatements &) = delete;

private:
    SessionPrivate &m_session;
};

struct SessionPrivate
{
    explicit SessionPrivate(Session *session);
    ~SessionPrivate();

    Session *q;
    std::unique_ptr<Engine> engine; // what statements run on
    sqlite3 *db = nullptr;          // the embedded engine's connection; null on the server
    QString file;
    QString user;
    QString role;
    bool owner = false;
    bool readOnly = false;        // the file or its folder is not writable
    int internalDepth = 0;        // > 0 while the layer runs statements of its own
    int definerDepth = 0;         // > 0 while a routine body runs (its owner's rights)
    bool textNamesSchema = false; // the statement being prepared names an sqlite_ table
    bool writesShared = false;    // ... writes a table outside the temporary schema
    bool readSnapshot = false;    // a read snapshot is open (Session::beginReadSnapshot)
    bool ownSnapshot = false;     // ... in a transaction of its own
    korva_db_session handle;
    Params values; // SESSION_VALUE / SET_SESSION_VALUE
    std::unique_ptr<AccessControl> access;
    std::unique_ptr<Catalog> catalog;
    std::unique_ptr<Routines> routines;
    std::unique_ptr<ServerAccounts> server; // the server's accounts and objects; null when embedded
    QHash<QString, std::vector<oracle::RewrittenStatement>> rewriteCache;
    QHash<QString, std::shared_ptr<const ResultColumns>> columnsCache;
    std::vector<PendingRows *> pending;

    // Opens the file (creating it when create is set) and prepares the
    // connection: pragmas, per-connection functions, catalog, temp tables.
    // A file or folder that is not writable opens read-only; a file that is
    // not a database is refused unchanged. A new file is created owner-only
    // (0600); the engine gives its -wal and -shm files the same mode.
    void open(const QString &fileName, bool create);
    // Connects to a PostgreSQL server address as login (empty: the address's
    // or libpq's default) with the password. Throws DbError.
    void openServer(const QString &address, const QString &login, const QString &password);
    bool isServer() const { return engine && engine->kind() == EngineKind::Server; }
    void openConnection(const QByteArray &path, int flags);
    // Limits and settings that keep statements away from the process's state.
    void restrictEngine();
    // True when the session may define objects (the owner, or a routine body).
    bool mayRunDdl() const { return owner || definerDepth > 0; }
    void installGuards();

    oracle::Catalog rewriterCatalog();
    std::vector<oracle::RewrittenStatement> rewrite(const QString &oracleSql);
    // A statement of SQLite's own text with :NAME parameters, as one statement.
    static oracle::RewrittenStatement nativeStatement(const QString &sqliteSql);
    // Forgets what depends on the schema or the catalog.
    void schemaChanged();

    // Runs every statement of an Oracle text; the number of rows changed by the last DML.
    int runText(const QString &oracleSql, const Params &params);
    // Runs rewritten statements in order; a block or procedure call that
    // fails leaves nothing of its own changes behind.
    int runBlock(const std::vector<oracle::RewrittenStatement> &statements, const Params &params);
    // Runs one rewritten statement whose rows (if any) nobody reads.
    int run(const oracle::RewrittenStatement &statement, const Params &params);

    void addPending(PendingRows *rows);
    void removePending(PendingRows *rows);
    void fetchPending();
    void beginImplicit(bool immediate);
    // Before a statement that writes: refuses it inside a read snapshot,
    // else opens the transaction, which takes the file's write lock at once
    // (waiting for it) when the statement writes shared data; rows of the
    // session's own temporary tables take no lock another session waits for.
    void beginWrite(bool shared);
    bool inTransaction() const;
    void commit();
    void rollback();
    void execRaw(const char *sql);
    [[noreturn]] void fail(int resultCode) const;
    // Throws the DbError of an engine failure: its Oracle number, and for a
    // damaged file or one that cannot be opened the file and the reason.
    [[noreturn]] void failWith(int code, const QString &engineText) const;
};

} // namespace korva::db
