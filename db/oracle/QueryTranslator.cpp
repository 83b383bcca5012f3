#include "db/oracle/QueryTranslator.h"

#include "db/DayNumber.h"
#include "db/SqlText.h"
#include "db/oracle/OracleValue.h"
#include "db/oracle/OuterJoinPlanner.h"
#include "db/oracle/OuterMarks.h"
#include "db/oracle/ServerText.h"
#include "db/oracle/SqliteText.h"
#include "db/oracle/SyntaxError.h"

#include <QRegularExpression>
#include <utility>

namespace korva::db::oracle {

namespace {

bool isJoinWord(const TokenList &t, int i)
{
    static const char *const joinWords[] = {"ON",   "USING", "LEFT",    "RIGHT", "INNER",
                                            "FULL", "CROSS", "NATURAL", "JOIN"};
    for (const char *w : joinWords) {
        if (t.isWord(i, w))
            return true;
    }
    return false;
}

QString prefixed(const char *keyword, const QString &text)
{
    return text.isEmpty() ? QString() : QLatin1String(keyword) + QLatin1Char(' ') + text;
}

} // namespace

QueryTranslator::QueryTranslator(const TokenList &tokens, const Catalog &catalog)
    : m_t(tokens), m_catalog(catalog)
{
    for (int i = 0; i < m_t.size(); ++i) {
        if (m_t.isType(i, TokenType::Parameter) && !m_paramIndex.contains(m_t.at(i).value)) {
            m_params << m_t.at(i).value;
            m_paramIndex.insert(m_t.at(i).value, int(m_params.size()));
        }
    }
}

bool QueryTranslator::isRoutine(const QString &dotted) const
{
    return m_catalog.isRoutine && m_catalog.isRoutine(dotted);
}

QString QueryTranslator::tableName(int b, int e, int *next) const
{
    if (!(b < e && m_t.at(b).isName()))
        throwSyntaxError(QStringLiteral("ORA-00903: invalid table name"));
    const TokenList::NameChain chain = m_t.nameChain(b, e);
    *next = chain.end;
    return objectName(chain.dotted());
}

QString QueryTranslator::objectName(const QString &dotted) const
{
    if (!forServer())
        return sqliteName(dotted);
    // Each session holds a global temporary table as a temporary table of its own.
    if (m_catalog.isTemporaryTable && m_catalog.isTemporaryTable(dotted))
        return QStringLiteral("pg_temp.") + sqliteName(dotted);
    return serverObjectName(dotted);
}

QString QueryTranslator::routineName(const QString &dotted) const
{
    return forServer() ? serverRoutineName(dotted) : sqliteName(dotted);
}

QString QueryTranslator::functionName(const QString &oracleFunction) const
{
    return forServer() ? serverFunctionName(oracleFunction) : oracleFunction;
}

QString QueryTranslator::quotedName(const QString &name, bool userQuoted) const
{
    // The server folds unquoted names to lower case.
    return quoteName(userQuoted || !forServer() ? name : name.toLower());
}

QString QueryTranslator::alias(int i) const
{
    const Token &t = m_t.at(i);
    const bool quoted = t.type == TokenType::QuotedName;
    return quoted || isSqliteReserved(t.value) ? quotedName(t.value, quoted) : t.value;
}

// ---------------------------------------------------------------- queries

QString QueryTranslator::query(int b, int e)
{
    QString out;
    if (m_t.isWord(b, "WITH")) {
        out = QStringLiteral("WITH");
        int i = b + 1;
        while (i < e && m_t.isNameStart(i)) {
            QString item = alias(i);
            int k = i + 1;
            if (m_t.isSymbol(k, "(")) {
                appendSql(item, QLatin1Char('(') + plain(k + 1, m_t.closing(k)) + QLatin1Char(')'));
                k = m_t.closing(k) + 1;
            }
            if (!m_t.isWord(k, "AS") || !m_t.isSymbol(k + 1, "("))
                throwSyntaxError(QStringLiteral("ORA-00905: missing keyword"));
            appendSql(item,
                      QStringLiteral("AS (") + query(k + 2, m_t.closing(k + 1)) + QLatin1Char(')'));
            i = m_t.closing(k + 1) + 1;
            if (m_t.isSymbol(i, ",")) {
                item += QLatin1Char(',');
                ++i;
            }
            appendSql(out, item);
        }
        b = i;
    }
    int start = b;
    for (int i = b; i <= e; ++i) {
        if (i < e && m_t.isSymbol(i, "(")) {
            i = m_t.closing(i);
            continue;
        }
        const bool setOp = i < e && (m_t.isWord(i, "UNION") || m_t.isWord(i, "INTERSECT") ||
                                     m_t.isWord(i, "MINUS") || m_t.isWord(i, "EXCEPT"));
        if (i < e && !setOp)
            continue;
        int pb = start, pe = i;
        while (pe - pb >= 2 && m_t.isSymbol(pb, "(") && m_t.closing(pb) == pe - 1) {
            ++pb;
            --pe;
        }
        if (!m_t.isWord(pb, "SELECT") || pb >= pe)
            throwSyntaxError(QStringLiteral("ORA-00928: missing SELECT keyword"));
        appendSql(out, simpleSelect(pb, pe));
        if (setOp) {
            appendSql(out, m_t.isWord(i, "MINUS") ? QStringLiteral("EXCEPT") : m_t.at(i).value);
            if (m_t.isWord(i + 1, "ALL")) {
                appendSql(out, QStringLiteral("ALL"));
                ++i;
            }
            start = i + 1;
        }
    }
    return out;
}

QString QueryTranslator::simpleSelect(int b, int e)
{
    int from = -1, where = -1, group = -1, having = -1, order = -1, forUpdate = -1;
    for (int i = b + 1; i < e; ++i) {
        if (m_t.isSymbol(i, "(")) {
            i = m_t.closing(i);
        } else if (from < 0 && m_t.isWord(i, "FROM")) {
            from = i;
        } else if (where < 0 && m_t.isWord(i, "WHERE")) {
            where = i;
        } else if (group < 0 && m_t.isWord(i, "GROUP") && m_t.isWord(i + 1, "BY")) {
            group = i;
        } else if (having < 0 && m_t.isWord(i, "HAVING")) {
            having = i;
        } else if (order < 0 && m_t.isWord(i, "ORDER") && m_t.isWord(i + 1, "BY")) {
            order = i;
        } else if (forUpdate < 0 && m_t.isWord(i, "FOR") && m_t.isWord(i + 1, "UPDATE")) {
            forUpdate = i;
        } else if (m_t.isWord(i, "CONNECT") ||
                   (m_t.isWord(i, "START") && m_t.isWord(i + 1, "WITH"))) {
            throwSyntaxError(QStringLiteral("ORA-00900: hierarchical queries are not supported"));
        }
    }
    auto endOf = [&](int clause) {
        int end = e;
        for (int next : {from, where, group, having, order, forUpdate}) {
            if (next > clause && next < end)
                end = next;
        }
        return end;
    };
    // The names of this SELECT's expressions refer to its sources.
    const DateTextConversion::Scope scope(m_dates, from >= 0 ? from + 1 : -1,
                                          from >= 0 ? endOf(from) : -1);

    QString out = QStringLiteral("SELECT");
    int listB = b + 1;
    if (m_t.isWord(listB, "DISTINCT") || m_t.isWord(listB, "UNIQUE")) {
        appendSql(out, QStringLiteral("DISTINCT"));
        ++listB;
    } else if (m_t.isWord(listB, "ALL")) {
        ++listB;
    }
    // An empty select list or clause is an error, never a clause left out.
    const std::pair<int, int> clauses[] = {{b, listB},         {where, where + 1},
                                           {group, group + 2}, {having, having + 1},
                                           {order, order + 2}, {from, from + 1}};
    for (const auto &[clause, contentB] : clauses) {
        if (clause >= 0 && contentB >= endOf(clause))
            throwSyntaxError(clause == from ? QStringLiteral("ORA-00903: invalid table name")
                                            : QStringLiteral("ORA-00936: missing expression"));
    }
    appendSql(out, expression(listB, endOf(b)));
    if (from >= 0) {
        bool star = false; // "*" alone needs a FROM even over DUAL
        for (int i = listB; i < endOf(b) && !star; ++i) {
            if (m_t.isSymbol(i, "("))
                i = m_t.closing(i);
            else
                star = m_t.isSymbol(i, "*") &&
                       (i == listB || m_t.isSymbol(i - 1, ",") || m_t.isSymbol(i - 1, "."));
        }
        // So does DUAL's own column.
        for (int i = listB; i < e && !star; ++i)
            star = m_t.isWord(i, "DUMMY") && !m_t.isSymbol(i + 1, "(");
        m_keepNextDerivedTable =
            group >= 0 && where < 0 && groupsOverComputedDerivedTable(from + 1, endOf(from));
        appendSql(out, fromAndWhere(from + 1, endOf(from), where >= 0 ? where + 1 : -1,
                                    where >= 0 ? endOf(where) : -1, star));
    } else if (where >= 0) {
        appendSql(out, prefixed("WHERE", expression(where + 1, endOf(where))));
    }
    if (group >= 0)
        appendSql(out, prefixed("GROUP BY", expression(group + 2, endOf(group))));
    if (having >= 0)
        appendSql(out, prefixed("HAVING", expression(having + 1, endOf(having))));
    if (order >= 0)
        appendSql(out, prefixed("ORDER BY", orderBy(order + 2, endOf(order))));
    return out;
}

QString QueryTranslator::fromAndWhere(int fromB, int fromE, int whereB, int whereE, bool keepDual)
{
    const auto items = m_t.split(fromB, fromE, ",");
    bool ansi = false;
    for (const auto &[ib, ie] : items)
        ansi = ansi || m_t.findTopLevelWord(ib, ie, "JOIN") >= 0;
    // (+) belongs to the conditions of an old-style join, nowhere else.
    const MarksAllowed marks(m_marksAllowed, !ansi);
    const QString plainWhere = whereB >= 0 ? expression(whereB, whereE) : QString();

    if (ansi) {
        QStringList from;
        for (const auto &[ib, ie] : items)
            from << ansiFrom(ib, ie);
        return QStringLiteral("FROM ") + from.join(QStringLiteral(", ")) +
               prefixed(" WHERE", plainWhere);
    }

    std::vector<OuterJoinPlanner::Source> sources;
    bool onlyDual = true;
    for (const auto &[ib, ie] : items) {
        OuterJoinPlanner::Source s;
        bool dual = false;
        s.sql = tableSource(ib, ie, &s.name, &dual);
        onlyDual = onlyDual && dual;
        sources.push_back(s);
    }

    std::vector<OuterJoinPlanner::Condition> conditions;
    bool outer = false;
    if (whereB >= 0) {
        for (const auto &[cb, ce] : m_t.conjuncts(whereB, whereE)) {
            OuterJoinPlanner::Condition c = OuterMarks::condition(m_t, cb, ce, sources, m_catalog);
            c.sql = expression(cb, ce);
            outer = outer || !c.optional.isEmpty();
            conditions.push_back(c);
        }
    }

    if (onlyDual && !outer && !keepDual)
        return prefixed("WHERE", plainWhere);
    if (!outer) {
        QStringList from;
        for (const auto &s : sources)
            from << s.sql;
        return QStringLiteral("FROM ") + from.join(QStringLiteral(", ")) +
               prefixed(" WHERE", plainWhere);
    }
    const OuterJoinPlanner::Result planned = OuterJoinPlanner::plan(sources, conditions);
    return QStringLiteral("FROM ") + planned.from + prefixed(" WHERE", planned.where);
}

// A grouping select whose only source is a derived table that computes
// expressions: SQLite would flatten the derived table into the grouping and
// then evaluate each expression once for the grouping key and again for the
// output. A derived table with a LIMIT is never flattened into an aggregate
// query (and, with no WHERE outside, nothing is lost by keeping it whole), so
// such a derived table is written with "LIMIT -1" (no limit).
bool QueryTranslator::groupsOverComputedDerivedTable(int fromB, int fromE) const
{
    const auto items = m_t.split(fromB, fromE, ",");
    if (items.size() != 1)
        return false;
    const int open = items.front().first;
    if (!m_t.isSymbol(open, "(") || !m_t.isWord(open + 1, "SELECT"))
        return false;
    const int close = m_t.closing(open);
    for (int i = open + 2; i < close; ++i) {
        if (m_t.isWord(i, "FROM"))
            return false;
        if (m_t.isSymbol(i, "(") || m_t.isWord(i, "CASE"))
            return true;
        if (m_t.isType(i, TokenType::Symbol) && !m_t.isSymbol(i, ",") && !m_t.isSymbol(i, ".") &&
            !m_t.isSymbol(i, "*"))
            return true;
    }
    return false;
}

std::vector<QueryTranslator::JoinedSource> QueryTranslator::joinedSources(int b, int e) const
{
    std::vector<JoinedSource> result;
    int i = b;
    while (i < e) {
        // A source, then the join text up to the next source.
        int srcEnd = i;
        while (srcEnd < e && !isJoinWord(m_t, srcEnd))
            srcEnd = m_t.isSymbol(srcEnd, "(") ? m_t.closing(srcEnd) + 1 : srcEnd + 1;
        int next = srcEnd;
        while (next < e && !m_t.isWord(next, "JOIN"))
            next = m_t.isSymbol(next, "(") ? m_t.closing(next) + 1 : next + 1;
        result.push_back({i, srcEnd, next < e ? next + 1 : e});
        i = next + 1;
    }
    return result;
}

// One item of a FROM list written with ANSI joins.
QString QueryTranslator::ansiFrom(int b, int e)
{
    QString out;
    for (const JoinedSource &source : joinedSources(b, e)) {
        QString ignored;
        bool dual = false;
        appendSql(out, tableSource(source.b, source.e, &ignored, &dual));
        appendSql(out, expression(source.e, source.joinEnd));
    }
    return out;
}

QString QueryTranslator::sourcesText(int fromB, int fromE, QStringList *names)
{
    // Writing the sources here must not use up the mark of the derived
    // table that the FROM clause itself will keep whole.
    const bool keep = m_keepNextDerivedTable;
    QStringList sources;
    for (const auto &[ib, ie] : m_t.split(fromB, fromE, ",")) {
        for (const JoinedSource &source : joinedSources(ib, ie)) {
            if (source.e <= source.b)
                continue;
            QString name;
            bool dual = false;
            m_keepNextDerivedTable = false;
            sources << tableSource(source.b, source.e, &name, &dual);
            *names << name.toUpper();
        }
    }
    m_keepNextDerivedTable = keep;
    return sources.isEmpty() ? QString() : QStringLiteral("FROM ") + sources.join(", ");
}

QString QueryTranslator::tableSource(int b, int e, QString *name, bool *dual)
{
    QString out;
    int i = b;
    *dual = false;
    name->clear();
    const bool keepWhole = std::exchange(m_keepNextDerivedTable, false);
    if (m_t.isSymbol(i, "(")) {
        const int close = m_t.closing(i);
        const bool subquery = m_t.startsQuery(i + 1);
        out = QLatin1Char('(') + (subquery ? query(i + 1, close) : expression(i + 1, close)) +
              (subquery && keepWhole && !forServer() ? QStringLiteral(" LIMIT -1") : QString()) +
              QLatin1Char(')');
        i = close + 1;
    } else if (i < e && m_t.at(i).isName()) {
        const TokenList::NameChain chain = m_t.nameChain(i, e);
        if (chain.parts.back() == u"DUAL" && !chain.quoted.back()) {
            *dual = true;
            out = QStringLiteral("(SELECT 'X' AS DUMMY) DUAL");
        } else {
            out = objectName(chain.dotted());
        }
        *name = chain.parts.back();
        i = chain.end;
        // A qualified table without an alias is still known by its own name.
        if (chain.parts.size() >= 2 && !*dual && !(i < e && m_t.isNameStart(i)))
            appendSql(out, alias(chain.end - 1));
    } else {
        throwSyntaxError(QStringLiteral("ORA-00903: invalid table name"));
    }
    if (m_t.isWord(i, "AS"))
        ++i;
    if (i < e && m_t.isNameStart(i)) {
        *name = m_t.at(i).value;
        if (*dual)
            out = QStringLiteral("(SELECT 'X' AS DUMMY)");
        appendSql(out, alias(i));
        ++i;
    }
    if (i < e)
        throwSyntaxError(QStringLiteral("ORA-00933: SQL command not properly ended"));
    return out;
}

// Oracle sorts NULL last when ascending and first when descending.
QString QueryTranslator::orderBy(int b, int e)
{
    QStringList items;
    for (const auto &[ib, ie] : m_t.split(b, e, ",")) {
        QString item = expression(ib, ie);
        if (m_t.findTopLevelWord(ib, ie, "NULLS") < 0)
            item += m_t.isWord(ie - 1, "DESC") ? QStringLiteral(" NULLS FIRST")
                                               : QStringLiteral(" NULLS LAST");
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

// ------------------------------------------------------------ expressions

QString QueryTranslator::expression(int b, int e)
{
    QString out;
    int i = b;
    for (const DateTextConversion::Replacement &r : m_dates.replacements(b, e)) {
        appendSql(out, concatenations(i, r.b));
        appendSql(out, r.sql);
        i = r.e;
    }
    appendSql(out, concatenations(i, e));
    return out;
}

QString QueryTranslator::expressionOver(int sourceB, int sourceE, int b, int e)
{
    const DateTextConversion::Scope scope(m_dates, sourceB, sourceE);
    return expression(b, e);
}

// Expression text with its || chains, the implicit conversions already taken.
QString QueryTranslator::concatenations(int b, int e)
{
    QString out;
    int i = b;
    while (i < e) {
        int op = -1;
        for (int k = i; k < e && op < 0; ++k) {
            if (m_t.isSymbol(k, "("))
                k = m_t.closing(k);
            else if (m_t.isWord(k, "CASE"))
                k = m_t.caseEnd(k, e);
            else if (m_t.isSymbol(k, "||"))
                op = k;
        }
        if (op < 0) {
            appendSql(out, plain(i, e));
            break;
        }
        const int chainB = m_t.chainStart(op, i);
        const int chainE = m_t.chainEnd(op, e);
        appendSql(out, plain(i, chainB));
        appendSql(out, concatenation(chainB, chainE));
        i = chainE;
    }
    return out;
}

// a || b || c: NULL reads as empty text, and only an all-NULL chain is NULL.
QString QueryTranslator::concatenation(int b, int e)
{
    QStringList parts;
    for (const auto &[pb, pe] : m_t.split(b, e, "||"))
        parts << m_dates.asText(pb, pe); // a date reads in the session's format
    if (forServer())
        return QLatin1String(kServerHelperSchema) + QStringLiteral(".concat(") +
               parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("KORVA_CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString QueryTranslator::plain(int b, int e)
{
    QString out;
    int i = b;
    while (i < e) {
        const Token &t = m_t.at(i);
        switch (t.type) {
        case TokenType::Symbol:
            if (t.value == u"(") {
                const int close = m_t.closing(i);
                if (close == i + 1 && m_t.isWord(i - 1, "IN"))
                    throwSyntaxError(QStringLiteral("ORA-00936: missing expression"));
                QString inner;
                if (m_t.startsQuery(i + 1)) {
                    const MarksAllowed marks(m_marksAllowed, false);
                    inner = query(i + 1, close);
                } else {
                    inner = expression(i + 1, close);
                }
                appendSql(out, QLatin1Char('(') + inner + QLatin1Char(')'));
                i = close + 1;
                continue;
            }
            if (t.value == u"/") {
                // Oracle never divides as integers, and refuses a zero divisor.
                const int operand =
                    m_t.isSymbol(i + 1, "+") || m_t.isSymbol(i + 1, "-") ? i + 2 : i + 1;
                const int end = m_t.operandEnd(operand, e);
                if (end > operand && forServer()) {
                    // The server refuses a zero divisor itself (ORA-01476).
                    appendSql(out, QStringLiteral("* 1.0 / (") + expression(i + 1, end) +
                                       QLatin1Char(')'));
                    i = end;
                    continue;
                }
                if (end > operand) {
                    appendSql(out, QStringLiteral("* 1.0 / KORVA_DIVISOR(") +
                                       expression(i + 1, end) + QLatin1Char(')'));
                    i = end;
                    continue;
                }
                appendSql(out, QStringLiteral("* 1.0 /"));
            } else if (t.value == u"^=" || t.value == u"!=")
                appendSql(out, QStringLiteral("<>"));
            else
                appendSql(out, t.value);
            break;
        case TokenType::String:
            if (m_t.isArithmeticOperand(i)) {
                // Oracle reads text in arithmetic as a number, or fails.
                appendSql(out, functionName(QStringLiteral("TO_NUMBER")) + QLatin1Char('(') +
                                   (t.value.isEmpty() ? QStringLiteral("NULL")
                                                      : sqlStringLiteral(t.value)) +
                                   QLatin1Char(')'));
                break;
            }
            appendSql(out, t.value.isEmpty() ? QStringLiteral("NULL") : sqlStringLiteral(t.value));
            break;
        case TokenType::Number:
            appendSql(out, t.value);
            break;
        case TokenType::Parameter:
            appendSql(out, QLatin1Char(forServer() ? '$' : '?') +
                               QString::number(m_paramIndex.value(t.value)));
            break;
        case TokenType::OuterMark:
            if (m_t.isType(i - 1, TokenType::OuterMark))
                throwSyntaxError(QStringLiteral("ORA-00933: SQL command not properly ended"));
            // The mark follows the column it makes optional.
            if (i == 0 || !m_t.at(i - 1).isName() || m_t.isKeyword(i - 1))
                throwSyntaxError(QStringLiteral("ORA-00936: missing expression"));
            if (!m_marksAllowed)
                throwSyntaxError(
                    QStringLiteral("ORA-30563: outer join operator (+) is not allowed here"));
            break;
        case TokenType::Word:
        case TokenType::QuotedName:
            if (m_t.isWord(i, "CASE")) {
                const int end = m_t.caseEnd(i, e);
                appendSql(out, caseExpression(i, end));
                i = end + 1;
                continue;
            }
            if (m_t.isKeyword(i)) {
                appendSql(out, t.value);
                break;
            }
            if ((t.isWord("DATE") || t.isWord("TIMESTAMP")) && i + 1 < e &&
                m_t.isType(i + 1, TokenType::String)) {
                appendSql(out, dateLiteral(i + 1));
                i += 2;
                continue;
            }
            appendSql(out, name(i, e, &i));
            continue;
        }
        ++i;
    }
    return out;
}

// DATE 'YYYY-MM-DD' and TIMESTAMP 'YYYY-MM-DD HH24:MI:SS' as day numbers.
QString QueryTranslator::dateLiteral(int i) const
{
    // The literal holds at least a whole date; nothing is filled in.
    static const QRegularExpression shape(QStringLiteral(
        "^\\s*-?\\d{1,4}-\\d{1,2}-\\d{1,2}(\\s+\\d{1,2}:\\d{1,2}(:\\d{1,2})?)?\\s*$"));
    if (!shape.match(m_t.at(i).value).hasMatch())
        throwSyntaxError(QStringLiteral("ORA-01861: literal does not match format string"));
    QString error;
    const std::optional<double> day =
        value::parseDate(m_t.at(i).value, QStringLiteral("YYYY-MM-DD HH24:MI:SS"), &error);
    if (!day)
        throwSyntaxError(error);
    if (forServer())
        return QStringLiteral("TIMESTAMP(0) '%1'")
            .arg(dateTimeFromDayNumber(*day).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return QString::number(*day, 'g', 17);
}

// CASE at b up to its END at end: each part between the keywords is an expression.
QString QueryTranslator::caseExpression(int b, int end)
{
    QString out = QStringLiteral("CASE");
    int start = b + 1;
    for (int i = b + 1; i <= end; ++i) {
        if (m_t.isSymbol(i, "(")) {
            i = m_t.closing(i);
        } else if (i < end && m_t.isWord(i, "CASE")) {
            i = m_t.caseEnd(i, end);
        } else if (m_t.isWord(i, "WHEN") || m_t.isWord(i, "THEN") || m_t.isWord(i, "ELSE") ||
                   i == end) {
            appendSql(out, expression(start, i));
            appendSql(out, m_t.at(i).value);
            start = i + 1;
        }
    }
    return out;
}

// A name chain at i: a column, a function call or a routine.
QString QueryTranslator::name(int i, int e, int *next)
{
    const TokenList::NameChain chain = m_t.nameChain(i, e);
    *next = chain.end;
    const QString dotted = chain.dotted();
    if (chain.end < e && m_t.isSymbol(chain.end, "(") && !chain.star) {
        const int close = m_t.closing(chain.end);
        *next = close + 1;
        if (chain.parts.size() >= 2) {
            const QString inlined = m_inliner.call(dotted, chain.end + 1, close);
            if (!inlined.isEmpty())
                return inlined;
        }
        if (chain.parts.size() == 1 && chain.parts.front() == u"TO_DATE") {
            const QString converted = toDateOfNumber(chain.end, close);
            if (!converted.isEmpty())
                return converted;
        }
        if (chain.parts.size() == 1 && forServer() && !chain.quoted.front()) {
            const QString conditional = serverConditional(chain.parts.front(), chain.end, close);
            if (!conditional.isEmpty())
                return conditional;
        }
        const QString function =
            chain.parts.size() >= 2 ? routineName(dotted) : chain.parts.front();
        return m_dates.call(function, chain.end, close);
    }
    if (chain.parts.size() == 1 && !chain.quoted.front()) {
        const QString &word = chain.parts.front();
        if (word == u"USER")
            return forServer() ? QStringLiteral("UPPER(SESSION_USER)")
                               : QStringLiteral("KORVA_USER()");
        if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"CURRENT_DATE")
            return forServer() ? QStringLiteral("LOCALTIMESTAMP(0)")
                               : QStringLiteral("KORVA_SYSDATE()");
    }
    if (chain.parts.size() >= 2 && !chain.star && isRoutine(dotted))
        return routineName(dotted) + QStringLiteral("()");
    QStringList parts;
    const int first = chain.parts.size() >= 3 ? int(chain.parts.size()) - 2 : 0;
    for (int k = first; k < chain.parts.size(); ++k)
        parts << (chain.quoted[k] || isSqliteReserved(chain.parts[k])
                      ? quotedName(chain.parts[k], chain.quoted[k])
                      : chain.parts[k]);
    return parts.join(QLatin1Char('.')) + (chain.star ? QStringLiteral(".*") : QString());
}

// TO_DATE(number, ...) with a number literal (signed or not): Oracle reads
// the number as text through the format (20240105 with 'YYYYMMDD'), never
// as a date. Empty for any other first argument.
QString QueryTranslator::toDateOfNumber(int open, int close)
{
    const auto args = m_t.split(open + 1, close, ",");
    if (args.empty())
        return QString();
    const QString literal = m_t.numberLiteral(args.front().first, args.front().second);
    if (literal.isNull())
        return QString();
    QString sql =
        functionName(QStringLiteral("TO_DATE")) + QLatin1Char('(') + sqlStringLiteral(literal);
    for (size_t k = 1; k < args.size(); ++k)
        sql += QStringLiteral(", ") + expression(args[k].first, args[k].second);
    return sql + QLatin1Char(')');
}

// The arguments of DECODE, NVL, NVL2, GREATEST or LEAST at [open, close],
// written for the server with Oracle's meaning; empty for another function.
QString QueryTranslator::serverConditional(const QString &function, int open, int close)
{
    if (!isServerConditional(function))
        return QString();
    QStringList args;
    if (close > open + 1) {
        for (const auto &[ab, ae] : m_t.split(open + 1, close, ","))
            args << QLatin1Char('(') + expression(ab, ae) + QLatin1Char(')');
    }
    return oracle::serverConditional(function, args);
}

} // namespace korva::db::oracle
