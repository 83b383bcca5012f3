#pragma once

// Internal to the data-access layer: one prepared statement of the session's
// engine, in that engine's SQL.

#include "db/SessionPrivate.h"
#include "db/SqliteEngine.h"

#include <QStringList>
#include <QVariant>

namespace korva::db {

class Statement
{
public:
    // Prepares engine text on the session's connection; throws DbError.
    Statement(SessionPrivate &session, const QString &engineSql);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Binds every parameter: the N-th marker by paramNames[N-1], ":NAME" by
    // its name; unknown names bind NULL. QString "" binds NULL.
    void bind(const QStringList &paramNames, const Params &params)
    {
        m_impl->bind(paramNames, params);
    }
    // Advances; true when a row is ready. Throws DbError.
    bool step() { return m_impl->step(); }
    void reset() { m_impl->reset(); }

    int columnCount() const { return m_impl->columnCount(); }
    QString columnName(int column) const { return m_impl->columnName(column); }
    // Empty when the engine does not know the column's type.
    QString declaredType(int column) const { return m_impl->declaredType(column); }
    // Raw value: invalid for NULL, qint64, double, QString, QByteArray or
    // QDateTime. Throws DbError (ORA-01426) for an infinite or undefined number.
    QVariant value(int column) const { return m_impl->value(column); }
    bool isReadOnly() const { return m_impl->isReadOnly(); }
    bool writesSharedData() const { return m_impl->writesSharedData(); }
    int changes() const { return m_impl->changes(); }

    // The SQLite statement of an embedded session (null on the server).
    sqlite3_stmt *handle() const { return static_cast<sqlite3_stmt *>(m_impl->nativeHandle()); }
    SessionPrivate &session() const { return m_session; }

private:
    SessionPrivate &m_session;
    std::unique_ptr<EngineStatement> m_impl;
};

} // namespace korva::db
