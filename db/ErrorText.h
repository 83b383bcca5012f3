#pragma once

#include "db/DbExport.h"

#include <QString>

namespace korva::db {

// The text a DbError carries for an engine message: the Oracle error number
// and text where one applies, followed by the engine's own message. Messages
// that already carry an Oracle number are returned unchanged.
KORVA_DB_EXPORT QString oracleErrorText(const QString &engineMessage);

// Our own error codes (below 0), used where the engine has none.
enum ErrorCode
{
    ErrorLogon = -1,
    ErrorPrivilege = -2,
    ErrorRole = -3,
    ErrorUsage = -4,
    ErrorNotFound = -5,
    ErrorServer = -6,    // a PostgreSQL server's error; the text carries its ORA- number
    ErrorCancelled = -7, // ORA-01013: the statement was stopped by Session::cancel()
};

} // namespace korva::db
