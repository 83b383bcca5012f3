/*
 * Answers structural questions about one tokenized statement: where names, operands and
 * expressions begin and end, and how a range divides into parts. The constructor pairs parentheses
 * and CASE with END in m_match, and later scans use those pairs to jump over nested parts. Ranges
 * are half-open index pairs, and the object does not change after construction. Unbalanced
 * parentheses are rejected at once, while a CASE without its END is reported only when a scan
 * needs that END.
 */
#include "db/oracle/TokenList.h"

#include "db/oracle/SyntaxError.h"

#include <QSet>

namespace korva::db::oracle {

namespace {

// Words that never start or end an operand of an expression.
const QSet<QString> &reservedWords()
{
    // Built on first use and then shared. Entries are upper-case to match the values of Word
    // tokens. NULL is absent, so the operand functions test for it separately.
    static const QSet<QString> words = {
        "SELECT",    "FROM",    "WHERE",      "AND",      "OR",     "NOT",        "IN",
        "IS",        "LIKE",    "BETWEEN",    "ESCAPE",   "WHEN",   "THEN",       "ELSE",
        "END",       "AS",      "ON",         "JOIN",     "LEFT",   "RIGHT",      "INNER",
        "OUTER",     "FULL",    "CROSS",      "NATURAL",  "USING",  "GROUP",      "BY",
        "HAVING",    "ORDER",   "ASC",        "DESC",     "NULLS",  "UNION",      "ALL",
        "INTERSECT", "MINUS",   "EXCEPT",     "DISTINCT", "UNIQUE", "EXISTS",     "INTO",
        "VALUES",    "SET",     "PRIOR",      "CONNECT",  "START",  "WITH",       "ANY",
        "SOME",      "FOR",     "UPDATE",     "DELETE",   "INSERT", "OVER",       "PARTITION",
        "CASE",      "DEFAULT", "CONSTRAINT", "PRIMARY",  "KEY",    "REFERENCES", "CHECK"};
    return words;
}

bool isArithmetic(const Token &t)
{
    // "||" counts as a link of a chain like the other operators; precedence plays no part, since
    // only the extent of the chain is sought.
    return t.type == TokenType::Symbol && (t.value == u"+" || t.value == u"-" || t.value == u"*" ||
                                           t.value == u"/" || t.value == u"||");
}

} // namespace

TokenList::TokenList(const QString &source, std::vector<Token> tokens)
    : m_source(source), m_tokens(std::move(tokens))
{
    // Parentheses and CASE ... END are matched here once, so that no later
    // question rescans a range; their nesting is bounded, since the rewriter
    // descends into each level.
    m_match.assign(m_tokens.size(), -1);
    // Indexes of the parentheses still open, innermost last.
    std::vector<int> open;
    std::vector<std::pair<int, int>> cases; // CASE index, parenthesis depth
    for (int i = 0; i < size(); ++i) {
        if (m_tokens[i].isSymbol("(")) {
            open.push_back(i);
        } else if (m_tokens[i].isSymbol(")")) {
            // A ")" with nothing open would otherwise read the back of an empty vector.
            if (open.empty())
                throwSyntaxError(QStringLiteral("ORA-00933: SQL command not properly ended"));
            m_match[open.back()] = i;
            m_match[i] = open.back();
            open.pop_back();
            // In "( CASE )" the CASE was stored at depth 1 and the depth is now 0, so it is
            // dropped and its match stays -1. Kept on the stack, it would block the pairing of an
            // outer CASE with its END.
            while (!cases.empty() && cases.back().second > int(open.size()))
                cases.pop_back(); // a CASE without END inside the parentheses
        } else if (m_tokens[i].isWord("CASE")) {
            cases.emplace_back(i, int(open.size()));
        } else if (m_tokens[i].isWord("END") && !cases.empty() &&
                   cases.back().second == int(open.size())) {
            // Stored in both directions, so caseEnd and caseStart are plain lookups. The depth
            // test keeps an END inside parentheses from closing a CASE outside them.
            m_match[cases.back().first] = i;
            m_match[i] = cases.back().first;
            cases.pop_back();
        }
        // Both kinds of nesting share one limit: 60 open parentheses and 41 open CASEs are too
        // many together.
        if (open.size() + cases.size() > size_t(MaxNesting))
            throwSyntaxError(QStringLiteral("ORA-00900: invalid SQL statement (nested more than "
                                            "%1 levels deep)")
                                 .arg(MaxNesting));
    }
    if (!open.empty())
        throwSyntaxError(QStringLiteral("ORA-00907: missing right parenthesis"));
}

QString TokenList::original(int i) const
{
    // Cut from the source, so it keeps the letter case, quotes and doubled apostrophes that the
    // token's value has lost.
    return m_source.mid(m_tokens[i].pos, m_tokens[i].length);
}

bool TokenList::isWord(int i, const char *word) const
{
    // The bounds check lets callers ask about i - 1 or i + 1 at the edges of the statement.
    return i >= 0 && i < size() && m_tokens[i].isWord(word);
}

bool TokenList::isSymbol(int i, const char *symbol) const
{
    return i >= 0 && i < size() && m_tokens[i].isSymbol(symbol);
}

bool TokenList::isType(int i, TokenType type) const
{
    return i >= 0 && i < size() && m_tokens[i].type == type;
}

bool TokenList::isKeyword(int i) const
{
    // A quoted name is never a keyword, even when it spells one.
    return isType(i, TokenType::Word) && reservedWords().contains(m_tokens[i].value);
}

bool TokenList::isNameStart(int i) const
{
    return i >= 0 && i < size() && m_tokens[i].isName() && !isKeyword(i);
}

bool TokenList::startsQuery(int i) const
{
    return isWord(i, "SELECT") || isWord(i, "WITH");
}

TokenList::NameChain TokenList::nameChain(int i, int end) const
{
    // The token at i is taken as the first name without a check, so the caller must have tested
    // it. HR.EMP.* gives the parts HR and EMP, sets star and ends five tokens after i.
    NameChain chain;
    chain.parts << m_tokens[i].value;
    chain.quoted << (m_tokens[i].type == TokenType::QuotedName);
    int k = i + 1;
    while (k + 1 < end && isSymbol(k, ".")) {
        // After a dot, reserved words are accepted as names too.
        if (m_tokens[k + 1].isName()) {
            chain.parts << m_tokens[k + 1].value;
            chain.quoted << (m_tokens[k + 1].type == TokenType::QuotedName);
            k += 2;
        } else if (isSymbol(k + 1, "*")) {
            chain.star = true;
            k += 2;
            break;
        } else {
            // A dot followed by anything else stays outside the chain, and end points at it.
            break;
        }
    }
    chain.end = k;
    return chain;
}

std::vector<std::pair<int, int>> TokenList::split(int b, int e, const char *symbol) const
{
    std::vector<std::pair<int, int>> parts;
    int start = b;
    for (int i = b; i < e; ++i) {
        if (isSymbol(i, "(")) {
            // Lands on the ")", and the loop's increment then steps past it, so separators inside
            // do not split.
            i = closing(i);
        } else if (isWord(i, "CASE")) {
            i = caseEnd(i, e);
        } else if (isSymbol(i, symbol)) {
            parts.emplace_back(start, i);
            start = i + 1;
        }
    }
    // The last part is added even when empty, so an empty range yields one empty part. In "f(a,
    // b), c" the comma at index 3 is skipped and the one at 6 splits, giving [0, 6) and [7, 8).
    parts.emplace_back(start, e);
    return parts;
}

int TokenList::findTopLevelWord(int b, int e, const char *word) const
{
    // Only parentheses are skipped; a word inside CASE ... END is found as well.
    for (int i = b; i < e; ++i) {
        if (isSymbol(i, "("))
            i = closing(i);
        else if (isWord(i, word))
            return i;
    }
    return -1;
}

std::vector<std::pair<int, int>> TokenList::conjuncts(int b, int e) const
{
    // AND binds tighter than OR, so cutting "a OR b AND c" at its AND would change the meaning.
    if (findTopLevelWord(b, e, "OR") >= 0)
        return {{b, e}};
    std::vector<std::pair<int, int>> parts;
    int start = b;
    // Counts BETWEENs still waiting for the AND that belongs to them. In "a BETWEEN 1 AND 5 AND b
    // = 2" the first AND is used up that way and the second one splits.
    int pendingBetween = 0;
    for (int i = b; i < e; ++i) {
        if (isSymbol(i, "(")) {
            i = closing(i);
        } else if (isWord(i, "CASE")) {
            i = caseEnd(i, e);
        } else if (isWord(i, "BETWEEN")) {
            ++pendingBetween;
        } else if (isWord(i, "AND")) {
            if (pendingBetween > 0) {
                --pendingBetween;
            } else {
                parts.emplace_back(start, i);
                start = i + 1;
            }
        }
    }
    parts.emplace_back(start, e);
    return parts;
}

int TokenList::caseEnd(int caseIndex, int hi) const
{
    // A match of -1 means the CASE was never closed; an END at or past hi lies outside the range
    // asked about. Both are errors.
    const int end = m_match[caseIndex];
    if (end < 0 || end >= hi)
        throwSyntaxError(QStringLiteral("ORA-00905: missing keyword"));
    return end;
}

int TokenList::caseStart(int endIndex, int lo) const
{
    const int start = m_match[endIndex];
    // Unlike caseEnd this does not throw: an unmatched END or a CASE before lo gives -1, which the
    // caller reads as no operand.
    return start >= lo ? start : -1;
}

// Start of the operand that ends just before j, or -1.
int TokenList::operandStartBefore(int j, int lo) const
{
    int t = j - 1;
    // An outer-join mark belongs to the operand before it, so it is stepped over.
    while (t >= lo && isType(t, TokenType::OuterMark))
        --t;
    if (t < lo)
        return -1;
    if (isSymbol(t, ")")) {
        int start = closing(t);
        // A name before the "(" makes it a call and the operand starts at that name; after a
        // keyword such as IN, the parenthesis itself is the operand.
        if (start - 1 >= lo && isNameStart(start - 1))
            start = start - 1;
        else
            return start;
        // Walks back over qualifiers, so for PKG.FN(x) the operand starts at PKG.
        while (start - 2 >= lo && isSymbol(start - 1, ".") && m_tokens[start - 2].isName())
            start -= 2;
        return start;
    }
    if (isWord(t, "END"))
        return caseStart(t, lo);
    if (isType(t, TokenType::String) || isType(t, TokenType::Number) ||
        isType(t, TokenType::Parameter) || isWord(t, "NULL"))
        return t;
    if (isNameStart(t) || isType(t, TokenType::QuotedName)) {
        int start = t;
        while (start - 2 >= lo && isSymbol(start - 1, ".") && m_tokens[start - 2].isName())
            start -= 2;
        return start;
    }
    return -1;
}

// Index after the operand that starts at i, or -1.
int TokenList::operandEndAfter(int i, int hi) const
{
    if (i >= hi)
        return -1;
    if (isSymbol(i, "("))
        return closing(i) + 1;
    if (isWord(i, "CASE"))
        return caseEnd(i, hi) + 1;
    // NULL has to be tested before the name branch, which would accept it as an ordinary name.
    if (isType(i, TokenType::String) || isType(i, TokenType::Number) ||
        isType(i, TokenType::Parameter) || isWord(i, "NULL"))
        return i + 1;
    if (isNameStart(i)) {
        // Takes the dotted name, then a call's arguments, then an outer-join mark: E.DEPTNO(+)
        // ends four tokens after i.
        int k = nameChain(i, hi).end;
        if (isSymbol(k, "(") && k < hi)
            k = closing(k) + 1;
        if (isType(k, TokenType::OuterMark) && k < hi)
            ++k;
        return k;
    }
    return -1;
}

int TokenList::chainStart(int op, int lo) const
{
    int j = op;
    for (;;) {
        const int s = operandStartBefore(j, lo);
        if (s < 0)
            throwSyntaxError(QStringLiteral("ORA-00936: missing expression"));
        if (s - 1 < lo || !isArithmetic(m_tokens[s - 1]))
            return s;
        // An operand in front of the operator makes it binary, so the chain goes on to the left.
        if (operandStartBefore(s - 1, lo) >= 0) {
            j = s - 1;
            continue;
        }
        // With no operand before it, a + or - is a sign and belongs to the chain. For "-a || b =
        // c", starting at "=", the walk passes b and a and returns the index of the minus.
        const bool unary = isSymbol(s - 1, "+") || isSymbol(s - 1, "-");
        return unary ? s - 1 : s;
    }
}

int TokenList::chainEnd(int op, int hi) const
{
    int j = op;
    for (;;) {
        int k = j + 1;
        // One sign may stand before each operand, as in "a * -b".
        if (isSymbol(k, "+") || isSymbol(k, "-"))
            ++k;
        const int end = operandEndAfter(k, hi);
        if (end < 0)
            throwSyntaxError(QStringLiteral("ORA-00936: missing expression"));
        // A further operator becomes the new starting point. From "=" in "x = -1 + b", the walk
        // passes -1, then b, and returns the index after b.
        if (end < hi && isArithmetic(m_tokens[end])) {
            j = end;
            continue;
        }
        return end;
    }
}

bool TokenList::isArithmeticOperand(int i) const
{
    auto arithmetic = [&](int k) {
        // "||" is left out on purpose of this test, unlike in isArithmetic, so operands of a
        // concatenation do not count.
        return isSymbol(k, "+") || isSymbol(k, "-") || isSymbol(k, "*") || isSymbol(k, "/");
    };
    return arithmetic(i - 1) || arithmetic(i + 1);
}

QString TokenList::numberLiteral(int b, int e) const
{
    if (e == b + 1 && isType(b, TokenType::Number))
        return m_tokens[b].value;
    // A minus is kept and a plus dropped: "- 5" gives "-5" and "+ 5" gives "5".
    if (e == b + 2 && (isSymbol(b, "-") || isSymbol(b, "+")) && isType(b + 1, TokenType::Number))
        return (isSymbol(b, "-") ? QStringLiteral("-") : QString()) + m_tokens[b + 1].value;
    return QString();
}

} // namespace korva::db::oracle
