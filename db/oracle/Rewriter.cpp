/*
 * Turns an Oracle text into statements for the target engine: the text is tokenized once, a BEGIN
 * ... END wrapper is removed, and the token ranges between semicolons go one by one to
 * StatementRewriter. Errors in the outer form are raised before any statement is rewritten. The
 * two helpers at the end stand apart from that path and need no catalog: one lists parameter
 * names, the other forms SQLite object names.
 */
#include "db/oracle/Rewriter.h"

#include "db/oracle/StatementRewriter.h"
#include "db/oracle/SyntaxError.h"
#include "db/oracle/Tokenizer.h"

namespace korva::db::oracle {

namespace {

// Token ranges of the statements separated by ";" (a trailing "/" ends the text).
std::vector<std::pair<int, int>> statementRanges(const std::vector<Token> &tokens, int b, int e)
{
    std::vector<std::pair<int, int>> ranges;
    int start = b;
    for (int i = b; i <= e; ++i) {
        // A slash ends a statement just as the last token; elsewhere it is a division. Empty
        // ranges, as between two semicolons, are skipped.
        const bool end =
            i == e || tokens[i].isSymbol(";") || (tokens[i].isSymbol("/") && i == e - 1);
        if (!end)
            continue;
        if (i > start)
            ranges.emplace_back(start, i);
        start = i + 1;
    }
    return ranges;
}

} // namespace

std::vector<RewrittenStatement> rewrite(const QString &oracleSql, const Catalog &catalog)
{
    const std::vector<Token> tokens = Tokenizer::tokenize(oracleSql);
    int b = 0;
    int e = int(tokens.size());
    if (e > 0 && tokens[0].isWord("BEGIN")) {
        // Anonymous block: BEGIN s1; s2; ... END;
        while (e > 0 && (tokens[e - 1].isSymbol(";") || tokens[e - 1].isSymbol("/")))
            --e;
        if (e < 2 || !tokens[e - 1].isWord("END"))
            throwSyntaxError(
                QStringLiteral("ORA-06550: PLS-00103: Encountered the symbol \"end-of-file\""));
        // From here b also tells the two forms apart: 1 for a block, 0 for a single statement.
        b = 1;
        --e;
        if (e == b) // a block holds at least one statement (NULL; at least)
            throwSyntaxError(
                QStringLiteral("ORA-06550: line 1, column 7: PLS-00103: Encountered the symbol"
                               " \"END\" when expecting one of the following"));
    }
    if (b == 0) {
        // One statement per call: a ";" belongs inside a PL/SQL block only,
        // never between statements (nor after the last one), as in Oracle.
        for (int i = 0; i < e; ++i) {
            if (tokens[i].isSymbol(";"))
                throwSyntaxError(QStringLiteral("ORA-00911: invalid character"));
        }
    }
    const auto ranges = statementRanges(tokens, b, e);
    // A lone "/" gets here, for example: it has a token but gives no range.
    if (ranges.empty() && b == 0)
        throwSyntaxError(QStringLiteral("ORA-00900: invalid SQL statement"));
    std::vector<RewrittenStatement> result;
    for (const auto &[sb, se] : ranges) {
        // A token list per statement makes parameter numbers start again at 1 in each.
        const TokenList list(oracleSql,
                             std::vector<Token>(tokens.begin() + sb, tokens.begin() + se));
        for (RewrittenStatement &s : StatementRewriter(list, catalog).rewrite())
            result.push_back(std::move(s));
    }
    return result;
}

QStringList parameterNames(const QString &oracleSql)
{
    QStringList names;
    for (const Token &t : Tokenizer::tokenize(oracleSql, true)) {
        // For a block the names are gathered over all its statements, unlike the lists of the
        // rewritten statements.
        if (t.type == TokenType::Parameter && !names.contains(t.value))
            names << t.value;
    }
    return names;
}

QString sqliteName(const QString &qualifiedName)
{
    QStringList parts = qualifiedName.split(QLatin1Char('.'));
    for (QString &part : parts) {
        part = part.trimmed();
        // Quotes are removed before lower-casing, so "Pedido" and PEDIDO give the same name.
        if (part.size() >= 2 && part.startsWith(u'"') && part.endsWith(u'"'))
            part = part.mid(1, part.size() - 2);
        part = part.toLower();
    }
    return parts.join(QStringLiteral("__"));
}

} // namespace korva::db::oracle
