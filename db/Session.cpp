/*
 * Implements the public session by forwarding to SessionPrivate, which holds the engine, the
 * caches, the transaction flags and the current user and role. Opening splits on the kind of
 * address: a server address sets up the server engine and its account helper, while a file sets up
 * the catalog, the routines and the access control. The two sets are not filled together, so later
 * methods test which pointer is set before using it. SQL text is rewritten from Oracle's dialect
 * first and then run statement by statement, sharing one transaction state with commit, rollback
 * and the read snapshot.
 */
#include "db/Session.h"

#include "db/AccessControl.h"
#include "db/Catalog.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgEngine.h"
#include "db/ResultColumns.h"
#include "db/Routines.h"
#include "db/Secret.h"
#include "db/ServerAccounts.h"
#include "db/SessionPrivate.h"
#include "db/Statement.h"

#include <QScopeGuard>

namespace korva::db {

namespace {

// The session user of a catalog owner's session.
const QString kOwnerUser = QStringLiteral("SYSTEM");

} // namespace

Session::Session() : d(std::make_unique<SessionPrivate>(this)) {}

// Defaulted here because destroying the unique_ptr needs the complete SessionPrivate, which the
// public header only declares.
Session::~Session() = default;

void Session::cancel() noexcept
{
    if (d->engine)
        d->engine->cancel();
}

std::unique_ptr<Session> Session::connect(const QString &file, const QString &user,
                                          const QString &password)
{
    // The constructor is private, so make_unique cannot reach it. From here on a throw destroys
    // the half-opened session and closes its connection.
    std::unique_ptr<Session> session(new Session);
    SessionPrivate &d = *session->d;
    if (isServerAddress(file)) {
        // The server checks the login itself.
        if (user.trimmed().isEmpty())
            throw DbError(ErrorLogon,
                          QStringLiteral("ORA-01017: invalid username/password; logon denied"));
        d.openServer(file, user, password);
        d.server->createTemporaryTables();
        return session;
    }
    // With false, a missing or empty file is refused instead of created. This call also builds the
    // catalog, routines and access objects that the next lines use, so it must come first.
    d.open(file, false);
    d.catalog->checkLogon(user, password);
    d.user = user.trimmed().toUpper();
    d.routines->load();
    d.access->load();
    d.catalog->createMissingTempTables();
    return session;
}

std::unique_ptr<Session> Session::createAsOwner(const QString &file)
{
    std::unique_ptr<Session> session(new Session);
    SessionPrivate &d = *session->d;
    if (isServerAddress(file)) {
        // The account the address or libpq's environment names (PGUSER).
        d.openServer(file, QString(), QString());
        d.owner = true;
        d.server->createTemporaryTables();
        return session;
    }
    d.open(file, true);
    d.owner = true;
    d.user = kOwnerUser;
    // A new file holds no catalog tables yet, so they are made before the routines are loaded.
    d.catalog->ensureTables();
    d.routines->load();
    d.catalog->createMissingTempTables();
    return session;
}

QString Session::file() const
{
    return d->file;
}

QString Session::user() const
{
    return d->user;
}

QString Session::role() const
{
    return d->role;
}

bool Session::isOwner() const
{
    return d->owner;
}

bool Session::inTransaction() const
{
    return d->inTransaction();
}

// Builds the SET ROLE statement directly instead of going through rewrite(), so the secret needs
// no quoting and never becomes part of a SQL text.
void Session::enableRole(const QString &role, const QString &secret)
{
    oracle::RewrittenStatement statement;
    statement.kind = oracle::StatementKind::SetRole;
    statement.objectName = role.trimmed().toUpper();
    if (statement.objectName.isEmpty())
        throw DbError(ErrorUsage, QStringLiteral("ORA-01935: missing user or role name"));
    // A copy of its own, so that wiping it leaves the caller's text alone.
    statement.secret = QString(secret.constData(), secret.size());
    // Runs on every way out, including when run() throws for a wrong password.
    const auto wipe = qScopeGuard([&statement] { Secret::wipe(statement.secret); });
    d->run(statement, {});
}

// Several statements, or a procedure call, fail as a whole: runBlock undoes their changes. If the
// text holds a COMMIT, ROLLBACK, savepoint or DDL statement, each one runs on its own instead.
void Session::execute(const QString &sql, const QVariantMap &params)
{
    d->runText(sql, paramsFromMap(params));
}

QVariant Session::queryValue(const QString &sql, const QVariantMap &params)
{
    return queryValue(sql, params, nullptr);
}

QVariant Session::queryValue(const QString &sql, const QVariantMap &params, bool *hasRow)
{
    if (hasRow)
        *hasRow = false;
    const Params bound = paramsFromMap(params);
    const std::vector<oracle::RewrittenStatement> statements = d->rewrite(sql);
    if (statements.empty())
        return QVariant();
    // Only the last statement can give the value; the ones before it run for their effect. With
    // three statements, indexes 0 and 1 run here and index 2 is handled below.
    for (size_t i = 0; i + 1 < statements.size(); ++i)
        d->run(statements[i], bound);
    const oracle::RewrittenStatement &last = statements.back();
    if (last.kind != oracle::StatementKind::Query && last.kind != oracle::StatementKind::Dml) {
        d->run(last, bound);
        return QVariant();
    }
    Statement prepared(*d, last.sql);
    prepared.bind(last.paramNames, bound);
    // Must precede the first step, so that the write falls inside a transaction. Inside a read
    // snapshot it throws ORA-01456 before anything changes.
    if (!prepared.isReadOnly())
        d->beginWrite(prepared.writesSharedData());
    if (prepared.columnCount() == 0 || !prepared.step())
        return QVariant();
    if (hasRow)
        *hasRow = true;
    const std::shared_ptr<const ResultColumns> columns =
        ResultColumns::describe(*d, prepared, last.sql);
    return columns->convert(0, prepared.value(0));
}

// Also ends a read snapshot, since SessionPrivate clears both snapshot flags; a later
// endReadSnapshot() then does nothing.
void Session::commit()
{
    d->commit();
}

void Session::rollback()
{
    d->rollback();
}

void Session::beginReadSnapshot()
{
    if (d->readSnapshot)
        throw DbError(ErrorUsage, QStringLiteral("ORA-01453: SET TRANSACTION must be first"
                                                 " statement of transaction"));
    // The open transaction serves as the snapshot. ownSnapshot is not set, which is how
    // endReadSnapshot() knows to leave that transaction open.
    if (d->inTransaction()) {
        d->readSnapshot = true;
        return;
    }
    // A result still being read would keep the snapshot it began with.
    d->fetchPending();
    InternalStatements internal(*d);
    d->engine->beginReadSnapshot();
    // Set only after the engine has succeeded: if it throws, the session is not marked as being in
    // a snapshot.
    d->readSnapshot = d->ownSnapshot = true;
}

void Session::endReadSnapshot()
{
    if (!d->readSnapshot)
        return;
    // Read before the flags are cleared, because it decides whether the transaction is ours to
    // end.
    const bool own = d->ownSnapshot;
    d->readSnapshot = d->ownSnapshot = false;
    // Nothing was written: the commit only ends the read.
    if (own && d->inTransaction())
        d->engine->commit();
}

bool Session::inReadSnapshot() const
{
    return d->readSnapshot;
}

void Session::setFastPasswordHashing(bool on)
{
    if (!d->owner)
        throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
    if (d->catalog)
        d->catalog->setFastHashing(on); // the server hashes its own way
}

bool Session::isServer() const
{
    return d->isServer();
}

void Session::installServerDialect()
{
    if (!d->server)
        throw DbError(ErrorUsage, QStringLiteral("ORA-00900: the helper schema belongs to a"
                                                 " PostgreSQL server database"));
    if (!d->owner)
        throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
    // Ends pending work first, as run() does before DDL, so the caller's earlier changes are
    // committed even if the installation fails.
    d->commit();
    d->server->installDialect();
    d->schemaChanged();
}

void Session::createFunction(const QString &qualifiedName, const QStringList &paramNames,
                             const QString &body)
{
    createRoutine(qualifiedName, paramNames, {body}, true);
}

void Session::createProcedure(const QString &qualifiedName, const QStringList &paramNames,
                              const QStringList &statements)
{
    createRoutine(qualifiedName, paramNames, statements, false);
}

void Session::createRoutine(const QString &qualifiedName, const QStringList &paramNames,
                            const QStringList &body, bool isFunction)
{
    if (!d->owner)
        throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
    if (d->server)
        throw DbError(ErrorUsage,
                      QStringLiteral("ORA-00900: routines of a server database are its own"
                                     " functions (CREATE FUNCTION in PL/pgSQL or SQL)"));
    RoutineRecord record;
    record.name = qualifiedName.trimmed().toUpper();
    record.isFunction = isFunction;
    // Names are stored as paramsFromMap() stores bound ones, trimming aside: ":p_id" becomes
    // "P_ID", so case and colon do not matter when they are matched.
    for (const QString &name : paramNames) {
        QString upper = name.trimmed().toUpper();
        if (upper.startsWith(QLatin1Char(':')))
            upper.remove(0, 1);
        record.params.append(upper);
    }
    record.body = body;
    d->commit();
    d->routines->define(record);
    // A cached rewrite may rest on the name not being a routine, or hold the body of the routine
    // just replaced.
    d->rewriteCache.clear();
    d->schemaChanged();
}

korva_db_session *Session::handle()
{
    // Points into SessionPrivate, so the handle is valid only as long as this session lives.
    return &d->handle;
}

Session *Session::fromHandle(korva_db_session *handle)
{
    return handle ? handle->session : nullptr;
}

} // namespace korva::db
