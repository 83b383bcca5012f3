/*
 * Runs the stored functions and procedures of the catalog on a SQLite connection. A function is
 * registered as an SQLite callback that evaluates its body as a one-row SELECT, or its body may be
 * handed out by inlineBody() to be written in place of the call. A procedure runs through call(),
 * which evaluates the arguments and then executes the body's statements in order. Rewritten SQL is
 * kept in the Routine after first use, and bodies are rewritten and run under
 * AccessControl::DefinerRights.
 */
#include "db/Routines.h"

#include "db/AccessControl.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/SqlQuotes.h"
#include "db/Statement.h"

#include <sqlite3.h>

namespace korva::db {

// SQLite holds the address of this object as the callback's user data, so it must neither move nor
// be freed while its function is registered. That is why it lives behind a shared_ptr, and why
// define() replaces the whole object instead of changing it.
struct Routines::Routine
{
    RoutineRecord record;
    SessionPrivate *session = nullptr;
    // Function: the rewritten "SELECT <body>", prepared once and reused
    // unless a recursive call finds it busy.
    std::vector<oracle::RewrittenStatement> functionSql;
    std::unique_ptr<Statement> prepared;
    bool busy = false;
    // Function whose body is one expression: that expression for SQLite.
    bool inlineChecked = false;
    bool inlining = false; // being rewritten (a body that calls itself is not inlined)
    std::optional<oracle::Catalog::InlineBody> inlineBody;
    // Procedure: every statement rewritten, in order.
    bool procedureRewritten = false;
    std::vector<oracle::RewrittenStatement> procedureSql;
};

namespace {

// Pairs names with values by position. Missing trailing values become NULL: names A, B with the
// single value 1 give A = 1 and B = NULL. Surplus values are ignored here; call() rejects them
// beforehand.
Params bindArguments(const QStringList &names, const QList<QVariant> &values)
{
    Params params;
    for (int i = 0; i < names.size(); ++i)
        params.insert(names.at(i), i < values.size() ? values.at(i) : QVariant());
    return params;
}

void evaluateFunction(Routines::Routine &routine, sqlite3_context *context, int argc,
                      sqlite3_value **argv)
{
    SessionPrivate &session = *routine.session;
    // The caller's statement was allowed to call it; the body runs with its
    // owner's rights.
    const AccessControl::DefinerRights definer(session);
    if (routine.functionSql.empty()) {
        routine.functionSql =
            session.rewrite(QStringLiteral("SELECT ") + routine.record.body.value(0) +
                            QStringLiteral(" FROM DUAL"));
        if (routine.functionSql.size() != 1)
            throw DbError(ErrorUsage, QStringLiteral("ORA-06550: function %1 has an invalid body")
                                          .arg(routine.record.name));
    }
    const oracle::RewrittenStatement &sql = routine.functionSql.front();
    std::unique_ptr<Statement> temporary;
    Statement *statement = nullptr;
    // A recursive function re-enters here while the outer call is still stepping the prepared
    // statement; binding that one again would disturb the outer call. For three nested calls the
    // outermost uses the prepared statement and the two inner ones each build a temporary.
    if (routine.busy) {
        temporary = std::make_unique<Statement>(session, sql.sql);
        statement = temporary.get();
    } else {
        if (!routine.prepared)
            routine.prepared = std::make_unique<Statement>(session, sql.sql);
        statement = routine.prepared.get();
        routine.busy = true;
    }
    // Also runs when bind or step throws, so the shared statement is never left busy. It is
    // declared after temporary and therefore destroyed first, while the statement it resets still
    // exists.
    struct Release
    {
        Routines::Routine &routine;
        Statement *statement;
        bool owned;
        ~Release()
        {
            statement->reset();
            if (owned)
                routine.busy = false;
        }
    } release{routine, statement, !temporary};

    QList<QVariant> values;
    for (int i = 0; i < argc; ++i)
        values.append(variantFromSqliteValue(argv[i]));
    statement->bind(sql.paramNames, bindArguments(routine.record.params, values));
    // The result has to be set before Release resets the statement, since the column value is
    // valid only until then; sqlite3_result_value takes a copy. A body that yields no row gives
    // NULL.
    if (statement->step())
        sqlite3_result_value(context, sqlite3_column_value(statement->handle(), 0));
    else
        sqlite3_result_null(context);
}

// C++ exceptions must not pass through SQLite's C frames, so they are turned into an error of the
// calling statement here. SQLite copies the message, which lets the local byte array go.
void invokeFunction(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *routine = static_cast<Routines::Routine *>(sqlite3_user_data(context));
    try {
        evaluateFunction(*routine, context, argc, argv);
    } catch (const DbError &e) {
        const QByteArray message = e.message().toUtf8();
        sqlite3_result_error(context, message.constData(), int(message.size()));
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    }
}

} // namespace

Routines::Routines(SessionPrivate &session) : m_session(session) {}

Routines::~Routines() = default;

void Routines::registerFunction(Routine &routine)
{
    if (!routine.record.isFunction)
        return;
    const QByteArray name = oracle::sqliteName(routine.record.name).toUtf8();
    // The exact parameter count is registered, so SQLite itself refuses a call with another number
    // of arguments. No destructor callback is passed: the Routine stays owned by this class.
    const int rc = sqlite3_create_function_v2(m_session.db, name.constData(),
                                              int(routine.record.params.size()), SQLITE_UTF8,
                                              &routine, invokeFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_session.fail(rc);
}

void Routines::load()
{
    loadNew();
}

bool Routines::loadNew()
{
    bool added = false;
    for (const RoutineRecord &record : m_session.catalog->routines()) {
        if (m_routines.contains(oracle::sqliteName(record.name)))
            continue;
        added = true;
        auto routine = std::make_shared<Routine>();
        routine->record = record;
        routine->session = &m_session;
        registerFunction(*routine);
        m_routines.insert(oracle::sqliteName(record.name), routine);
    }
    // Clearing only when something was added means that a lookup of an unknown name in call() does
    // not cost the session its cached rewrites.
    if (added)
        m_session.rewriteCache.clear();
    return added;
}

void Routines::define(const RoutineRecord &record)
{
    m_session.catalog->saveRoutine(record);
    auto routine = std::make_shared<Routine>();
    routine->record = record;
    routine->session = &m_session;
    // The previous definition stays alive: the connection may still point at it
    // until the new registration below replaces it.
    auto previous = m_routines.value(oracle::sqliteName(record.name));
    registerFunction(*routine);
    m_routines.insert(oracle::sqliteName(record.name), routine);
    // SQLite tells functions apart by name and argument count. Redefining a function of two
    // parameters with three leaves the two-argument entry pointing at the old Routine, so its
    // memory has to stay valid.
    if (previous)
        m_retired.push_back(previous);
    // Statements rewritten before may hold the old body written in place.
    m_session.rewriteCache.clear();
}

namespace {

// True when SQLite text names a schema object or routine ("schema__name")
// outside its literals: such a body reads tables or calls another routine.
bool namesSchemaObject(const QString &sql)
{
    for (qsizetype i = 0; i + 1 < sql.size();) {
        // A quoted run is skipped as a whole, so 'a__b' in a literal does not count, while
        // hr__tax(1) does.
        const qsizetype quoted = quotes::runAt(sql, i, quotes::Style::Sqlite).end;
        if (quoted > i) {
            i = quoted;
            continue;
        }
        if (sql[i] == u'_' && sql[i + 1] == u'_')
            return true;
        ++i;
    }
    return false;
}

} // namespace

std::optional<oracle::Catalog::InlineBody> Routines::inlineBody(const QString &qualifiedName)
{
    const std::shared_ptr<Routine> routine =
        m_routines.value(oracle::sqliteName(qualifiedName.trimmed()));
    if (!routine || !routine->record.isFunction || routine->inlining)
        return std::nullopt;
    // Without EXECUTE the call stays a call, which the authorizer refuses.
    if (!m_session.access->mayExecute(oracle::sqliteName(routine->record.name)))
        return std::nullopt;
    // Looked up only after the EXECUTE test above, so a remembered body is not given out once the
    // right is gone.
    if (routine->inlineChecked)
        return routine->inlineBody;
    routine->inlining = true;
    // Marks the function as checked on every way out, failures included, so a body that cannot be
    // inlined is rewritten for this purpose only once.
    struct Done
    {
        Routine &routine;
        ~Done()
        {
            routine.inlining = false;
            routine.inlineChecked = true;
        }
    } done{*routine};
    const QString body = routine->record.body.value(0);
    const QString prefix = QStringLiteral("SELECT ");
    std::vector<oracle::RewrittenStatement> rewritten;
    try {
        const AccessControl::DefinerRights definer(m_session);
        rewritten = m_session.rewrite(prefix + body + QStringLiteral(" FROM DUAL"));
    } catch (const DbError &) {
        return std::nullopt; // the call reports it
    }
    if (rewritten.size() != 1 || !rewritten.front().sql.startsWith(prefix))
        return std::nullopt;
    const QString sql = rewritten.front().sql.mid(prefix.size());
    // One expression: no query of its own, no table, no other routine.
    if (sql.contains(QLatin1String("SELECT"), Qt::CaseInsensitive) || namesSchemaObject(sql))
        return std::nullopt;
    QStringList params;
    for (const QString &p : routine->record.params)
        params << p.toUpper();
    routine->inlineBody = oracle::Catalog::InlineBody{sql, rewritten.front().paramNames, params};
    return routine->inlineBody;
}

bool Routines::contains(const QString &qualifiedName) const
{
    return m_routines.contains(oracle::sqliteName(qualifiedName.trimmed()));
}

bool Routines::containsRoutineOrPackage(const QString &sqliteName) const
{
    const QString name = sqliteName.toLower();
    // The separator keeps longer names apart: hr__pay matches hr__pay__run but not hr__payroll.
    const QString package = name + QLatin1String("__");
    for (auto it = m_routines.cbegin(); it != m_routines.cend(); ++it) {
        if (it.key() == name || it.key().startsWith(package))
            return true;
    }
    return false;
}

void Routines::call(const oracle::RewrittenStatement &call, const Params &params)
{
    const QString key = oracle::sqliteName(call.objectName.trimmed());
    std::shared_ptr<Routine> found = m_routines.value(key);
    if (!found && loadNew()) // created by another session since we connected
        found = m_routines.value(key);
    const QString name = found ? found->record.name : call.objectName.trimmed().toUpper();
    const std::shared_ptr<Routine> routine = found;
    if (!routine)
        throw DbError(
            ErrorNotFound,
            QStringLiteral("ORA-06550: PLS-00201: identifier '%1' must be declared").arg(name));
    if (routine->record.isFunction)
        throw DbError(
            ErrorUsage,
            QStringLiteral("ORA-06550: PLS-00221: '%1' is not a procedure or is undefined")
                .arg(name));
    if (!m_session.access->mayExecute(key))
        throw DbError(ErrorPrivilege,
                      QStringLiteral("ORA-06550: PLS-00904: insufficient privilege to access"
                                     " object %1")
                          .arg(name));

    QList<QVariant> values;
    // The arguments are evaluated as one row with the caller's parameters, before DefinerRights is
    // taken, and so under the caller's own rights. Arguments 1+1 and :N become "SELECT 1+1, :N".
    // An empty list is skipped because a bare SELECT is not valid SQL.
    if (!call.arguments.isEmpty()) {
        Statement arguments(m_session,
                            QStringLiteral("SELECT ") + call.arguments.join(QStringLiteral(", ")));
        arguments.bind(call.paramNames, params);
        if (arguments.step()) {
            for (int i = 0; i < arguments.columnCount(); ++i)
                values.append(arguments.value(i));
        }
    }
    if (values.size() > routine->record.params.size())
        throw DbError(
            ErrorUsage,
            QStringLiteral(
                "ORA-06550: PLS-00306: wrong number or types of arguments in call to '%1'")
                .arg(name));
    const AccessControl::DefinerRights definer(m_session);
    if (!routine->procedureRewritten) {
        // Collected in a local list so that a failed rewrite leaves the routine unmarked and the
        // next call tries again. On the first call all statements are rewritten before one runs,
        // so an error in rewriting the third stops the first as well.
        std::vector<oracle::RewrittenStatement> all;
        for (const QString &statement : routine->record.body) {
            auto part = m_session.rewrite(statement);
            all.insert(all.end(), part.begin(), part.end());
        }
        routine->procedureSql = std::move(all);
        routine->procedureRewritten = true;
    }
    // All statements get the same constant set of parameters, so one statement cannot change what
    // the next one sees. An exception ends the loop, and the remaining statements are not run.
    const Params bound = bindArguments(routine->record.params, values);
    for (const oracle::RewrittenStatement &statement : routine->procedureSql)
        m_session.run(statement, bound);
}

} // namespace korva::db
