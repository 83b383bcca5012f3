#include "db/oracle/DateTextConversion.h"

#include "db/DbError.h"
#include "db/oracle/OracleValue.h"
#include "db/oracle/QueryTranslator.h"
#include "db/oracle/ServerText.h"
#include "db/oracle/SyntaxError.h"

#include <QSet>

namespace korva::db::oracle {

namespace {

// The session's date format (NLS_DATE_FORMAT): how a date reads as text.
QString asSessionText(const QString &date)
{
    return QStringLiteral("TO_CHAR(%1, 'DD/MM/YYYY')").arg(date);
}

// A text read as a date: TO_DATE without a format parses it in the session's
// format and leaves a value that is already a date (a bound date) as it is.
QString asSessionDate(const QString &toDate, const QString &text)
{
    return QStringLiteral("%1(%2)").arg(toDate, text);
}

// How many leading arguments of a function are read as text (0: none).
int textArguments(const QString &function, int argumentCount)
{
    static const QSet<QString> firstIsText = {"UPPER",  "LOWER", "INITCAP", "SUBSTR",
                                              "LENGTH", "TRIM",  "LTRIM",   "RTRIM",
                                              "LPAD",   "RPAD",  "REPLACE"};
    if (firstIsText.contains(function))
        return 1;
    if (function == u"INSTR")
        return 2;
    if ((function == u"TO_CHAR" && argumentCount == 1) ||
        (function == u"TO_DATE" && argumentCount >= 2))
        return 1;
    return 0;
}

bool isComparison(const Token &t)
{
    static const QSet<QString> operators = {"=", "<>", "!=", "^=", "<", "<=", ">", ">="};
    return t.type == TokenType::Symbol && operators.contains(t.value);
}

} // namespace

DateTextConversion::DateTextConversion(const TokenList &tokens, const Catalog &catalog,
                                       QueryTranslator &translator)
    : m_t(tokens), m_catalog(catalog), m_translator(translator)
{}

DateTextConversion::Scope::Scope(DateTextConversion &conversion, int fromB, int fromE)
    : m_conversion(conversion)
{
    Select select;
    select.fromB = fromB;
    select.fromE = fromE;
    m_conversion.m_selects.push_back(select);
}

DateTextConversion::Scope::~Scope()
{
    m_conversion.m_selects.pop_back();
}

// A text literal or a parameter: what Oracle converts to the type of the
// other side of a comparison.
bool DateTextConversion::isTextOperand(int b, int e) const
{
    return e == b + 1 && (m_t.isType(b, TokenType::String) || m_t.isType(b, TokenType::Parameter));
}

std::vector<DateTextConversion::Replacement> DateTextConversion::replacements(int b, int e)
{
    std::vector<Replacement> result;
    const auto toDate = [&](int ob, int oe) {
        if (isTextOperand(ob, oe))
            result.push_back({ob, oe,
                              asSessionDate(m_translator.functionName(QStringLiteral("TO_DATE")),
                                            m_translator.expression(ob, oe))});
    };
    int done = b; // the operands before this are taken
    for (int k = b; k < e; ++k) {
        if (m_t.isSymbol(k, "(")) {
            k = m_t.closing(k);
            continue;
        }
        if (m_t.isWord(k, "CASE")) {
            k = m_t.caseEnd(k, e);
            continue;
        }
        const bool like = m_t.isWord(k, "LIKE");
        const bool between = m_t.isWord(k, "BETWEEN");
        if (!like && !between && !isComparison(m_t.at(k)))
            continue;
        const int op = (like || between) && k > b && m_t.isWord(k - 1, "NOT") ? k - 1 : k;
        if (op <= done)
            continue;
        int left = 0, right = 0, high = -1, end = 0;
        try {
            left = m_t.chainStart(op, done);
            right = m_t.chainEnd(k, e);
            end = right;
            if (between && m_t.isWord(right, "AND")) {
                high = right + 1;
                end = m_t.chainEnd(right, e);
            }
        } catch (const DbError &) {
            continue; // not a plain operand (ANY, ALL, a list): nothing to convert
        }
        if (like) {
            // The server compares text only: every operand of LIKE reads as text.
            for (const auto &[ob, oe] : {std::pair(left, op), std::pair(k + 1, right)}) {
                if (!isTextOperand(ob, oe) && (m_translator.forServer() || isDate(ob, oe)))
                    result.push_back({ob, oe, asText(ob, oe)});
            }
        } else if (between) {
            if (!isTextOperand(left, op) && isDate(left, op)) {
                toDate(k + 1, right);
                if (high >= 0)
                    toDate(high, end);
            }
        } else if (isTextOperand(k + 1, right) && isDate(left, op)) {
            toDate(k + 1, right);
        } else if (isTextOperand(left, op) && isDate(k + 1, right)) {
            toDate(left, op);
        }
        done = end;
        k = end - 1;
    }
    return result;
}

bool DateTextConversion::isDate(int b, int e)
{
    if (b >= e)
        return false;
    if (e == b + 1) {
        if (m_t.isWord(b, "SYSDATE") || m_t.isWord(b, "CURRENT_DATE") ||
            m_t.isWord(b, "SYSTIMESTAMP"))
            return true;
        if (!m_t.at(b).isName() || m_t.isKeyword(b) || m_t.isWord(b, "NULL"))
            return false;
    }
    if (e == b + 2 && (m_t.isWord(b, "DATE") || m_t.isWord(b, "TIMESTAMP")) &&
        m_t.isType(b + 1, TokenType::String))
        return true;
    const bool call =
        m_t.isType(b, TokenType::Word) && m_t.isSymbol(b + 1, "(") && m_t.closing(b + 1) == e - 1;
    if (call && m_t.isWord(b, "TO_DATE"))
        return true;
    if (call && (m_t.isWord(b, "TO_CHAR") || m_t.isWord(b, "TO_NUMBER") ||
                 textArguments(m_t.at(b).value, 1) > 0))
        return false;
    if (!m_catalog.isDate)
        return false;
    return m_catalog.isDate(sourcesOf(b, e), m_translator.expression(b, e));
}

QString DateTextConversion::asText(int b, int e)
{
    const QString sql = m_translator.expression(b, e);
    if (m_translator.forServer()) {
        // The server's helper reads any value as Oracle writes it as text:
        // a date in the session's format, a number without trailing zeros.
        if (isTextOperand(b, e) || (e == b + 1 && m_t.isWord(b, "NULL")))
            return sql;
        return QLatin1String(kServerHelperSchema) + QStringLiteral(".txt(") + sql +
               QLatin1Char(')');
    }
    return isDate(b, e) ? asSessionText(sql) : sql;
}

QString DateTextConversion::call(const QString &function, int open, int close)
{
    const auto arguments =
        close > open + 1 ? m_t.split(open + 1, close, ",") : std::vector<std::pair<int, int>>();
    // A number format is no date format (ORA-01821) for a value known to be a date.
    if (function == u"TO_CHAR" && arguments.size() >= 2) {
        const auto &[fb, fe] = arguments[1];
        if (fe == fb + 1 && m_t.isType(fb, TokenType::String) &&
            value::isNumberFormat(m_t.at(fb).value) &&
            isDate(arguments[0].first, arguments[0].second))
            throwSyntaxError(QStringLiteral("ORA-01821: date format not recognized"));
    }
    const int texts = textArguments(function, int(arguments.size()));
    const QString name = m_translator.functionName(function);
    if (texts == 0)
        return name + QLatin1Char('(') + m_translator.expression(open + 1, close) +
               QLatin1Char(')');
    QStringList out;
    for (int a = 0; a < int(arguments.size()); ++a) {
        const auto &[ab, ae] = arguments[a];
        out << (a < texts ? asText(ab, ae) : m_translator.expression(ab, ae));
    }
    return name + QLatin1Char('(') + out.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// The SQLite sources an operand's names refer to: those of the innermost
// SELECT, or of an outer one for a name qualified by one of its sources.
QString DateTextConversion::sourcesOf(int b, int e)
{
    if (m_selects.empty())
        return QString();
    int index = int(m_selects.size()) - 1;
    know(index);
    if (m_t.at(b).isName() && !m_t.isKeyword(b)) {
        const TokenList::NameChain chain = m_t.nameChain(b, e);
        if (chain.end == e && chain.parts.size() >= 2) {
            const QString qualifier = chain.parts.at(chain.parts.size() - 2).toUpper();
            for (int s = index; s >= 0; --s) {
                know(s);
                if (m_selects[s].names.contains(qualifier)) {
                    index = s;
                    break;
                }
            }
        }
    }
    return m_selects[index].sources;
}

void DateTextConversion::know(int index)
{
    if (m_selects[index].known)
        return;
    const int fromB = m_selects[index].fromB;
    const int fromE = m_selects[index].fromE;
    QString sources;
    QStringList names;
    if (fromB >= 0) {
        try {
            sources = m_translator.sourcesText(fromB, fromE, &names); // may add selects
        } catch (const DbError &) {
            sources.clear(); // the FROM clause itself reports its error
            names.clear();
        }
    }
    Select &select = m_selects[index];
    select.known = true;
    select.sources = sources;
    select.names = names;
}

} // namespace korva::db::oracle
