/*
 * Translates token ranges of an Oracle query into text for SQLite or, when forServer() holds, for
 * a PostgreSQL server. query() handles WITH and the set operators and gives each SELECT to
 * simpleSelect(), which finds the clauses and passes them to expression(), fromAndWhere() and
 * orderBy(); a derived table leads from tableSource() back into query(). Ranges are half-open
 * token indexes, and brackets are crossed with closing(), so a nested query is not mistaken for
 * part of the outer one. The flag m_keepNextDerivedTable travels outside the parameters:
 * simpleSelect() sets it and the next tableSource() clears it.
 */
#include "db/oracle/QueryTranslator.h"

#include "db/DayNumber.h"
#include "db/SqlQuotes.h"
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
    // OUTER is absent because it follows LEFT, RIGHT or FULL, where the source has already ended.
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
    // A repeated parameter keeps the number of its first use, counted from 1: names A, B, A give
    // the list A, B with numbers 1 and 2.
    for (int i = 0; i < m_t.size(); ++i) {
        if (m_t.isType(i, TokenType::Parameter) && !m_paramIndex.contains(m_t.at(i).value)) {
            m_params << m_t.at(i).value;
            m_paramIndex.insert(m_t.at(i).value, int(m_params.size()));
        }
    }
}

bool QueryTranslator::isRoutine(const QString &dotted) const
{
    // The catalog's callback may be unset; then no name counts as a routine.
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
    // The server folds unquoted names to lower case. A quoted name written
    // the way Oracle stores an unquoted one (no lower-case letter) is that
    // same name, so it folds alike.
    if (!forServer() || (userQuoted && name != name.toUpper()))
        return quotes::name(name);
    // The quoted name "EMP" thus becomes emp, while "Emp" has already left above unchanged.
    return quotes::name(name.toLower());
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
        // One turn per named query: the name, a column list if there is one, then AS and the
        // bracketed query, which may itself hold a WITH.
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
    // Runs on to i == e, one past the last token, so the final SELECT is written by the same code
    // as those that end at a set operator.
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
        // SQLite takes no brackets around a member of a compound query. A pair is removed only if
        // it encloses the whole member, and repeatedly, so "((SELECT ...))" is opened too.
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
    // -1 means the clause is absent. The first match outside brackets counts, so a FROM inside a
    // subquery or a call is passed over.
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
            // FOR UPDATE is noted just to end the clause before it; it is not written out.
            forUpdate = i;
        } else if (m_t.isWord(i, "CONNECT") ||
                   (m_t.isWord(i, "START") && m_t.isWord(i + 1, "WITH"))) {
            throwSyntaxError(QStringLiteral("ORA-00900: hierarchical queries are not supported"));
        }
    }
    auto endOf = [&](int clause) {
        // A clause ends where the nearest later one starts, or at e. With FROM at 2, WHERE at 4
        // and ORDER BY at 6, endOf(2) is 4 and endOf(4) is 6; absent clauses, at -1, are never
        // greater.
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
    // UNIQUE is Oracle's other word for DISTINCT; ALL is the default and is dropped.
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
    // Pairs of a keyword's position and the first token of its content, two tokens on for GROUP BY
    // and ORDER BY. FROM comes last, so a missing expression elsewhere is reported first.
    for (const auto &[clause, contentB] : clauses) {
        if (clause >= 0 && contentB >= endOf(clause))
            throwSyntaxError(clause == from ? QStringLiteral("ORA-00903: invalid table name")
                                            : QStringLiteral("ORA-00936: missing expression"));
    }
    appendSql(out, expression(listB, endOf(b)));
    if (from >= 0) {
        bool star = false; // "*" alone needs a FROM even over DUAL
        // A star as in "*", "A, *" or "E.*" counts; in "2 * 3" the token before it is neither a
        // comma nor a point, so it is a product.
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
        // Set right before the sources are written; tableSource() takes it for the first of them
        // and clears it.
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
    // One JOIN in one item sends the whole list down the ANSI path.
    for (const auto &[ib, ie] : items)
        ansi = ansi || m_t.findTopLevelWord(ib, ie, "JOIN") >= 0;
    // (+) belongs to the conditions of an old-style join, nowhere else.
    const MarksAllowed marks(m_marksAllowed, !ansi);
    // Translated as a whole for the three exits that keep the WHERE together; with (+) conditions
    // the planner's own text replaces it.
    const QString plainWhere = whereB >= 0 ? expression(whereB, whereE) : QString();

    if (ansi) {
        QStringList from;
        for (const auto &[ib, ie] : items)
            from << ansiFrom(ib, ie);
        return QStringLiteral("FROM ") + from.join(QStringLiteral(", ")) +
               prefixed(" WHERE", plainWhere);
    }

    // Names are gathered before the conditions are read, because a mark on an unqualified column
    // is resolved against them.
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
            // OuterMarks leaves sql empty, so the text is filled in here, one condition at a time,
            // for the planner to send to ON or WHERE.
            c.sql = expression(cb, ce);
            outer = outer || !c.optional.isEmpty();
            conditions.push_back(c);
        }
    }

    // A SELECT over DUAL alone needs no FROM in the target: "SELECT 1 FROM DUAL" becomes "SELECT
    // 1". With keepDual the one-row subquery is still written.
    if (onlyDual && !outer && !keepDual)
        return prefixed("WHERE", plainWhere);
    if (!outer) {
        QStringList from;
        for (const auto &s : sources)
            from << s.sql;
        return QStringLiteral("FROM ") + from.join(QStringLiteral(", ")) +
               prefixed(" WHERE", plainWhere);
    }
    const OuterJoinPlanner::Result planned =
        OuterJoinPlanner::plan(sources, conditions, forServer());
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
    // Looks through the select list up to its FROM. A bracket, CASE or an operator means a
    // computed expression; comma, point and star also occur in plain lists such as "A, T.*". Since
    // the first bracket already answers, the FROM of a scalar subquery is never reached.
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
    // For "A LEFT JOIN B ON ..." the first entry holds A as source and LEFT JOIN as join text; the
    // second holds B and the ON condition up to e. The join text thus includes the word JOIN, and
    // bracketed joins stay whole inside their source.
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
        // Covers the join words as well as the ON or USING part, so the pieces line up again in
        // written order.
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
            // A range with no source, as when an item begins with a join word, would make
            // tableSource() throw.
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
    // Join conditions are left out: the sources are listed side by side, in the order of names.
    return sources.isEmpty() ? QString() : QStringLiteral("FROM ") + sources.join(", ");
}

