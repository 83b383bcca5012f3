#pragma once

#include "db/oracle/Token.h"

#include <vector>

namespace korva::db::oracle {

// Splits Oracle SQL text into tokens; comments and blanks are left out.
class Tokenizer
{
public:
    // Strict mode throws DbError ("ORA-01756: quoted string not properly
    // terminated" and the like) on an unterminated literal, quoted name or
    // comment; lenient mode stops at it and returns what came before.
    static std::vector<Token> tokenize(const QString &sql, bool lenient = false);
};

} // namespace korva::db::oracle
