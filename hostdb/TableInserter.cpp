/*
 * Builds one INSERT text when constructed and runs it for each row, binding values to columns by
 * position.
 */
#include "hostdb/TableInserter.h"

#include "db/Session.h"

#include <stdexcept>

namespace korva::hostdb {

TableInserter::TableInserter(db::Session &session, const QString &table, const QStringList &columns)
    : m_session(session), m_columns(columns)
{
    QStringList placeholders;
    // Columns A and B give "(A, B) VALUES (:A, :B)", so each column name doubles as its parameter
    // name.
    for (const QString &column : columns)
        placeholders << QLatin1Char(':') + column;
    m_sql =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, columns.join(QLatin1String(", ")), placeholders.join(QLatin1String(", ")));
}

void TableInserter::insert(const QVariantList &values)
{
    if (values.size() != m_columns.size())
        throw std::invalid_argument("value count differs from column count");
    QVariantMap params;
    for (qsizetype i = 0; i < values.size(); ++i)
        params.insert(m_columns.at(i), values.at(i));
    m_session.execute(m_sql, params);
    // Reached only when execute() did not throw, so failed rows are not counted.
    ++m_rows;
}

} // namespace korva::hostdb
