#include "db/Statement.h"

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
    for (const char *c = tail; c && c < end; ++c) {
        if (*c != ';' && *c != ' ' && *c != '\t' && *c != '\n' && *c != '\r')
            return false;
    }
    return true;
}

} // namespace

Statement::Statement(SessionPrivate &session, const QString &sqliteSql) : m_session(session)
{
    // The engine ends a statement at a NUL: what follows it would be dropped
    // silently (a WHERE clause among it).
    if (sqliteSql.contains(QChar(0)))
        throw DbError(SQLITE_ERROR, QStringLiteral("ORA-00911: invalid character"));
    const QByteArray text = sqliteSql.toUtf8();
    // The engine reads its schema table for the DDL it runs; only a text that
    // names that table reads it on its own account.
    struct NamesSchema
    {
        SessionPrivate &session;
        NamesSchema(SessionPrivate &s, const QString &sql) : session(s)
        {
            session.textNamesSchema = sql.contains(QLatin1String("sqlite_"), Qt::CaseInsensitive);
        }
        ~NamesSchema() { session.textNamesSchema = false; }
    } namesSchema(session, sqliteSql);
    for (int attempt = 0; attempt < 2; ++attempt) {
        const char *tail = nullptr;
        const int rc =
            sqlite3_prepare_v2(session.db, text.constData(), int(text.size()), &m_stmt, &tail);
        if (rc == SQLITE_OK) {
            if (!onlySeparators(tail, text.constData() + text.size())) {
                sqlite3_finalize(m_stmt);
                m_stmt = nullptr;
                throw DbError(SQLITE_ERROR,
                              QStringLiteral("ORA-00933: SQL command not properly ended"));
            }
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
        throw DbError(code, oracleErrorText(engine));
    }
    if (!m_stmt)
        throw DbError(SQLITE_MISUSE, QStringLiteral("ORA-00900: invalid SQL statement (empty)"));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

namespace {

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

} // namespace

void Statement::bind(const QStringList &paramNames, const Params &params)
{
    const int count = sqlite3_bind_parameter_count(m_stmt);
    for (int i = 1; i <= count; ++i) {
        const char *rawName = sqlite3_bind_parameter_name(m_stmt, i);
        QString name;
        if (!rawName || rawName[0] == '?') {
            const int position = rawName && rawName[1] ? QByteArray(rawName + 1).toInt() : i;
            name = position >= 1 && position <= paramNames.size() ? paramNames.at(position - 1)
                                                                  : QString();
        } else {
            name = QString::fromUtf8(rawName + 1);
        }
        bindValue(m_session, m_stmt, i, params.value(name.toUpper()));
    }
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    m_session.fail(rc);
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

QString Statement::declaredType(int column) const
{
    const char *type = sqlite3_column_decltype(m_stmt, column);
    return type ? QString::fromUtf8(type) : QString();
}

QVariant Statement::value(int column) const
{
    sqlite3_value *value = sqlite3_column_value(m_stmt, column);
    // Oracle's numbers end near 1e126: arithmetic beyond the engine's range
    // is an overflow, never an infinity.
    if (sqlite3_value_type(value) == SQLITE_FLOAT && !std::isfinite(sqlite3_value_double(value)))
        throw DbError(SQLITE_RANGE, QStringLiteral("ORA-01426: numeric overflow"));
    return variantFromSqliteValue(value);
}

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

bool Statement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

} // namespace korva::db
