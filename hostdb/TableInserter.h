#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

namespace korva::db {
class Session;
}

namespace korva::hostdb {

// Inserts rows into one table through one parameterised INSERT text, so the
// engine can reuse its prepared statement. The session must outlive it.
class TableInserter
{
public:
    TableInserter(db::Session &session, const QString &table, const QStringList &columns);

    // values in the order of the columns; an invalid QVariant inserts NULL.
    // Throws db::DbError, or std::invalid_argument on a wrong value count.
    void insert(const QVariantList &values);
    qint64 rowCount() const { return m_rows; }

private:
    db::Session &m_session;
    QStringList m_columns;
    QString m_sql;
    qint64 m_rows = 0;
};

} // namespace korva::hostdb
