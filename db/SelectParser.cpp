/*
 * Cuts SQL text into tokens and finds the parts of a SELECT from the keywords and commas at
 * parenthesis depth 0. parseSelect() yields the select list and the text from FROM on;
 * parseSources() tokenizes that text afresh and lists its tables and derived tables. Tokens hold
 * offsets, not copies, so they must be read against the very string they were made from. Malformed
 * text raises no error here: the parsers return what they could find.
 */
#include "db/SelectParser.h"

#include "db/SqlQuotes.h"

#include <QStringList>

namespace korva::db {

bool SqlToken::isWord(const QString &sql, const char *word) const
{
    // Only bare words match, so a column named "from" in double quotes is not taken for the
    // keyword.
    return kind == Kind::Word && text(sql).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isSymbol(const QString &sql, char symbol) const
{
    return kind == Kind::Symbol && length == 1 && sql.at(start) == QLatin1Char(symbol);
}

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
}

} // namespace

QList<SqlToken> tokenizeSql(const QString &sql)
{
    QList<SqlToken> tokens;
    const int n = int(sql.size());
    int depth = 0;
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            // An unterminated comment takes the rest of the text.
            i = end < 0 ? n : end + 2;
            continue;
        }
        // Starts as a one-character symbol, which the branches below refine; the length is never
        // 0, so the loop always advances.
        SqlToken t{SqlToken::Kind::Symbol, i, 1, depth};
        // A quoted run is one token, so commas, parentheses and keywords inside it cannot be
        // mistaken for structure.
        const qsizetype quoted = quotes::runAt(sql, i, quotes::Style::Sqlite).end;
        if (quoted > i) {
            t.kind = c == QLatin1Char('\'') ? SqlToken::Kind::String : SqlToken::Kind::QuotedName;
            t.length = int(quoted) - i;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql.at(i + 1).isDigit())) {
            // Letters are taken too, which keeps 1e5 or 0xFF in one token.
            int j = i;
            while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('.')))
                ++j;
            t.kind = SqlToken::Kind::Number;
            t.length = j - i;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            t.kind = SqlToken::Kind::Word;
            t.length = j - i;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            // The closing parenthesis gets the same depth as its opening one: in "f(a)" the depths
            // are f 0, ( 0, a 1, ) 0. The parsers find the end of a derived table this way.
            --depth;
            t.depth = depth;
        } else if (c == QLatin1Char('|') && i + 1 < n && sql.at(i + 1) == QLatin1Char('|')) {
            t.length = 2;
        }
        tokens.append(t);
        i += t.length;
    }
    return tokens;
}

namespace {

bool endsAtBoundary(const QString &sql, const SqlToken &t)
{
    // Inside parentheses these words belong to a subquery or a window, as in "OVER (ORDER BY x)",
    // and end nothing.
    return t.depth == 0 &&
           (t.isWord(sql, "UNION") || t.isWord(sql, "INTERSECT") || t.isWord(sql, "EXCEPT") ||
            t.isWord(sql, "ORDER") || t.isWord(sql, "LIMIT"));
}

// Builds the entry from tokens [from, to); an empty range gives an empty item.
SelectItem makeItem(const QString &sql, const QList<SqlToken> &tokens, int from, int to)
{
    SelectItem item;
    const int count = to - from;
    if (count <= 0)
        return item;
    const SqlToken &last = tokens.at(to - 1);
    // A star counts alone or after a dot ("t.*"); neither form can have an alias.
    item.isStar = last.isSymbol(sql, '*') &&
                  (count == 1 || (count >= 3 && tokens.at(to - 2).isSymbol(sql, '.')));
    int exprEnd = to;
    if (count >= 2 && !item.isStar) {
        const SqlToken &prev = tokens.at(to - 2);
        const bool lastIsName =
            last.kind == SqlToken::Kind::QuotedName || last.kind == SqlToken::Kind::Word;
        // A trailing name is an alias only when an operand, a closing parenthesis or AS precedes
        // it. In "count(*) n" n is the alias; in "a + b" and "t.c" the last name follows a symbol
        // and stays in the expression.
        const bool prevEndsOperand = prev.kind == SqlToken::Kind::Word ||
                                     prev.kind == SqlToken::Kind::Number ||
                                     prev.kind == SqlToken::Kind::QuotedName ||
                                     prev.kind == SqlToken::Kind::String || prev.isSymbol(sql, ')');
        // The END of a CASE expression is a word after an operand too, but no alias.
        const bool caseEnd = last.isWord(sql, "END");
        if (lastIsName && !caseEnd && prevEndsOperand) {
            item.alias = last.kind == SqlToken::Kind::QuotedName ? quotes::inside(last.text(sql))
                                                                 : last.text(sql).toString();
            item.aliasQuoted = last.kind == SqlToken::Kind::QuotedName;
            // For "a AS b" two tokens are cut off, for "a b" one; both leave "a".
            exprEnd = prev.isWord(sql, "AS") ? to - 2 : to - 1;
        }
    }
    const int start = tokens.at(from).start;
    const SqlToken &endToken = tokens.at(exprEnd - 1);
    // Copied from the original text, so the spacing and comments between the tokens stay.
    item.expression = sql.mid(start, endToken.start + endToken.length - start);
    return item;
}

} // namespace