QString QueryTranslator::tableSource(int b, int e, QString *name, bool *dual)
{
    QString out;
    int i = b;
    *dual = false;
    name->clear();
    // Read and cleared before query() is entered below, so that a table inside the derived table
    // cannot pick the flag up.
    const bool keepWhole = std::exchange(m_keepNextDerivedTable, false);
    if (m_t.isSymbol(i, "(")) {
        const int close = m_t.closing(i);
        const bool subquery = m_t.startsQuery(i + 1);
        out = QLatin1Char('(') + (subquery ? query(i + 1, close) : expression(i + 1, close)) +
              (subquery && keepWhole && !forServer() ? QStringLiteral(" LIMIT -1") : QString()) +
              QLatin1Char(')');
        i = close + 1;
        // Oracle lets a derived table go without a name; the server needs one.
        if (subquery && forServer() && !m_t.isWord(i, "AS") && !(i < e && m_t.isNameStart(i)))
            out += QStringLiteral(" korva_derived_%1").arg(b);
    } else if (i < e && m_t.at(i).isName()) {
        const TokenList::NameChain chain = m_t.nameChain(i, e);
        // An unquoted DUAL becomes a one-row query with Oracle's column DUMMY and value X; quoted,
        // the name goes the way of an ordinary table.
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
        // Written again without the alias DUAL, as the source can carry one alias and the given
        // one takes its place.
        if (*dual)
            out = QStringLiteral("(SELECT 'X' AS DUMMY)");
        appendSql(out, alias(i));
        ++i;
    }
    // Tokens left after the alias, as in "EMP E X", belong to nothing.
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
        // The default is spelled out because SQLite counts NULL as smaller than other values and
        // would place it first when ascending. An explicit NULLS FIRST or LAST is already in item.
        if (m_t.findTopLevelWord(ib, ie, "NULLS") < 0)
            item += m_t.isWord(ie - 1, "DESC") ? QStringLiteral(" NULLS FIRST")
                                               : QStringLiteral(" NULLS LAST");
        items << item;
    }
    return items.join(QStringLiteral(", "));
}

} // namespace korva::db::oracle
