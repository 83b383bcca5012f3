/*
 * Turns Oracle SQL text into a flat list of tokens in one left-to-right pass. Scanner keeps a
 * single position, m_i; the character found there picks a branch, which moves the position past
 * what it reads and then, unless that was a blank or a comment, records a token whose start and
 * length point back into the original text. Unterminated input goes through fail(), which either
 * throws or hands back the tokens so far. Strict mode also refuses overflowing numbers, NULs and
 * the characters symbol() lists as invalid.
 */
#include "db/oracle/Tokenizer.h"

#include "db/SqlQuotes.h"
#include "db/oracle/SyntaxError.h"

#include <charconv>
#include <cmath>

namespace korva::db::oracle {

void throwSyntaxError(const QString &message)
{
    throw DbError(SyntaxErrorCode, message);
}

namespace {

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

// Digits, $ and # count only from the second character of a word, but a parameter may start with a
// digit, as in ":1".
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'#';
}

// True for a number literal of magnitude 1 or more (out of range means
// overflow then, not a value too close to zero).
bool isLarge(const QString &number)
{
    const qsizetype e = number.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    const QString mantissa = e < 0 ? number : number.left(e);
    bool exact = true;
    long long exponent = e < 0 ? 0 : number.mid(e + 1).toLongLong(&exact);
    if (!exact) // beyond any count of digits
        exponent = number.at(e + 1) == u'-' ? -(1LL << 40) : (1LL << 40);
    const qsizetype dot = mantissa.indexOf(QLatin1Char('.'));
    const QString integer = dot < 0 ? mantissa : mantissa.left(dot);
    qsizetype digits = integer.size();
    for (QChar c : integer) {
        if (c != u'0')
            break;
        --digits;
    }
    // Significant integer digits must outlast a negative exponent: "123e-2" gives 3 - 2 = 1, so
    // true, while "123e-3" gives 0, so false.
    if (digits > 0)
        return digits + exponent > 0;
    // With no integer digits left, the exponent has to carry the first nonzero decimal past the
    // point: "0.001e5" has 2 zeros and 5 - 2 = 3, so true; "0.1" gives 0, so false.
    qsizetype zeros = 0;
    for (qsizetype i = dot + 1; dot >= 0 && i < mantissa.size() && mantissa[i] == u'0'; ++i)
        ++zeros;
    return exponent - zeros > 0;
}

class Scanner
{
public:
    Scanner(const QString &sql, bool lenient) : m_sql(sql), m_lenient(lenient) {}

    std::vector<Token> run()
    {
        // The order of the branches matters: comments come before symbol(), which would split "--"
        // into two minus signs, and N'...' comes before plain words, which would take the N as a
        // name.
        while (m_i < m_sql.size()) {
            const QChar c = m_sql[m_i];
            if (c.isSpace()) {
                ++m_i;
            } else if (c == u'-' && peek(1) == u'-') {
                while (m_i < m_sql.size() && m_sql[m_i] != u'\n')
                    ++m_i;
            } else if (c == u'/' && peek(1) == u'*') {
                const int end = int(m_sql.indexOf(QLatin1String("*/"), m_i + 2));
                if (end < 0)
                    return fail("ORA-01742: comment not properly terminated");
                m_i = end + 2;
            } else if (c == u'\'') {
                if (!quoted(TokenType::String, m_i))
                    return fail("ORA-01756: quoted string not properly terminated");
            } else if ((c == u'n' || c == u'N') && peek(1) == u'\'') {
                if (!quoted(TokenType::String, m_i + 1))
                    return fail("ORA-01756: quoted string not properly terminated");
            } else if (c == u'"' && peek(1) == u'"' && peek(2) != u'"') {
                // Three quotes in a row are left to the next branch, because a doubled quote there
                // belongs to the name.
                return fail("ORA-01741: illegal zero-length identifier");
            } else if (c == u'"') {
                if (!quoted(TokenType::QuotedName, m_i))
                    return fail("ORA-01740: missing double quote in identifier");
            } else if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
                number();
            } else if (isNameStart(c)) {
                const int start = m_i;
                while (m_i < m_sql.size() && isNamePart(m_sql[m_i]))
                    ++m_i;
                push(TokenType::Word, m_sql.mid(start, m_i - start).toUpper(), start);
            } else if (c == u':' && (isNamePart(peek(1)))) {
                const int start = m_i++;
                while (m_i < m_sql.size() && isNamePart(m_sql[m_i]))
                    ++m_i;
                // The value drops the colon and is upper-cased, but the start stays at the colon
                // so that the token covers the whole ":name" in the text.
                push(TokenType::Parameter, m_sql.mid(start + 1, m_i - start - 1).toUpper(), start);
            } else if (c == u'(' && outerMark()) {
                // handled by outerMark()
            } else {
                symbol();
            }
        }
        return std::move(m_tokens);
    }

private:
    QChar peek(int ahead) const
    {
        return m_i + ahead < m_sql.size() ? m_sql[m_i + ahead] : QChar();
    }

    std::vector<Token> fail(const char *message)
    {
        // Callers return this result at once: lenient mode ends the scan here and gives up the
        // unfinished piece.
        if (!m_lenient)
            throwSyntaxError(QString::fromLatin1(message));
        return std::move(m_tokens);
    }

