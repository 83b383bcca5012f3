// The expression half of the translator: operators, || chains, literals,
// CASE, name chains and the functions rewritten for the target engine.
#include "db/oracle/QueryTranslator.h"

#include "db/DayNumber.h"
#include "db/oracle/OracleValue.h"
#include "db/oracle/OuterJoinPlanner.h"
#include "db/oracle/OuterMarks.h"
#include "db/oracle/ServerText.h"
#include "db/oracle/SqliteText.h"
#include "db/oracle/SyntaxError.h"

#include <QRegularExpression>
#include <utility>

namespace korva::db::oracle {

// Splits the range around the date and text conversions that m_dates finds: each replacement's SQL
// goes in as it stands, and the text between replacements goes through concatenations. The loop
// relies on the replacements coming in ascending order without overlap, since i moves to the end
// of each one. Without replacements the last call handles the whole range.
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
    // A named local, so that the source range stays set while expression runs and is released on
    // return, also when a syntax error is thrown.
    const DateTextConversion::Scope scope(m_dates, sourceB, sourceE);
    return expression(b, e);
}

// Expression text with its || chains, the implicit conversions already taken.
QString QueryTranslator::concatenations(int b, int e)
{
    QString out;
    int i = b;
    while (i < e) {
        // Looks for the first || at this level. Parentheses and CASE are jumped over whole,
        // because a || inside them belongs to an inner expression, which plain translates when it
        // gets there.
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
        // Just the operands of the chain go inside the call. The text before chainB is written by
        // plain, and the search resumes at chainE, so one range may hold several separate chains.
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
    // The chain becomes one call with an argument per operand: a || b || c has three arguments,
    // not two nested calls, so the helper sees all operands when it decides whether the result is
    // NULL.
    QStringList parts;
    for (const auto &[pb, pe] : m_t.split(b, e, "||"))
        parts << m_dates.asText(pb, pe); // a date reads in the session's format
    if (forServer())
        return QLatin1String(kServerHelperSchema) + QStringLiteral(".concat(") +
               parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    return QStringLiteral("KORVA_CONCAT(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Writes the tokens one by one. A case that ends in break has used one token and falls to the ++i
// below; a case that uses more sets i itself and continues. The contents of parentheses go back
// through query or expression, so conversions and chains inside them are handled there.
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
                // SQLite accepts an empty IN list, so Oracle's error has to be raised here.
                if (close == i + 1 && m_t.isWord(i - 1, "IN"))
                    throwSyntaxError(QStringLiteral("ORA-00936: missing expression"));
                QString inner;
                // A subquery starts with outer marks forbidden, and the guard restores the flag
                // when query returns or throws. Plain parentheses keep the current flag, so a
                // condition such as (a.id = b.id(+)) stays valid inside an old-style WHERE.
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
                // A sign is skipped to find where the operand ends, but the translation below
                // starts at i + 1 and keeps it: a / -b gives the divisor (-b). The factor 1.0
                // makes the division a real one, so 1 / 2 is computed as 1 * 1.0 / 2 = 0.5 instead
                // of 0.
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
                // No operand was found before e, so there is nothing to enclose and just the
                // operator is written.
                appendSql(out, QStringLiteral("* 1.0 /"));
            } else if (t.value == u"^=" || t.value == u"!=")
                appendSql(out, QStringLiteral("<>"));
            else
                appendSql(out, t.value);
            break;
        case TokenType::String:
            // A literal is no alias: two in a row end the expression early.
            if (i > b && m_t.isType(i - 1, TokenType::String))
                throwSyntaxError(
                    QStringLiteral("ORA-00923: FROM keyword not found where expected"));
            // '5' + 1 becomes TO_NUMBER('5') + 1, under the target's name for the function. An
            // empty literal is NULL here as well as in the plain case below.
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
            // The number comes from the name, so a repeated parameter shares it: :A, :B, :A become
            // ?1, ?2, ?1. A name absent from m_paramIndex would read as 0, so the map must be
            // filled before any translation.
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
            // A valid mark adds no text; it is checked and dropped.
            break;
        case TokenType::Word:
        case TokenType::QuotedName:
            if (m_t.isWord(i, "CASE")) {
                // caseEnd gives the index of END itself, which caseExpression writes, so reading
                // resumes one token later.
                const int end = m_t.caseEnd(i, e);
                appendSql(out, caseExpression(i, end));
                i = end + 1;
                continue;
            }
            if (m_t.isKeyword(i)) {
                appendSql(out, t.value);
                break;
            }
            // DATE and TIMESTAMP start a literal when a string follows; otherwise they are read as
            // ordinary names below.
            if ((t.isWord("DATE") || t.isWord("TIMESTAMP")) && i + 1 < e &&
                m_t.isType(i + 1, TokenType::String)) {
                appendSql(out, dateLiteral(i + 1));
                i += 2;
                continue;
            }
            // The start is passed by value, so name may move i through its last argument. It
            // leaves i behind the whole chain or call, hence no ++i.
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
    // The server gets a timestamp in whole seconds, rebuilt from the day number.
    if (forServer())
        return QStringLiteral("TIMESTAMP(0) '%1'")
            .arg(dateTimeFromDayNumber(*day).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // 17 significant digits let the double be read back exactly.
    return QString::number(*day, 'g', 17);
}

// CASE at b up to its END at end: each part between the keywords is an expression.
QString QueryTranslator::caseExpression(int b, int end)
{
    QString out = QStringLiteral("CASE");
    // First token of the part being collected. In CASE x WHEN 1 THEN 'a' END the parts are x, 1
    // and 'a'; without a selector the first part is empty.
    int start = b + 1;
    // The loop includes end, so that END closes the last part just as a keyword does. Nested CASEs
    // and parentheses are jumped over to keep their WHEN, THEN and ELSE from splitting the outer
    // one.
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
    // The rewrites are tried from the most specific to the general, and an empty string from one
    // passes the call on to the next. For a call, *next is moved behind the closing parenthesis
    // before any of them can return.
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
        // Tried before serverConditional, which takes the same functions but doesn't convert
        // results to text. A quoted name is the user's own and is left out of both.
        if (chain.parts.size() == 1 && !chain.quoted.front()) {
            const QString typed = textTypedConditional(chain.parts.front(), chain.end, close);
            if (!typed.isEmpty())
                return typed;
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
    // Without parentheses these words are values in Oracle. Quoted, as in "USER", they are
    // ordinary names and fall through to the end.
    if (chain.parts.size() == 1 && !chain.quoted.front()) {
        const QString &word = chain.parts.front();
        if (word == u"USER")
            return forServer() ? QStringLiteral("UPPER(SESSION_USER)")
                               : QStringLiteral("KORVA_USER()");
        if (word == u"SYSDATE" || word == u"SYSTIMESTAMP" || word == u"CURRENT_DATE")
            return forServer() ? QStringLiteral("LOCALTIMESTAMP(0)")
                               : QStringLiteral("KORVA_SYSDATE()");
    }
    // Oracle lets a routine be called without parentheses; the target needs them to tell a call
    // from a column.
    if (chain.parts.size() >= 2 && !chain.star && isRoutine(dotted))
        return routineName(dotted) + QStringLiteral("()");
    QStringList parts;
    // Of three or more parts the last two are kept, so KORVA.PEDIDO.ID is written PEDIDO.ID.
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
    // A null string means the argument is no number literal. Otherwise its text is quoted, so
    // TO_DATE(20240105, 'YYYYMMDD') passes '20240105', and the remaining arguments are translated
    // as usual.
    const QString literal = m_t.numberLiteral(args.front().first, args.front().second);
    if (literal.isNull())
        return QString();
    QString sql =
        functionName(QStringLiteral("TO_DATE")) + QLatin1Char('(') + sqlStringLiteral(literal);
    for (size_t k = 1; k < args.size(); ++k)
        sql += QStringLiteral(", ") + expression(args[k].first, args[k].second);
    return sql + QLatin1Char(')');
}

QString QueryTranslator::textTypedConditional(const QString &function, int open, int close)
{
    if (!isServerConditional(function) || close <= open + 1)
        return QString();
    const auto args = m_t.split(open + 1, close, ",");
    const int count = int(args.size());
    // Zero-based index of the argument that decides the type: DECODE(x, 1, 'a') has its first
    // result at 2.
    const int typing = function == u"DECODE" ? 2 : (function == u"NVL2" ? 1 : 0);
    // Text here is a single non-empty literal; '' is NULL in Oracle and gives no text type.
    const auto isText = [&](int k) {
        const auto &[ab, ae] = args[size_t(k)];
        return ae == ab + 1 && m_t.isType(ab, TokenType::String) && !m_t.at(ab).value.isEmpty();
    };
    // In DECODE(x, 1, 'a', 2, b, c) the results are 2 and 4, and the even count of six makes 5 the
    // default. With five arguments there is no default, and 3 is a search value that must keep its
    // type. NVL2's first argument is just tested for NULL.
    const auto isResult = [&](int k) {
        if (function == u"DECODE")
            return k >= 2 && (k % 2 == 0 || (count % 2 == 0 && k == count - 1));
        return function != u"NVL2" || k >= 1;
    };
    if (typing >= count || !isText(typing))
        return QString();
    QStringList out;
    for (int k = 0; k < count; ++k) {
        const auto &[ab, ae] = args[size_t(k)];
        QString arg;
        // Text literals need no conversion. For SQLite, asText comes first so that a date is
        // written in the session's format before TO_CHAR sees it.
        if (k != typing && isResult(k) && !isText(k))
            arg = forServer()
                      ? QLatin1String(kServerHelperSchema) + QStringLiteral(".txt(") +
                            expression(ab, ae) + QLatin1Char(')')
                      : QStringLiteral("TO_CHAR(") + m_dates.asText(ab, ae) + QLatin1Char(')');
        else
            arg = expression(ab, ae);
        // On the server the arguments become parts of a larger expression, and the parentheses
        // keep their own operators together.
        out << (forServer() ? QLatin1Char('(') + arg + QLatin1Char(')') : arg);
    }
    // The qualified name reaches the free function, which takes finished argument texts;
    // unqualified, it would find the member of the same name.
    if (forServer())
        return oracle::serverConditional(function, out);
    return functionName(function) + QLatin1Char('(') + out.join(QStringLiteral(", ")) +
           QLatin1Char(')');
}

// The arguments of DECODE, NVL, NVL2, GREATEST or LEAST at [open, close],
// written for the server with Oracle's meaning; empty for another function.
QString QueryTranslator::serverConditional(const QString &function, int open, int close)
{
    if (!isServerConditional(function))
        return QString();
    QStringList args;
    // An empty argument list is passed on as such, leaving that case to the free function.
    if (close > open + 1) {
        for (const auto &[ab, ae] : m_t.split(open + 1, close, ","))
            args << QLatin1Char('(') + expression(ab, ae) + QLatin1Char(')');
    }
    return oracle::serverConditional(function, args);
}

} // namespace korva::db::oracle
