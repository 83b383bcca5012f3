/*
 * Finds which source one condition marks with (+) and which others it names, which is what
 * OuterJoinPlanner needs to build a LEFT JOIN. The token range is walked twice, first to refuse a
 * mark beside OR or IN, then to collect the qualifiers of its column names. Both passes jump over
 * subqueries, whose marks and names therefore do not count.
 */
#include "db/oracle/OuterMarks.h"

#include "db/oracle/SyntaxError.h"

namespace korva::db::oracle {

namespace {

// A condition holding (+) may not combine it with OR or IN.
void checkOuterMarks(const TokenList &tokens, int b, int e)
{
    bool marked = false;
    bool orIn = false;
    for (int i = b; i < e; ++i) {
        if (tokens.isSymbol(i, "(") && tokens.startsQuery(i + 1))
            i = tokens.closing(i);
        else if (tokens.isType(i, TokenType::OuterMark))
            marked = true;
        else if (tokens.isWord(i, "OR") || tokens.isWord(i, "IN"))
            orIn = true;
    }
    if (marked && orIn)
        throwSyntaxError(QStringLiteral(
            "ORA-01719: outer join operator (+) not allowed in operand of OR or IN"));
}

} // namespace

OuterJoinPlanner::Condition
OuterMarks::condition(const TokenList &tokens, int b, int e,
                      const std::vector<OuterJoinPlanner::Source> &sources, const Catalog &catalog)
{
    checkOuterMarks(tokens, b, e);
    OuterJoinPlanner::Condition c;
    bool unqualifiedMark = false;
    for (int i = b; i < e; ++i) {
        if (tokens.isSymbol(i, "(") && tokens.startsQuery(i + 1)) {
            i = tokens.closing(i);
            continue;
        }
        if (!tokens.isNameStart(i))
            continue;
        const TokenList::NameChain chain = tokens.nameChain(i, e);
        const bool marked = chain.end < e && tokens.isType(chain.end, TokenType::OuterMark);
        if (chain.parts.size() >= 2 && !tokens.isSymbol(chain.end, "(") &&
            !(catalog.isRoutine && catalog.isRoutine(chain.dotted()))) {
            // The part before the column: A in both "A.ID" and "S.A.ID". Calls were kept out
            // above, since their qualifier names no source.
            const QString qualifier = chain.parts[chain.parts.size() - 2];
            if (marked) {
                if (!c.optional.isEmpty() && c.optional != qualifier)
                    throwSyntaxError(QStringLiteral("ORA-01468: a predicate may "
                                                    "reference only one outer-joined "
                                                    "table"));
                c.optional = qualifier;
            } else if (!c.refers.contains(qualifier)) {
                c.refers << qualifier;
            }
        } else if (marked) {
            unqualifiedMark = true;
        }
        // The loop's own increment then lands on the token behind the name, so its later parts are
        // not read as names of their own.
        i = chain.end - 1;
    }
    if (unqualifiedMark && c.optional.isEmpty() && sources.size() == 2 && c.refers.size() == 1) {
        // "COL(+) = B.COL" between two sources: the unnamed side is the other one.
        for (const auto &s : sources) {
            if (s.name.compare(c.refers.front(), Qt::CaseInsensitive) != 0)
                c.optional = s.name;
        }
    }
    // In "A.X = A.Y(+)" the unmarked A.X has put A into refers before the mark is met.
    c.refers.removeAll(c.optional);
    return c;
}

} // namespace korva::db::oracle
