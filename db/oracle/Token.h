#pragma once

#include <QString>

namespace korva::db::oracle {

enum class TokenType
{
    Word,       // unquoted identifier or keyword; value is upper-cased
    QuotedName, // "Name"; value keeps case and accents, quotes removed
    String,     // 'text'; value has the '' escapes resolved
    Number,     // 12, 1.5, .5, 1e3
    Parameter,  // :NAME or :1; value is the upper-cased name
    OuterMark,  // (+)
    Symbol,     // operators and punctuation; value is the symbol
};

// One lexical unit of an Oracle statement. pos is the offset of its first
// character in the statement text, length its extent there.
struct Token
{
    TokenType type = TokenType::Symbol;
    QString value;
    int pos = 0;
    int length = 0;

    bool isWord(const char *upperWord) const
    {
        return type == TokenType::Word && value == QLatin1String(upperWord);
    }
    bool isSymbol(const char *symbol) const
    {
        return type == TokenType::Symbol && value == QLatin1String(symbol);
    }
    bool isName() const { return type == TokenType::Word || type == TokenType::QuotedName; }
};

} // namespace korva::db::oracle
