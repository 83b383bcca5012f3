/*
 * Runs statements on the embedded SQLite connection of a session. SQL text is compiled into a
 * statement object, which binds parameters, steps through rows and hands values out as Qt
 * variants; the SQL functions registered on the connection share the conversion from engine
 * values. Compiling exchanges facts about the text with the session through flags that hold for
 * one prepare. Stepping goes through the engine object, which counts nested steps so that a cancel
 * request can stop the running statement.
 */
#include "db/SqliteEngine.h"

#include "db/SessionPrivate.h"

#include "db/Catalog.h"
#include "db/DayNumber.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Routines.h"

#include <cmath>
#include <sqlite3.h>

namespace korva::db {

namespace {

// True when only blanks and semicolons follow the first statement.
bool onlySeparators(const char *tail, const char *end)
{
    // The engine compiles one statement and leaves the tail just behind it, so "SELECT 1; ;"
    // passes and "SELECT 1; SELECT 2" does not.
    for (const char *c = tail; c && c < end; ++c) {
        if (*c != ';' && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

// Owns one compiled statement until destruction. The session is held by reference and must outlive
// it, since binding, stepping and counting changes all go through the session.
class SqliteStatement : public EngineStatement
{
public:
    SqliteStatement(SessionPrivate &session, const QString &sqliteSql);
    ~SqliteStatement() override;

    void bind(const QStringList &paramNames, const Params &params) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    QVariant value(int column) const override;
    bool isReadOnly() const override;
    bool writesSharedData() const override { return m_writesShared; }
    int changes() const override;
    void *nativeHandle() const override { return m_stmt; }

private:
    SessionPrivate &m_session;
    sqlite3_stmt *m_stmt = nullptr;
    bool m_writesShared = false; // the authorizer saw a write outside "temp"
};

SqliteStatement::SqliteStatement(SessionPrivate &session, const QString &sqliteSql)
    : m_session(session)
{
    const QByteArray text = sqliteSql.toUtf8();
    // The engine reads its schema table for the DDL it runs; only a text that
    // names that table reads it on its own account.
    struct NamesSchema
    {
        SessionPrivate &session;
        NamesSchema(SessionPrivate &s, const QString &sql) : session(s)
        {
            // A plain search of the text, so a literal or comment that contains sqlite_ sets the
            // flag too.
            session.textNamesSchema = sql.contains(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        }
        // Done in a destructor because the constructor also leaves by exceptions, and the flag
        // must not reach the next statement.
        ~NamesSchema() { session.textNamesSchema = false; }
    } namesSchema(session, sqliteSql);
    // The second attempt comes only after something missing was supplied; the limit of two ends
    // the loop if the same error returns.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const char *tail = nullptr;
        // Cleared for each attempt, so that nothing noted before this compilation counts as a
        // write of this statement.
        session.writesShared = false;
        const int rc =
            sqlite3_prepare_v2(session.db, text.constData(), int(text.size()), &m_stmt, &tail);
        if (rc == SQLITE_OK) {
            if (!onlySeparators(tail, text.constData() + text.size())) {
                // A constructor that throws gets no destructor call, so the statement has to be
                // released here.
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                throw DbError(SQLITE_ERROR,
                              QStringLiteral("ORA-00933: SQL command not properly ended"));
            }
            // Copied at once, because the next prepare on the session overwrites the flag.
            m_writesShared = session.writesShared;
            break;
        }
        const QString engine = QString::fromUtf8(sqlite3_errmsg(session.db));
        const int code = sqlite3_extended_errcode(session.db);
        // Creating the temp tables runs statements of its own, which reset the
        // connection's error: the error is taken first.
        if (attempt == 0 && engine.startsWith(QLatin1String("no such table")) && session.catalog &&
            session.catalog->createMissingTempTables())
            continue;
        if (attempt == 0 && engine.startsWith(QLatin1String("no such function")) &&
            session.routines && session.routines->loadNew())
            continue;
        session.failWith(code, engine);
    }
    // Text that is blank or holds only a comment compiles without error but yields no statement.
    if (!m_stmt)
        throw DbError(SQLITE_MISUSE, QStringLiteral("ORA-00900: invalid SQL statement (empty)"));
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_stmt);
}

// Binds one value according to its variant type. Empty strings and empty byte arrays become NULL,
// in line with Oracle, where '' is null. SQLITE_TRANSIENT makes the engine take its own copy,
// which it needs because the byte buffers here are gone before the statement is stepped.
void bindValue(SessionPrivate &session, sqlite3_stmt *stmt, int index, const QVariant &value)
{
    int rc = SQLITE_OK;
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::QString: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = utf8.isEmpty() ? sqlite3_bind_null(stmt, index)
                                : sqlite3_bind_text64(stmt, index, utf8.constData(),
                                                      sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                                      SQLITE_UTF8);
            break;
        }
        case QMetaType::QDateTime:
            rc = sqlite3_bind_double(stmt, index, dayNumberFromDateTime(value.toDateTime()));
            break;
        case QMetaType::QDate:
            // startOfDay gives the first moment that exists on that day, which is not 00:00 where
            // a clock change skips midnight.
            rc = sqlite3_bind_double(stmt, index,
                                     dayNumberFromDateTime(value.toDate().startOfDay()));
            break;
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = bytes.isEmpty()
                     ? sqlite3_bind_null(stmt, index)
                     : sqlite3_bind_blob64(stmt, index, bytes.constData(),
                                           sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        // Other types go in as their text; one that has no text form gives an empty string and
        // thus NULL.
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = utf8.isEmpty() ? sqlite3_bind_null(stmt, index)
                                : sqlite3_bind_text64(stmt, index, utf8.constData(),
                                                      sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                                      SQLITE_UTF8);
        }
        }
    }
    if (rc != SQLITE_OK)
        session.fail(rc);
}

void SqliteStatement::bind(const QStringList &paramNames, const Params &params)
{
    // Visits every parameter of the statement, so no value from an earlier run stays behind; a
    // name absent from params is bound as NULL. A statement that has been stepped must be reset
    // first, or the engine refuses the binding.
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(m_stmt, i);
        QString name;
        if (!rawName || rawName[0] == '?') {
            // Positions count from 1: with the names A and B, ?2 takes B. A bare ? has no name in
            // the engine and uses its own index. A position outside the list leaves the name
            // empty.
            const int position = rawName && rawName[1] ? QByteArray(rawName + 1).toInt() : i;
            name = position >= 1 && position <= paramNames.size() ? paramNames.at(position - 1)
                                                                  : QString();
        } else {
            // Skips the prefix character, so :id becomes id.
            name = QString::fromUtf8(rawName + 1);
        }
        // Lookup is in upper case, so the keys of params must be upper case to be found.
        bindValue(m_session, m_stmt, i, params.value(name.toUpper()));
    }
}

