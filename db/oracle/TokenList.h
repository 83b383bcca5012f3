#pragma once

#include "db/oracle/Token.h"

#include <QStringList>
#include <utility>
#include <vector>

namespace korva::db::oracle {

// The tokens of one statement with their parentheses matched, and the
// structural questions the rewriter asks about ranges [b, e) of them.
class TokenList
{
public:
    // Deepest nesting of parentheses and CASE expressions accepted.
    static constexpr int MaxNesting = 100;

    // Throws DbError when the parentheses do not balance or nest deeper than MaxNesting.
    TokenList(const QString &source, std::vector<Token> tokens);

    struct NameChain
    {
        QStringList parts; // token values: upper-cased when unquoted
        QList<bool> quoted;
        int end = 0;       // index after the chain
        bool star = false; // ended by ".*"
        QString dotted() const { return parts.join(QLatin1Char('.')); }
    };

    int size() const { return int(m_tokens.size()); }
    const Token &at(int i) const { return m_tokens[i]; }
    const QString &source() const { return m_source; }
    QString original(int i) const;                        // the token as typed
    int closing(int open) const { return m_match[open]; } // also opening of a ")"

    bool isWord(int i, const char *word) const;
    bool isSymbol(int i, const char *symbol) const;
    bool isType(int i, TokenType type) const;
    bool isKeyword(int i) const;   // a reserved word of the grammar
    bool isNameStart(int i) const; // a name that is not a reserved word
    bool startsQuery(int i) const; // SELECT or WITH
    NameChain nameChain(int i, int end) const;
    bool isArithmeticOperand(int i) const; // next to +, -, * or /
    // The text of a number literal, signed or not, spanning [b, e); null otherwise.
    QString numberLiteral(int b, int e) const;

    // Ranges separated by a symbol outside parentheses.
    std::vector<std::pair<int, int>> split(int b, int e, const char *symbol) const;
    // AND-separated conditions; the whole range when OR stands at its top level.
    std::vector<std::pair<int, int>> conjuncts(int b, int e) const;
    int findTopLevelWord(int b, int e, const char *word) const; // -1 when absent
    int caseEnd(int caseIndex, int hi) const;                   // index of the END of a CASE
    int caseStart(int endIndex, int lo) const;                  // index of the CASE of an END

    // Extent of the chain of operands joined by arithmetic operators and "||"
    // around the operator at op, within [lo, hi).
    int chainStart(int op, int lo) const;
    int chainEnd(int op, int hi) const;
    // Index after the single operand (name, call, literal, CASE, parenthesis)
    // that starts at i, or -1 when none starts there.
    int operandEnd(int i, int hi) const { return operandEndAfter(i, hi); }

private:
    int operandStartBefore(int j, int lo) const;
    int operandEndAfter(int i, int hi) const;

    QString m_source;
    std::vector<Token> m_tokens;
    std::vector<int> m_match; // matching parenthesis, or END of a CASE and back
};

} // namespace korva::db::oracle
