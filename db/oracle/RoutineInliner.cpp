/*
 * Replaces a call of a routine with the text of its body, pasting the translated arguments in at
 * the numbered placeholders. call() gives up with an empty string as soon as one condition fails,
 * so its caller gets either the complete replacement or nothing and must then keep the ordinary
 * call. Arguments are token ranges of m_t with the end excluded.
 */
#include "db/oracle/RoutineInliner.h"

#include "db/SqlQuotes.h"
#include "db/oracle/QueryTranslator.h"

namespace korva::db::oracle {

RoutineInliner::RoutineInliner(const TokenList &tokens, const Catalog &catalog,
                               QueryTranslator &translator)
    : m_t(tokens), m_catalog(catalog), m_translator(translator)
{}

// A column, a parameter or a literal: cheap to evaluate more than once.
bool RoutineInliner::isPlainOperand(int b, int e) const
{
    if (b >= e)
        return false;
    for (int i = b; i < e; ++i) {
        const Token &t = m_t.at(i);
        const bool plain = t.type == TokenType::Parameter || t.type == TokenType::Number ||
                           t.type == TokenType::String || t.type == TokenType::Word ||
                           t.type == TokenType::QuotedName || m_t.isSymbol(i, ".");
        if (!plain)
            return false;
    }
    // A name has to fill the whole range, so A.B passes and A B does not. A name that is itself a
    // routine is a call without parentheses, and pasting it several times would run it several
    // times.
    if (m_t.at(b).type == TokenType::Word || m_t.at(b).type == TokenType::QuotedName) {
        const TokenList::NameChain chain = m_t.nameChain(b, e);
        return chain.end == e && !chain.star && !m_translator.isRoutine(chain.dotted());
    }
    return e == b + 1;
}

QString RoutineInliner::call(const QString &dotted, int argsB, int argsE)
{
    if (!m_catalog.inlineBody || !m_translator.isRoutine(dotted))
        return QString();
    const std::optional<Catalog::InlineBody> body = m_catalog.inlineBody(dotted);
    if (!body)
        return QString();
    const auto args =
        argsB < argsE ? m_t.split(argsB, argsE, ",") : std::vector<std::pair<int, int>>();
    // The substitution below indexes argSql by the position of a routine parameter, so both counts
    // must agree first.
    if (int(args.size()) != body->routineParams.size())
        return QString();
    for (const auto &[ab, ae] : args) {
        if (!isPlainOperand(ab, ae))
            return QString();
    }
    // Nothing is translated until every argument has passed the check above.
    QStringList argSql;
    for (const auto &[ab, ae] : args)
        argSql << QLatin1Char('(') + m_translator.expression(ab, ae) + QLatin1Char(')');

    // Each ?N of the body (outside its literals) becomes its argument.
    const QString &sql = body->sql;
    // The outer parentheses keep the body one operand beside other operators: 2 * (a + b), not 2 *
    // a + b.
    QString out = QStringLiteral("(");
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // An end beyond i means that quoted text starts here; it is copied whole, so a ? inside it
        // stays text.
        const qsizetype quoted = quotes::runAt(sql, i, quotes::Style::Sqlite).end;
        if (quoted > i) {
            out += QStringView(sql).mid(i, quoted - i);
            i = quoted;
            continue;
        }
        if (c == u'?') {
            qsizetype end = i + 1;
            while (end < sql.size() && sql[end].isDigit())
                ++end;
            // With routineParams (a, b) and bodyParams (b, a), ?1 names b and takes the second
            // argument. A bare ? reads as 0; like a number past the list or a name the routine
            // lacks, it ends in -1 and drops the inlining.
            const int number = sql.mid(i + 1, end - i - 1).toInt();
            const int param =
                number >= 1 && number <= body->bodyParams.size()
                    ? int(body->routineParams.indexOf(body->bodyParams.at(number - 1)))
                    : -1;
            if (param < 0)
                return QString();
            out += argSql.at(param);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out + QLatin1Char(')');
}

} // namespace korva::db::oracle
