#pragma once

// Internal to the data-access layer: one prepared SQLite statement.

#include "db/SessionPrivate.h"

#include <QStringList>
#include <QVariant>

struct sqlite3_stmt;
struct sqlite3_value;
struct sqlite3_context;

namespace korva::db {

// Conversions between engine values and QVariant (null: invalid QVariant;
// qint64, double, QString, QByteArray).
QVariant variantFromSqliteValue(sqlite3_value *value);
void setSqliteResult(sqlite3_context *context, const QVariant &value);

class Statement
{
public:
    // Prepares SQLite text on the session's connection; throws DbError. A
    // missing table that is a global temporary table of the catalog is
    // created for this session first.
    Statement(SessionPrivate &session, const QString &sqliteSql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds every parameter: "?N" by paramNames[N-1], ":NAME" by its name;
    // unknown names bind NULL. QString "" binds NULL, dates bind day numbers.
    void bind(const QStringList &paramNames, const Params &params);
    // Advances; true when a row is ready. Throws DbError.
    bool step();
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString declaredType(int column) const; // empty when the column is an expression
    // Raw value: invalid for NULL, qint64, double, QString or QByteArray.
    // Throws DbError (ORA-01426) for an infinite or undefined number.
    QVariant value(int column) const;
    bool isReadOnly() const;

    sqlite3_stmt *handle() const { return m_stmt; }
    SessionPrivate &session() const { return m_session; }

private:
    SessionPrivate &m_session;
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace korva::db
