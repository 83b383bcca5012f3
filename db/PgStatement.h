#pragma once

// Internal to the data-access layer: one statement of a server session.

#include "db/DbError.h"
#include "db/PgConnection.h"

#include <QByteArray>
#include <optional>
#include <vector>

namespace korva::db {

// A statement of the server's SQL with parameters $1, $2 ... The server
// reads it and decides the parameters' types when it is made; a parameter
// bound to a date is declared a date ("$1 + 0.5" is a date then, not a
// number). Values travel as text (bytes as binary); '' and empty bytes are
// NULL. Rows are read whole when the statement runs, so that other
// statements of the session may run while it is being read.
class PgStatement : public EngineStatement
{
public:
    // Throws DbError, unless only the parameters' values can settle what
    // the server refused (then bind() tries again and throws).
    PgStatement(PgEngine::Connection &connection, const QString &sql);

    void bind(const QStringList &paramNames, const Params &params) override;
    bool step() override;
    void reset() override;
    int columnCount() const override;
    QString columnName(int column) const override;
    QString declaredType(int column) const override;
    QVariant value(int column) const override;
    bool isReadOnly() const override { return m_readOnly; }
    int changes() const override { return m_changes; }

private:
    // The text (or bytes) a value is sent as.
    struct WireValue
    {
        QByteArray bytes;
        bool null = true;
        bool binary = false;
    };
    static WireValue wireValue(const QVariant &value);
    void describe();
    void requireDescribed() const;

    PgEngine::Connection &m_connection;
    QByteArray m_sql;
    PgResult m_description;
    std::vector<unsigned int> m_requestedTypes; // prepared with (0: the server's choice)
    std::vector<unsigned int> m_paramTypes;     // what the server decided
    std::vector<WireValue> m_values;
    PgResult m_result;
    int m_row = -1;
    int m_changes = 0;
    bool m_readOnly = false;
    // What the server said of the statement before its values were known.
    std::optional<DbError> m_undecided;
};

} // namespace korva::db
