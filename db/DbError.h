#pragma once

#include <QString>
#include <stdexcept>

namespace korva::db {

// Raised for every failure of the data-access layer. code() is the engine's
// result code (SQLite's extended code, or one of ours below 0); message() is
// the engine's text, prefixed with Oracle's error number where one applies,
// e.g. "ORA-00942: table or view does not exist".
class DbError : public std::runtime_error
{
public:
    DbError(int code, const QString &message);
    int code() const { return m_code; }
    QString message() const { return m_message; }

private:
    int m_code;
    QString m_message;
};

} // namespace korva::db