    void push(TokenType type, const QString &value, int start)
    {
        // The length comes from m_i, so the position must already be past the token when this is
        // called.
        m_tokens.push_back(Token{type, value, start, m_i - start});
    }

    // Reads a literal from its opening quote at quotePos; false when unterminated.
    bool quoted(TokenType type, int quotePos)
    {
        // For N'...' this is the N, one character before quotePos, so the token's range includes
        // the prefix while its value is taken from the quote onwards.
        const int start = m_i;
        const quotes::Run run = quotes::runAt(m_sql, quotePos, quotes::Style::Oracle);
        m_i = int(run.end);
        if (!run.closed)
            return false;
        push(type, quotes::inside(QStringView(m_sql).mid(quotePos, run.end - quotePos)), start);
        return true;
    }

    void number()
    {
        const int start = m_i;
        while (m_i < m_sql.size() && m_sql[m_i].isDigit())
            ++m_i;
        // A dot followed by another dot is not a decimal point: in "1..5" the number ends after
        // the 1.
        if (m_i < m_sql.size() && m_sql[m_i] == u'.' && peek(1) != u'.') {
            ++m_i;
            while (m_i < m_sql.size() && m_sql[m_i].isDigit())
                ++m_i;
        }
        if (m_i < m_sql.size() && (m_sql[m_i] == u'e' || m_sql[m_i] == u'E')) {
            int j = m_i + 1;
            if (j < m_sql.size() && (m_sql[j] == u'+' || m_sql[j] == u'-'))
                ++j;
            // The exponent is taken only when a digit follows. Otherwise m_i stays before the "e",
            // and "1em" becomes the number 1 and the word EM.
            if (j < m_sql.size() && m_sql[j].isDigit()) {
                m_i = j;
                while (m_i < m_sql.size() && m_sql[m_i].isDigit())
                    ++m_i;
            }
        }
        const QString text = m_sql.mid(start, m_i - start);
        // Oracle's numbers end near 1e126; the engine's would turn into infinity.
        const QByteArray latin = text.toLatin1();
        double value = 0;
        const auto parsed =
            std::from_chars(latin.constData(), latin.constData() + latin.size(), value);
        // from_chars reports the same error for overflow and underflow, so isLarge() tells them
        // apart: "1e400" throws, "1e-400" passes. The parsed value is used for nothing else; the
        // token keeps the text as written.
        if (!m_lenient && parsed.ec == std::errc::result_out_of_range && isLarge(text))
            throwSyntaxError(QStringLiteral("ORA-01426: numeric overflow"));
        push(TokenType::Number, text, start);
    }

    // "(+)" with optional blanks inside; true (and consumed) when found here.
    bool outerMark()
    {
        // Looks ahead with j and leaves m_i alone until the closing parenthesis is found, so that
        // on false the "(" can still be read as a plain symbol.
        int j = m_i + 1;
        while (j < m_sql.size() && m_sql[j].isSpace())
            ++j;
        if (j >= m_sql.size() || m_sql[j] != u'+')
            return false;
        ++j;
        while (j < m_sql.size() && m_sql[j].isSpace())
            ++j;
        if (j >= m_sql.size() || m_sql[j] != u')')
            return false;
        const int start = m_i;
        m_i = j + 1;
        push(TokenType::OuterMark, QStringLiteral("(+)"), start);
        return true;
    }

    void symbol()
    {
        static const char *const twoChar[] = {"||", "<=", ">=", "<>", "!=", "^=", ":=", "=>", "**"};
        const int start = m_i;
        // Pairs are tried first, otherwise "<=" would come out as two symbols.
        for (const char *op : twoChar) {
            if (m_sql[m_i] == QLatin1Char(op[0]) && peek(1) == QLatin1Char(op[1])) {
                m_i += 2;
                push(TokenType::Symbol, QString::fromLatin1(op), start);
                return;
            }
        }
        // Characters Oracle's SQL has no use for outside literals; the
        // engine would read some of them ("?", "[x]", "%") as its own syntax.
        static const QString invalid = QStringLiteral("?`[]{}\\@%&~$");
        const QChar c = m_sql[start];
        // Lenient mode keeps such a character as an ordinary symbol.
        if (!m_lenient && (invalid.contains(c) || (c == u'|' && peek(1) != u'|') ||
                           (c == u'^' && peek(1) != u'=')))
            throwSyntaxError(QStringLiteral("ORA-00911: invalid character"));
        ++m_i;
        push(TokenType::Symbol, QString(c), start);
    }

    // Held by reference, so the text must outlive the scanner.
    const QString &m_sql;
    bool m_lenient;
    int m_i = 0;
    std::vector<Token> m_tokens;
};

} // namespace

std::vector<Token> Tokenizer::tokenize(const QString &sql, bool lenient)
{
    // A NUL would end the statement early at the engine.
    if (!lenient && sql.contains(QChar(0)))
        throwSyntaxError(QStringLiteral("ORA-00911: invalid character"));
    return Scanner(sql, lenient).run();
}

} // namespace korva::db::oracle
