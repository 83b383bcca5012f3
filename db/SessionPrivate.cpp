#include "db/SessionPrivate.h"

#include "db/AccessControl.h"
#include "db/Catalog.h"
#include "db/DateInference.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgEngine.h"
#include "db/ResultColumns.h"
#include "db/Routines.h"
#include "db/ServerAccounts.h"
#include "db/SqliteEngine.h"
#include "db/Statement.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "db/SqlQuotes.h"
#include "db/oracle/Functions.h"

namespace korva::db {

namespace {

constexpr int kBusyTimeoutMs = 5000;
// The largest single value (text or blob) a statement may make or bind.
constexpr int kMaxValueBytes = 100 * 1024 * 1024;

// The engine's name of a table the rewriter named (quoted when reserved), lower case.
QString tableKey(const QString &rewrittenName)
{
    const bool quoted = rewrittenName.startsWith(u'"');
    return (quoted ? quotes::inside(rewrittenName) : rewrittenName).toLower();
}

// Refuses a commit into a file that was deleted or replaced since it was
// opened: the data would go to a file nobody can open again.
int commitHook(void *data)
{
    int moved = 0;
    sqlite3 *db = static_cast<SessionPrivate *>(data)->db;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved
               ? 1
               : 0;
}

[[noreturn]] void notADatabase(const QString &file)
{
    throw DbError(SQLITE_NOTADB, QStringLiteral("ORA-01122: database file failed verification check"
                                                " (%1 is not a database file)")
                                     .arg(file));
}

} // namespace

InternalStatements::InternalStatements(SessionPrivate &session) : m_session(session)
{
    ++m_session.internalDepth;
}

InternalStatements::~InternalStatements()
{
    --m_session.internalDepth;
}

Params paramsFromMap(const QVariantMap &map)
{
    Params params;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QString name = it.key();
        if (name.startsWith(QLatin1Char(':')))
            name.remove(0, 1);
        params.insert(name.toUpper(), it.value());
    }
    return params;
}

SessionPrivate::SessionPrivate(Session *session) : q(session)
{
    handle.session = session;
}

SessionPrivate::~SessionPrivate()
{
    const std::vector<PendingRows *> reading = std::move(pending);
    for (PendingRows *rows : reading)
        rows->sessionClosing();
    routines.reset();
    catalog.reset();
    server.reset();
    engine.reset(); // the server's connection rolls back and closes here
    if (db && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (db)
        sqlite3_set_authorizer(db, nullptr, nullptr);
    access.reset();
    if (db)
        sqlite3_close_v2(db);
}

void SessionPrivate::fail(int resultCode) const
{
    const QString engineText =
        db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(resultCode));
    const int code = db ? sqlite3_extended_errcode(db) : resultCode;
    // Stopped by Session::cancel(): here, or in a routine's statement under it.
    if ((code & 0xff) == SQLITE_INTERRUPT || (resultCode & 0xff) == SQLITE_INTERRUPT ||
        engineText.startsWith(QLatin1String("ORA-01013")))
        throw DbError(ErrorCancelled,
                      QStringLiteral("ORA-01013: user requested cancel of current operation"));
    if (code == SQLITE_CONSTRAINT_COMMITHOOK || resultCode == SQLITE_CONSTRAINT_COMMITHOOK)
        throw DbError(SQLITE_CONSTRAINT_COMMITHOOK,
                      QStringLiteral("ORA-01116: error in opening database file %1 (it was deleted"
                                     " or replaced while open); the transaction was rolled back")
                          .arg(file));
    failWith(code == SQLITE_OK ? resultCode : code, engineText);
}

void SessionPrivate::failWith(int code, const QString &engineText) const
{
    switch (code & 0xff) {
    case SQLITE_CORRUPT:
        throw DbError(code, QStringLiteral("ORA-01578: data block corrupted in database file %1"
                                           " (%2: the file is damaged; restore it from a copy)")
                                .arg(file, engineText));
    case SQLITE_CANTOPEN: {
        const int error = db ? sqlite3_system_errno(db) : 0;
        const QString reason = error ? QString::fromLocal8Bit(std::strerror(error))
                                     : QStringLiteral("no reason given");
        throw DbError(code, QStringLiteral("ORA-01116: error in opening database file %1 (%2:"
                                           " the file, its -wal and -shm files and its folder"
                                           " must be readable and writable by this account)")
                                .arg(file, reason));
    }
    default:
        throw DbError(code, oracleErrorText(engineText));
    }
}