bool SqliteStatement::step()
{
    // The cast relies on the session's engine still being the SqliteEngine that prepared this
    // statement.
    const int rc = static_cast<SqliteEngine &>(*m_session.engine).step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_session.fail(rc);
}

void SqliteStatement::reset()
{
    // The result is not checked because it only repeats a failure of the last step. Bound values
    // survive a reset.
    sqlite3_reset(m_stmt);
}

int SqliteStatement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString SqliteStatement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString SqliteStatement::declaredType(int column) const
{
    // The engine gives null for an expression such as a+1; only a column taken directly from a
    // table has a declared type.
    const char *type = sqlite3_column_decltype(m_stmt, column);
    return type ? QString::fromUtf8(type) : QString();
}

QVariant SqliteStatement::value(int column) const
{
    sqlite3_value *value = sqlite3_column_value(m_stmt, column);
    // Oracle's numbers end near 1e126: arithmetic beyond the engine's range
    // is an overflow, never an infinity.
    if (sqlite3_value_type(value) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(value)))
        throw DbError(SQLITE_RANGE, QStringLiteral("ORA-01426: numeric overflow"));
    return variantFromSqliteValue(value);
}

bool SqliteStatement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

int SqliteStatement::changes() const
{
    // The engine keeps the count of the last INSERT, UPDATE or DELETE on the connection, so a
    // query would otherwise report the rows of an earlier statement. For the same reason, read it
    // before another write runs.
    return isReadOnly() ? 0 : sqlite3_changes(m_session.db);
}

// USER, SESSION_VALUE and SET_SESSION_VALUE of the session.
SessionPrivate *sessionOf(sqlite3_context *context)
{
    // The pointer is the one passed as user data in registerSessionFunctions.
    return static_cast<SessionPrivate *>(sqlite3_user_data(context));
}

void userFunction(sqlite3_context *context, int, sqlite3_value **)
{
    setSqliteResult(context, sessionOf(context)->user);
}

void sessionValueFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    // Folded to upper case here and in the setter, so 'Lang' and 'LANG' name the same value.
    const QString name = variantFromSqliteValue(argv[0]).toString().toUpper();
    setSqliteResult(context, sessionOf(context)->values.value(name));
}

void setSessionValueFunction(sqlite3_context *context, int, sqlite3_value **argv)
{
    const QString name = variantFromSqliteValue(argv[0]).toString().toUpper();
    const QVariant value = variantFromSqliteValue(argv[1]);
    sessionOf(context)->values.insert(name, value);
    // Gives back the value just stored, so that the call has a result inside a SELECT.
    setSqliteResult(context, value);
}

} // namespace

// Copies text and blobs out by byte length, so a zero byte inside is kept and the variant stays
// valid after the engine reuses its buffer. NULL becomes an invalid variant.
QVariant variantFromSqliteValue(sqlite3_value *value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_value_int64(value)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(value));
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_value_text(value)),
                                          sqlite3_value_bytes(value)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_value_blob(value)),
                                   sqlite3_value_bytes(value)));
    default:
        return QVariant();
    }
}