SelectShape parseSelect(const QString &sql)
{
    SelectShape shape;
    const QList<SqlToken> tokens = tokenizeSql(sql);
    int i = 0;
    // Passes over a WITH clause: the SELECTs of its queries are in parentheses, at depth 1 or
    // more.
    while (i < tokens.size() && !(tokens.at(i).depth == 0 && tokens.at(i).isWord(sql, "SELECT")))
        ++i;
    if (i == tokens.size())
        return shape;
    ++i;
    while (i < tokens.size() &&
           (tokens.at(i).isWord(sql, "DISTINCT") || tokens.at(i).isWord(sql, "ALL")))
        ++i;
    int itemStart = i;
    for (; i < tokens.size(); ++i) {
        const SqlToken &t = tokens.at(i);
        if (t.depth != 0)
            continue;
        if (t.isSymbol(sql, ',')) {
            shape.items.append(makeItem(sql, tokens, itemStart, i));
            itemStart = i + 1;
        } else if (t.isWord(sql, "FROM") || t.isWord(sql, "WHERE") || endsAtBoundary(sql, t)) {
            break;
        }
    }
    // The last entry has no comma after it; i is at the word that ended the list, or past the last
    // token.
    shape.items.append(makeItem(sql, tokens, itemStart, i));
    const int sourcesStart = i;
    // When the list ended at UNION or ORDER the loop stops at once and sources stays empty.
    while (i < tokens.size() && !endsAtBoundary(sql, tokens.at(i)))
        ++i;
    if (sourcesStart < tokens.size()) {
        const int begin = tokens.at(sourcesStart).start;
        const int end = i < tokens.size() ? tokens.at(i).start : int(sql.size());
        shape.sources = sql.mid(begin, end - begin).trimmed();
        if (shape.sources.endsWith(QLatin1Char(';')))
            shape.sources.chop(1);
    }
    shape.valid = true;
    return shape;
}

namespace {

bool isJoinWord(const QString &sql, const SqlToken &t)
{
    for (const char *word :
         {"LEFT", "RIGHT", "FULL", "INNER", "OUTER", "CROSS", "JOIN", "NATURAL"}) {
        if (t.isWord(sql, word))
            return true;
    }
    return false;
}

bool endsSources(const QString &sql, const SqlToken &t)
{
    for (const char *word : {"WHERE", "GROUP", "HAVING", "WINDOW", "ORDER", "LIMIT", "UNION"}) {
        if (t.isWord(sql, word))
            return true;
    }
    return false;
}

} // namespace

QList<SqlSource> parseSources(const QString &sources)
{
    QList<SqlSource> result;
    const QList<SqlToken> tokens = tokenizeSql(sources);
    const int n = int(tokens.size());
    // Set by FROM, a comma or JOIN and cleared by the source that follows, so that the names in an
    // ON condition are passed over.
    bool expectSource = false;
    for (int i = 0; i < n; ++i) {
        const SqlToken &t = tokens.at(i);
        if (t.depth != 0)
            continue;
        if (endsSources(sources, t))
            break;
        if (t.isWord(sources, "FROM") || t.isSymbol(sources, ',') || t.isWord(sources, "JOIN")) {
            expectSource = true;
            continue;
        }
        if (!expectSource || isJoinWord(sources, t))
            continue;
        expectSource = false;
        SqlSource source;
        int next = i + 1;
        if (t.isSymbol(sources, '(')) {
            int close = i + 1;
            while (close < n &&
                   !(tokens.at(close).depth == 0 && tokens.at(close).isSymbol(sources, ')')))
                ++close;
            // An unclosed parenthesis ends the search, and this source is left out.
            if (close >= n)
                break;
            if (close > i + 1) {
                const SqlToken &first = tokens.at(i + 1);
                const SqlToken &last = tokens.at(close - 1);
                source.subquery = sources.mid(first.start, last.start + last.length - first.start);
            }
            next = close + 1;
        } else {
            source.name = t.text(sources).toString();
            // Takes a dotted name two tokens at a time: "s.t" is read as s, then ".t".
            while (next + 1 < n && tokens.at(next).isSymbol(sources, '.')) {
                source.name += QLatin1Char('.') + tokens.at(next + 1).text(sources).toString();
                next += 2;
            }
        }
        if (next < n && tokens.at(next).isWord(sources, "AS"))
            ++next;
        // The next word is an alias unless it carries on the clause: in "FROM emp e" e is one, in
        // "FROM emp LEFT JOIN dept" LEFT is not.
        if (next < n && tokens.at(next).depth == 0 &&
            (tokens.at(next).kind == SqlToken::Kind::QuotedName ||
             (tokens.at(next).kind == SqlToken::Kind::Word &&
              !isJoinWord(sources, tokens.at(next)) && !endsSources(sources, tokens.at(next)) &&
              !tokens.at(next).isWord(sources, "ON") &&
              !tokens.at(next).isWord(sources, "USING")))) {
            const QStringView alias = tokens.at(next).text(sources);
            source.alias = tokens.at(next).kind == SqlToken::Kind::QuotedName
                               ? quotes::inside(alias)
                               : alias.toString();
        }
        // The loop goes on at i + 1, not at next; the rest of the name and the alias are skipped
        // because no source is expected there.
        result.append(source);
    }
    return result;
}

// "a, f(b, c)" gives "a" and "f(b, c)". The text after the last comma is always added, so empty
// text gives one empty part.
QStringList splitTopLevel(const QString &text)
{
    QStringList parts;
    const QList<SqlToken> tokens = tokenizeSql(text);
    int start = 0;
    for (const SqlToken &t : tokens) {
        if (t.depth == 0 && t.isSymbol(text, ',')) {
            parts.append(text.mid(start, t.start - start).trimmed());
            start = t.start + 1;
        }
    }
    parts.append(text.mid(start).trimmed());
    return parts;
}

} // namespace korva::db