void SessionPrivate::execRaw(const char *sql)
{
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

namespace {

// True when the file starts with the engine's header; a file of less than a
// header (one byte, a truncated copy) is no database either.
bool hasDatabaseHeader(const QString &fileName)
{
    static const char header[] = "SQLite format 3";
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return true; // the engine reports why it cannot be read
    return file.read(sizeof header) == QByteArray(header, sizeof header);
}

// Creates an empty file readable and writable by its owner only, unless it exists.
void createPrivateFile(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

void SessionPrivate::openServer(const QString &address, const QString &login,
                                const QString &password)
{
    file = address;
    auto pg = std::make_unique<PgEngine>(address, login, password);
    const QString sessionUser = pg->sessionUser();
    engine = std::move(pg);
    server = std::make_unique<ServerAccounts>(*this);
    this->user = sessionUser.toUpper();
}

void SessionPrivate::open(const QString &fileName, bool create)
{
    engine = std::make_unique<SqliteEngine>(*this);
    file = fileName;
    const QFileInfo info(fileName);
    const bool exists = info.exists();
    if (!create && !exists)
        throw DbError(SQLITE_CANTOPEN,
                      QStringLiteral("ORA-12154: TNS:could not resolve the connect identifier"
                                     " specified (no database file %1)")
                          .arg(fileName));
    // An empty file would pass for an empty database and be written to.
    if (exists && (!info.isFile() || (!create && info.size() == 0)))
        notADatabase(fileName);
    if (exists && info.size() > 0 && !hasDatabaseHeader(fileName))
        notADatabase(fileName);
    const bool fresh = !exists || info.size() == 0;
    if (!exists)
        createPrivateFile(fileName);
    readOnly = !fresh && !(info.isWritable() && QFileInfo(info.absolutePath()).isWritable());
    const QByteArray path = fileName.toUtf8();
    openConnection(path, readOnly ? SQLITE_OPEN_READONLY
                                  : SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0));
    // Reading the schema tells a database from any other file without
    // writing to it.
    const char *probe = "SELECT count(*) FROM main.sqlite_master";
    int rc = sqlite3_exec(db, probe, nullptr, nullptr, nullptr);
    const int primary = rc & 0xff;
    if (readOnly && (primary == SQLITE_CANTOPEN || primary == SQLITE_READONLY)) {
        // A WAL database whose shared-memory file cannot be created (or
        // opened) by this account. Changes committed to its -wal file would
        // stay unseen without it: such a file is refused rather than read
        // stale. Without them the file holds every committed change: it is
        // read as it stands.
        const QFileInfo wal(fileName + QStringLiteral("-wal"));
        if (wal.exists() && wal.size() > 0)
            throw DbError(SQLITE_CANTOPEN,
                          QStringLiteral("ORA-01116: error in opening database file %1 (changes"
                                         " committed to %1-wal cannot be read: this account"
                                         " may not write the folder %2 nor read and write"
                                         " %1-shm)")
                              .arg(fileName, info.absolutePath()));
        sqlite3_close_v2(db);
        db = nullptr;
        QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
        url.setQuery(QStringLiteral("immutable=1"));
        openConnection(url.toEncoded(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        rc = sqlite3_exec(db, probe, nullptr, nullptr, nullptr);
    }
    if ((rc & 0xff) == SQLITE_NOTADB)
        notADatabase(fileName);
    if (rc != SQLITE_OK)
        fail(rc);
    // The journal mode of an existing file is its owner's choice.
    if (fresh)
        execRaw("PRAGMA journal_mode = WAL");
    execRaw("PRAGMA foreign_keys = OFF");
    // Report statements sort and group many rows: a sort keeps up to the
    // page cache's size (32 MiB instead of 2 MiB) in memory and spills the
    // rest to a temporary file, so memory does not grow with the rows.
    execRaw("PRAGMA temp_store = FILE");
    execRaw("PRAGMA cache_size = -32768");
    oracle::registerOracleFunctions(db);
    static_cast<SqliteEngine &>(*engine).registerSessionFunctions();
    catalog = std::make_unique<Catalog>(*this);
    routines = std::make_unique<Routines>(*this);
    access = std::make_unique<AccessControl>(*this);
    installGuards();
}

void SessionPrivate::openConnection(const QByteArray &path, int flags)
{
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Before the first read: a login waits for a brief lock of another
    // session instead of failing at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    restrictEngine();
}

void SessionPrivate::restrictEngine()
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, kMaxValueBytes);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_FTS3_TOKENIZER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
}

void SessionPrivate::installGuards()
{
    access->install();
    sqlite3_commit_hook(db, commitHook, this);
}

oracle::Catalog SessionPrivate::rewriterCatalog()
{
    oracle::Catalog result;
    if (server) {
        result.target = oracle::Target::Server;
        result.isRoutine = [this](const QString &name) { return server->isRoutine(name); };
        result.isTemporaryTable = [this](const QString &name) {
            return server->isTemporaryTable(name);
        };
        return result;
    }
    result.isRoutine = [this](const QString &name) { return routines && routines->contains(name); };
    // A date used as text takes the session's date format: the rewriter asks
    // which operands are dates.
    result.isDate = [this](const QString &sources, const QString &expression) {
        return DateInference(*this, sources).isDate(expression);
    };
    result.inlineBody = [this](const QString &name) -> std::optional<oracle::Catalog::InlineBody> {
        if (!routines)
            return std::nullopt;
        return routines->inlineBody(name);
    };
    return result;
}

std::vector<oracle::RewrittenStatement> SessionPrivate::rewrite(const QString &oracleSql)
{
    if (access && internalDepth == 0 && definerDepth == 0)
        access->refresh();
    const auto cached = rewriteCache.constFind(oracleSql);
    if (cached != rewriteCache.constEnd())
        return *cached;
    std::vector<oracle::RewrittenStatement> result = oracle::rewrite(oracleSql, rewriterCatalog());
    // A text holding a password (SET ROLE, CREATE USER) is not kept.
    for (const oracle::RewrittenStatement &statement : result) {
        if (!statement.secret.isEmpty())
            return result;
    }
    if (rewriteCache.size() > 512)
        rewriteCache.clear();
    rewriteCache.insert(oracleSql, result);
    return result;
}

oracle::RewrittenStatement SessionPrivate::nativeStatement(const QString &sqliteSql)
{
    oracle::RewrittenStatement statement;
    statement.kind = oracle::StatementKind::Query;
    statement.sql = sqliteSql;
    return statement;
}

void SessionPrivate::schemaChanged()
{
    columnsCache.clear();
    rewriteCache.clear(); // a rewrite depends on which columns are dates
}

bool SessionPrivate::inTransaction() const
{
    return engine && engine->inTransaction();
}

void SessionPrivate::addPending(PendingRows *rows)
{
    pending.push_back(rows);
}

void SessionPrivate::removePending(PendingRows *rows)
{
    pending.erase(std::remove(pending.begin(), pending.end(), rows), pending.end());
}

void SessionPrivate::fetchPending()
{
    while (!pending.empty())
        pending.back()->fetchRemaining(); // removes itself
}

void SessionPrivate::beginImplicit(bool immediate)
{
    if (inTransaction())
        return;
    fetchPending();
    engine->begin(immediate);
}

void SessionPrivate::beginWrite(bool shared)
{
    if (readSnapshot)
        throw DbError(SQLITE_READONLY, QStringLiteral("ORA-01456: may not perform insert/delete/"
                                                      "update operation inside a READ ONLY "
                                                      "transaction"));
    beginImplicit(shared);
}

void SessionPrivate::commit()
{
    readSnapshot = ownSnapshot = false;
    if (inTransaction())
        engine->commit();
}

void SessionPrivate::rollback()
{
    readSnapshot = ownSnapshot = false;
    if (!inTransaction())
        return;
    fetchPending();
    engine->rollback();
}

int SessionPrivate::runText(const QString &oracleSql, const Params &params)
{
    return runBlock(rewrite(oracleSql), params);
}

int SessionPrivate::runBlock(const std::vector<oracle::RewrittenStatement> &statements,
                             const Params &params)
{
    using Kind = oracle::StatementKind;
    const bool single = statements.size() == 1 && statements.front().kind != Kind::Call;
    bool endsTransaction = false;
    for (const oracle::RewrittenStatement &statement : statements) {
        endsTransaction = endsTransaction || statement.kind == Kind::Commit ||
                          statement.kind == Kind::Rollback || statement.kind == Kind::Ddl ||
                          statement.kind == Kind::Savepoint || statement.kind == Kind::RollbackTo;
    }
    if (single || endsTransaction) {
        int changes = 0;
        for (const oracle::RewrittenStatement &statement : statements)
            changes = run(statement, params);
        return changes;
    }
    // A block or a procedure call fails as a whole: what it changed is undone,
    // the work done before it stays.
    const bool wasInTransaction = inTransaction();
    if (wasInTransaction)
        engine->savepoint(QStringLiteral("korva_block"));
    try {
        int changes = 0;
        for (const oracle::RewrittenStatement &statement : statements)
            changes = run(statement, params);
        if (wasInTransaction)
            engine->release(QStringLiteral("korva_block"));
        return changes;
    } catch (...) {
        try {
            if (wasInTransaction) {
                engine->rollbackTo(QStringLiteral("korva_block"));
                engine->release(QStringLiteral("korva_block"));
            } else if (inTransaction()) {
                fetchPending();
                engine->rollback();
            }
        } catch (const DbError &) {
            // The block's own error is the one to report.
        }
        throw;
    }
}

int SessionPrivate::run(const oracle::RewrittenStatement &statement, const Params &params)
{
    using Kind = oracle::StatementKind;
    switch (statement.kind) {
    case Kind::Query:
    case Kind::Dml: {
        Statement prepared(*this, statement.sql);
        prepared.bind(statement.paramNames, params);
        if (!prepared.isReadOnly())
            beginWrite(prepared.writesSharedData());
        while (prepared.step()) {
        }
        return prepared.changes();
    }
    case Kind::Ddl:
        // Ordinary users own nothing: they create, alter and drop nothing.
        if (!mayRunDdl())
            throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
        fetchPending();
        commit();
        if (server) {
            server->runDdl(statement, params);
        } else if (statement.temporaryTable) {
            catalog->addTempTable(tableKey(statement.objectName), statement.sql);
        } else {
            Statement prepared(*this, statement.sql);
            prepared.bind(statement.paramNames, params);
            while (prepared.step()) {
            }
            if (statement.drops && statement.ddlObject == oracle::RewrittenStatement::Object::Table)
                catalog->removeTempTable(tableKey(statement.objectName));
        }
        schemaChanged();
        return 0;
    case Kind::Commit:
        commit();
        return 0;
    case Kind::Rollback:
        rollback();
        return 0;
    case Kind::Savepoint:
        // Oracle is always in a transaction: the savepoint marks a point in it.
        beginImplicit(!readOnly);
        engine->savepoint(quotes::name(statement.objectName));
        return 0;
    case Kind::RollbackTo:
        if (inTransaction()) {
            fetchPending();
            try {
                engine->rollbackTo(quotes::name(statement.objectName));
                return 0;
            } catch (const DbError &) {
                // not a savepoint of this transaction
            }
        }
        throw DbError(SQLITE_ERROR, QStringLiteral("ORA-01086: savepoint '%1' never established"
                                                   " in this session or is invalid")
                                        .arg(statement.objectName));
    case Kind::SetRole:
    case Kind::CreateUser:
    case Kind::CreateRole:
    case Kind::Grant:
    case Kind::Revoke:
    case Kind::GrantObject:
    case Kind::RevokeObject:
        if (server) {
            if (statement.kind != Kind::SetRole)
                commit();
            server->runAccountStatement(statement);
            if (statement.kind == Kind::SetRole)
                role = statement.objectName.toUpper();
            return 0;
        }
        break;
    case Kind::Call:
        if (server) {
            // A server-side function: the caller's transaction holds its writes.
            Statement prepared(*this, statement.sql);
            prepared.bind(statement.paramNames, params);
            while (prepared.step()) {
            }
            return 0;
        }
        // The procedure's own DML opens the transaction when it writes.
        routines->call(statement, params);
        return 0;
    }
    switch (statement.kind) {
    case Kind::SetRole:
        catalog->checkRole(statement.objectName, statement.secret);
        role = statement.objectName.toUpper();
        return 0;
    case Kind::CreateUser:
        commit();
        catalog->createUser(statement.objectName, statement.secret);
        return 0;
    case Kind::CreateRole:
        commit();
        catalog->createRole(statement.objectName, statement.secret);
        return 0;
    case Kind::Grant:
        commit();
        catalog->grant(statement.objectName, statement.arguments);
        return 0;
    case Kind::Revoke:
        commit();
        catalog->revoke(statement.objectName, statement.arguments);
        return 0;
    case Kind::GrantObject:
        commit();
        catalog->grantObject(statement.privileges, statement.objectName, statement.arguments);
        return 0;
    case Kind::RevokeObject:
        commit();
        catalog->revokeObject(statement.privileges, statement.objectName, statement.arguments);
        return 0;
    default:
        break;
    }
    return 0;
}

} // namespace korva::db