// Integers, doubles and byte arrays keep their kind. Other types leave as text, so a bool comes
// out as the word true or false, whereas bindValue makes it 1 or 0.
void setSqliteResult(sqlite3_context *context, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        sqlite3_result_null(context);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        sqlite3_result_int64(context, value.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_result_double(context, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_result_blob64(context, bytes.constData(), sqlite3_uint64(bytes.size()),
                              SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray text = value.toString().toUtf8();
        sqlite3_result_text64(context, text.constData(), sqlite3_uint64(text.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    }
}

// Only raises an atomic flag, so a thread other than the one running the statement may call it.
// Relaxed order is enough, as no other data is handed over with the flag.
void SqliteEngine::cancel() noexcept
{
    m_cancel.store(true, std::memory_order_relaxed);
}

// The counter is the nesting depth. An outer step finds 0 and clears the flag; a routine's
// statement inside it finds 1 and leaves a pending request in place.
int SqliteEngine::step(sqlite3_stmt *statement)
{
    // A request made while no statement ran is dropped; one made during a
    // routine's statement (nested in a step) stops the outer one as well.
    if (m_stepping.fetch_add(1, std::memory_order_relaxed) == 0)
        m_cancel.store(false, std::memory_order_relaxed);
    const int rc = sqlite3_step(statement);
    m_stepping.fetch_sub(1, std::memory_order_relaxed);
    return rc;
}

// A nonzero result makes the engine abort the statement with SQLITE_INTERRUPT. At depth 0 a
// leftover request has no effect, so a COMMIT or ROLLBACK sent through exec is not stopped by it.
int SqliteEngine::progress(void *engine)
{
    const auto *self = static_cast<SqliteEngine *>(engine);
    return self->m_stepping.load(std::memory_order_relaxed) > 0 &&
                   self->m_cancel.load(std::memory_order_relaxed)
               ? 1
               : 0;
}

// Needs an open connection. The connection keeps the raw addresses of this engine and of the
// session, so both must stay in place for as long as it runs statements.
void SqliteEngine::registerSessionFunctions()
{
    // Every thousand steps of the engine's machine the running statement
    // looks whether it was asked to stop (well under a millisecond).
    sqlite3_progress_handler(m_session.db, 1000, progress, this);
    struct Function
    {
        const char *name;
        int arity;
        void (*call)(sqlite3_context *, int, sqlite3_value **);
    };
    const Function functions[] = {
        {"korva_user", 0, userFunction},
        {"session_value", 1, sessionValueFunction},
        {"set_session_value", 2, setSessionValueFunction},
    };
    for (const Function &f : functions) {
        // Not marked deterministic: session_value may give a different result after
        // set_session_value, so the engine must not reuse an earlier one.
        const int rc = sqlite3_create_function_v2(m_session.db, f.name, f.arity, SQLITE_UTF8,
                                                  &m_session, f.call, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK)
            m_session.fail(rc);
    }
}

std::unique_ptr<EngineStatement> SqliteEngine::prepare(const QString &sql)
{
    return std::make_unique<SqliteStatement>(m_session, sql);
}

void SqliteEngine::exec(const QString &sql)
{
    // Unlike prepare, this runs every statement in the text and drops any rows. It bypasses step,
    // so it does not raise the nesting depth.
    const QByteArray text = sql.toUtf8();
    const int rc = sqlite3_exec(m_session.db, text.constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        m_session.fail(rc);
}

void SqliteEngine::begin(bool write)
{
    // IMMEDIATE takes the write lock now, so a conflict with another writer shows here and not at
    // the first change. A plain BEGIN takes no lock until the first statement reads or writes.
    exec(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}

void SqliteEngine::beginReadSnapshot()
{
    begin(false);
    try {
        // The engine takes the snapshot at the first read: take it now.
        exec(QStringLiteral("SELECT count(*) FROM main.sqlite_master"));
    } catch (...) {
        // The transaction is already open when the read fails; without the rollback the session
        // would remain inside it.
        rollback();
        throw;
    }
}

void SqliteEngine::commit()
{
    exec(QStringLiteral("COMMIT"));
}

void SqliteEngine::rollback()
{
    exec(QStringLiteral("ROLLBACK"));
}

bool SqliteEngine::inTransaction() const
{
    // Autocommit is off only while a transaction is open. Asking the engine stays right even after
    // it has rolled back by itself on an error.
    return m_session.db && !sqlite3_get_autocommit(m_session.db);
}

QString SqliteEngine::lastError() const
{
    // The text belongs to the most recent call on the connection, so fetch it before running
    // anything else.
    return m_session.db ? QString::fromUtf8(sqlite3_errmsg(m_session.db)) : QString();
}

} // namespace korva::db
