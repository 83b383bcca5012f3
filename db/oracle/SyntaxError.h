#pragma once

#include "db/DbError.h"

namespace korva::db::oracle {

// Result code of the DbError thrown for a statement the dialect layer rejects.
constexpr int SyntaxErrorCode = -20;

// Throws DbError(SyntaxErrorCode, message); message starts with "ORA-nnnnn: ".
[[noreturn]] void throwSyntaxError(const QString &message);

} // namespace korva::db::oracle
