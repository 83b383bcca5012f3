/*
 * Stores the message twice: as UTF-8 for what(), and unchanged as a QString for message().
 */
#include "db/DbError.h"

namespace korva::db {

DbError::DbError(int code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
{}

} // namespace korva::db
