/*
 * Decides by recursive descent over SQL tokens whether an expression yields a date. Each step
 * peels one layer (parentheses, subselect, arithmetic, CASE, function call) and asks again about
 * the parts, until a plain column name is left. For that, the engine is asked for the declared
 * type first; failing that, the view or derived table defining the column is parsed and its
 * expression judged against its own sources. A depth counter passed through the calls bounds the
 * recursion.
 */
#include "db/DateInference.h"

#include "db/DbError.h"
#include "db/ResultColumns.h"
#include "db/SelectParser.h"
#include "db/Statement.h"

namespace korva::db {

namespace {

// Index of the token closing the parenthesis opened at 'open'.
int matchingParen(const QString &text, const QList<SqlToken> &tokens, int open)
{
    // Relies on a parenthesis and its partner carrying the same token depth, so nested pairs are
    // passed over. Gives -1 when nothing closes it.
    const int depth = tokens.at(open).depth;
    for (int i = open + 1; i < tokens.size(); ++i) {
        if (tokens.at(i).isSymbol(text, ')') && tokens.at(i).depth == depth)
            return i;
    }
    return -1;
}

QString between(const QString &text, const SqlToken &first, const SqlToken &last)
{
    return text.mid(first.start, last.start + last.length - first.start).trimmed();
}

} // namespace

bool DateInference::probe(const QString &expression) const
{
    // Only prepares the statement and never steps it, so no row is read. An expression the engine
    // rejects, such as an unknown column, counts as not a date.
    try {
        Statement statement(m_session,
                            QStringLiteral("SELECT ") + expression + QLatin1Char(' ') + m_sources);
        return statement.columnCount() == 1 &&
               ResultColumns::kindOfDeclaredType(statement.declaredType(0)) ==
                   ResultColumns::Kind::DateTime;
    } catch (const DbError &) {
        return false;
    }
}

// Adds the level of depth itself, so callers pass their own depth unchanged.
bool DateInference::anyDate(const QStringList &expressions, int depth) const
{
    for (const QString &e : expressions) {
        if (isDate(e, depth + 1))
            return true;
    }
    return false;
}

bool DateInference::isDate(const QString &expression, int depth) const
{
    // Ends the recursion on deeply nested text and on definitions that lead back to themselves.
    if (depth > 16)
        return false;
    const QString text = expression.trimmed();
    const QList<SqlToken> tokens = tokenizeSql(text);
    if (tokens.isEmpty())
        return false;
    const int n = int(tokens.size());

    // Strips the outer pair only if it encloses everything: in "(a)+(b)" the first parenthesis
    // closes at token 2 of 0..6, so the text goes on to the operator scan.
    if (tokens.first().isSymbol(text, '(') && matchingParen(text, tokens, 0) == n - 1) {
        if (n <= 2)
            return false;
        return isDate(between(text, tokens.at(1), tokens.at(n - 2)), depth + 1);
    }
    if (tokens.first().isWord(text, "SELECT")) {
        const SelectShape shape = parseSelect(text);
        if (!shape.valid || shape.items.isEmpty())
            return false;
        // The subselect's columns belong to its own FROM, hence a new object with those sources;
        // its first item gives the value.
        return DateInference(m_session, shape.sources)
            .isDate(shape.items.first().expression, depth + 1);
    }

    // Operators outside parentheses.
    QList<int> additive;
    // Starts at 1 so that a leading sign is not taken for a binary operator. Operators inside
    // parentheses have a greater depth and are skipped, like the star in COUNT(*).
    for (int i = 1; i < n; ++i) {
        const SqlToken &t = tokens.at(i);
        if (t.depth != 0 || t.kind != SqlToken::Kind::Symbol)
            continue;
        const QStringView op = t.text(text);
        if (op == QLatin1String("||") || op == QLatin1String("*") || op == QLatin1String("/") ||
            op == QLatin1String("%"))
            return false;
        if (op == QLatin1String("+") || op == QLatin1String("-"))
            additive.append(i);
    }
    // A CASE is left out because a plus or minus at this depth may belong to one of its branches.
    if (!additive.isEmpty() && !tokens.first().isWord(text, "CASE")) {
        QStringList terms;
        int start = 0;
        for (int index : additive) {
            // Skips the empty term between adjacent operators: "a - -1" gives the terms "a" and
            // "1".
            if (index > start)
                terms.append(between(text, tokens.at(start), tokens.at(index - 1)));
            start = index + 1;
        }
        if (start < n)
            terms.append(between(text, tokens.at(start), tokens.at(n - 1)));
        if (terms.isEmpty() || !isDate(terms.first(), depth + 1))
            return false;
        // A date plus or minus numbers stays a date, while a date minus a date is a number of
        // days: "hired - 7" is a date if hired is one, "hired - born" is not if both are.
        return !anyDate(terms.mid(1), depth);
    }

    if (tokens.first().isWord(text, "CASE") && tokens.last().isWord(text, "END")) {
        QStringList results;
        int resultStart = -1;
        for (int i = 1; i < n; ++i) {
            const SqlToken &t = tokens.at(i);
            if (t.depth != 0)
                continue;
            const bool boundary =
                t.isWord(text, "WHEN") || t.isWord(text, "ELSE") || t.isWord(text, "END");
            // Closes the running result before a new one may start below, since ELSE does both. In
            // "CASE WHEN x THEN d ELSE 0 END", THEN starts at d, ELSE ends it and starts at 0, and
            // END ends that; one date among the results is enough.
            if (boundary && resultStart >= 0 && resultStart < i) {
                results.append(between(text, tokens.at(resultStart), tokens.at(i - 1)));
                resultStart = -1;
            }
            if (t.isWord(text, "THEN") || t.isWord(text, "ELSE"))
                resultStart = i + 1;
        }
        return anyDate(results, depth);
    }

    // An analytic function "F(...) OVER (...)" yields what F(...) yields.
    if (n >= 6 && tokens.at(0).kind == SqlToken::Kind::Word && tokens.at(1).isSymbol(text, '(')) {
        const int close = matchingParen(text, tokens, 1);
        if (close > 1 && close + 2 < n && tokens.at(close + 1).isWord(text, "OVER") &&
            tokens.at(close + 2).isSymbol(text, '(') &&
            matchingParen(text, tokens, close + 2) == n - 1)
            return isDate(between(text, tokens.at(0), tokens.at(close)), depth + 1);
    }

    if (n >= 3 && tokens.at(0).kind == SqlToken::Kind::Word && tokens.at(1).isSymbol(text, '(') &&
        matchingParen(text, tokens, 1) == n - 1) {
        const QString name = tokens.at(0).text(text).toString().toLower();
        const QStringList args =
            n > 3 ? splitTopLevel(between(text, tokens.at(2), tokens.at(n - 2))) : QStringList();
        // Matching by substring also accepts longer function names that contain sysdate or
        // to_date.
        if (name.contains(QLatin1String("sysdate")) || name.contains(QLatin1String("to_date")) ||
            name == QLatin1String("add_months") || name == QLatin1String("last_day") ||
            name == QLatin1String("next_day"))
            return true;
        if (name == QLatin1String("trunc") || name == QLatin1String("round"))
            return !args.isEmpty() && isDate(args.first(), depth + 1);
        if (name == QLatin1String("max") || name == QLatin1String("min") ||
            name == QLatin1String("nvl") || name == QLatin1String("coalesce") ||
            name == QLatin1String("ifnull") || name == QLatin1String("greatest") ||
            name == QLatin1String("least"))
            return anyDate(args, depth);
        // The first argument is only tested for null and never returned, so it is left out.
        if (name == QLatin1String("nvl2"))
            return anyDate(args.mid(1), depth);
        if (name == QLatin1String("decode")) {
            QStringList results;
            // Arguments are the value, then search/result pairs, then an optional default. Results
            // sit at 2, 4 and so on; an even count means a default is last. With six arguments, 2,
            // 4 and 5 are checked.
            for (int i = 2; i < args.size(); i += 2)
                results.append(args.at(i));
            if (args.size() >= 4 && args.size() % 2 == 0)
                results.append(args.last());
            return anyDate(results, depth);
        }
        return false;
    }

    // A (qualified) column name: its declared type decides.
    for (const SqlToken &t : tokens) {
        // Literals and anything else that is not a name end here, before the engine is asked.
        const bool namePart = t.kind == SqlToken::Kind::Word ||
                              t.kind == SqlToken::Kind::QuotedName || t.isSymbol(text, '.');
        if (!namePart)
            return false;
    }
    if (n == 1 && tokens.first().isWord(text, "NULL"))
        return false;
    // Computed columns of views and derived tables have no declared type, so a failed probe is not
    // final: the defining expression is looked up next.
    if (probe(text))
        return true;
    const auto plain = [&](int i) {
        QString name = tokens.at(i).text(text).toString();
        if (tokens.at(i).kind == SqlToken::Kind::QuotedName)
            name = name.mid(1, name.size() - 2);
        return name;
    };
    if (n == 1)
        return definedAsDate(QString(), plain(0), depth + 1);
    // Three tokens are qualifier, dot and column. Longer names are decided by the probe alone.
    if (n == 3)
        return definedAsDate(plain(0), plain(2), depth + 1);
    return false;
}

QString DateInference::viewSql(const QString &name) const
{
    QString sql;
    try {
        const InternalStatements internal(m_session);
        // The temporary catalogue is listed first and one row is read, in line with SQLite letting
        // a temporary view hide one of the same name in main. On failure the text stays empty,
        // which the caller takes as no definition.
        Statement statement(m_session,
                            QStringLiteral("SELECT sql FROM sqlite_temp_master WHERE type = 'view'"
                                           " AND lower(name) = lower(:NAME) UNION ALL"
                                           " SELECT sql FROM main.sqlite_master WHERE type = 'view'"
                                           " AND lower(name) = lower(:NAME)"));
        statement.bind({}, {{QStringLiteral("NAME"), name}});
        if (statement.step())
            sql = statement.value(0).toString();
    } catch (const DbError &) {
    }
    return sql;
}

bool DateInference::definedAsDate(const QString &qualifier, const QString &column, int depth) const
{
    if (depth > 16)
        return false;
    for (const SqlSource &source : parseSources(m_sources)) {
        const QString shortName = source.name.section(QLatin1Char('.'), -1);
        // Once a source has an alias, only the alias qualifies its columns; the bare name counts
        // for sources without one. An unqualified column tries each source in turn.
        const bool matches =
            qualifier.isEmpty() || source.alias.compare(qualifier, Qt::CaseInsensitive) == 0 ||
            (source.alias.isEmpty() && shortName.compare(qualifier, Qt::CaseInsensitive) == 0);
        if (!matches)
            continue;
        const QString definition = source.subquery.isEmpty() ? viewSql(shortName) : source.subquery;
        if (definition.isEmpty())
            continue;
        const SelectShape shape = parseSelect(definition);
        if (!shape.valid)
            continue;
        const DateInference inner(m_session, shape.sources);
        bool hasStar = false;
        for (const SelectItem &item : shape.items) {
            hasStar = hasStar || item.isStar;
            // Without an alias the item is named by the part after the last dot, so "t.hired"
            // defines "hired".
            const QString itemName = item.alias.isEmpty()
                                         ? item.expression.section(QLatin1Char('.'), -1).trimmed()
                                         : item.alias;
            // A named item settles the question even when it is not a date; later sources are not
            // tried.
            if (itemName.compare(column, Qt::CaseInsensitive) == 0)
                return inner.isDate(item.expression, depth + 1);
        }
        // A star may pass the column through from the inner sources, so it is sought there under
        // the same name; if that fails, the next source is tried.
        if (hasStar && inner.isDate(column, depth + 1))
            return true;
    }
    return false;
}

} // namespace korva::db
