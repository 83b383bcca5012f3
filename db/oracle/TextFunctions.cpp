/*
 * Implements Oracle's text functions, such as SUBSTR, INSTR, the trims and LIKE, as bodies SQLite
 * calls with a context, an argument count and the argument values. Arguments are read either as
 * raw UTF-8 bytes through Utf8Text or as a QString through text(), and the answer goes into the
 * context. The byte route is used where positions counted on the bytes agree with QString's, and
 * each function that takes it falls back to QString for other values. No state is kept between
 * calls. Missing arguments and results of no characters end as SQL NULL, as in Oracle, where '' is
 * NULL.
 */
#include "db/oracle/TextFunctions.h"

#include "db/oracle/FunctionValues.h"

#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <sqlite3.h>
#include <utility>

namespace korva::db::oracle::functions {

namespace {

// A TEXT value's UTF-8 bytes, when it is valid UTF-8 whose every character
// is one QString unit (nothing beyond the Basic Multilingual Plane): then
// characters counted on the bytes are those QString would count, and the
// text functions work on the bytes without converting the value. Not valid
// for any other value (which takes the QString path).
class Utf8Text
{
public:
    // Scans the whole value once, counting characters and checking the encoding. m_valid is set on
    // the last line only, so each early return leaves an object that sends the caller to the
    // QString route.
    explicit Utf8Text(sqlite3_value *v)
    {
        // trimBody passes a null pointer when it has no set argument. Numbers and blobs also stop
        // here, as reading them as text would mean a conversion.
        if (!v || sqlite3_value_type(v) != SQLITE_TEXT)
            return;
        // The text is fetched before its size: sqlite3_value_text may convert the value to UTF-8,
        // and the byte count has to describe that converted form.
        m_data = sqlite3_value_text(v);
        m_bytes = sqlite3_value_bytes(v);
        qsizetype i = 0;
        // Plain ASCII eight bytes at a time.
        for (quint64 word = 0; i + 8 <= m_bytes; i += 8) {
            // memcpy reads the eight bytes without requiring m_data + i to be aligned. The mask
            // tests the top bit of each byte, which is clear in ASCII; a block with any such bit
            // set is left to the loop below, which starts again at its first byte.
            std::memcpy(&word, m_data + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
        }
        // Every byte passed so far is one character, so the count equals the offset.
        m_chars = i;
        while (i < m_bytes) {
            const int extra = continuationBytes(i);
            if (extra < 0)
                return;
            m_ascii = m_ascii && extra == 0;
            i += 1 + extra;
            ++m_chars;
        }
        m_valid = true;
    }

    bool isValid() const { return m_valid; }
    bool isAscii() const { return m_valid && m_ascii; }
    const char *data() const { return reinterpret_cast<const char *>(m_data); }
    qsizetype bytes() const { return m_bytes; }
    qsizetype chars() const { return m_chars; }

    // Byte offset of the character at index (chars() for the end).
    qsizetype offsetOf(qsizetype index) const
    {
        // With one byte per character, the index is already the offset.
        if (m_ascii)
            return index;
        // Otherwise the sequences are walked from the start. In "aéb" the bytes are 61 C3 A9 62,
        // so offsetOf(2) steps 1 and then 2 bytes and gives 3. The step is never 0 here, because
        // callers ask only after isValid() and so no sequence yields -1.
        qsizetype i = 0;
        for (qsizetype c = 0; c < index && i < m_bytes; ++c)
            i += 1 + continuationBytes(i);
        return i;
    }

private:
    // The continuation bytes of the sequence starting at i; -1 when it is
    // invalid or encodes a character beyond the Basic Multilingual Plane.
    int continuationBytes(qsizetype i) const
    {
        const unsigned char c = m_data[i];
        if (c < 0x80)
            return 0;
        // Testing k against m_bytes first keeps a sequence cut off at the end of the value from
        // being read past it.
        const auto follows = [&](qsizetype k, unsigned char lo, unsigned char hi) {
            return k < m_bytes && m_data[k] >= lo && m_data[k] <= hi;
        };
        // C0 and C1 could only start overlong forms, so two-byte sequences begin at C2.
        if (c >= 0xC2 && c <= 0xDF)
            return follows(i + 1, 0x80, 0xBF) ? 1 : -1;
        if (c >= 0xE0 && c <= 0xEF) {
            // No overlong form, no surrogate.
            const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
            const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
            return follows(i + 1, lo, hi) && follows(i + 2, 0x80, 0xBF) ? 2 : -1;
        }
        // Left over are stray continuation bytes, C0, C1 and the leads from F0 up. Valid four-byte
        // sequences need two QString units, which would break the agreement between the two ways
        // of counting.
        return -1;
    }

    const unsigned char *m_data = nullptr;
    qsizetype m_bytes = 0;
    qsizetype m_chars = 0;
    bool m_valid = false;
    bool m_ascii = true;
};

// SUBSTR's start and count over a text of size characters: the index of the
// first character taken and how many; none when the result is NULL.
std::optional<std::pair<qsizetype, qsizetype>> substrRange(qsizetype size, const Number &start,
                                                           const Number &count)
{
    // A missing argument, an empty text or a count below 1 gives NULL rather than an empty text.
    if (size == 0 || !start || !count || *count < 1)
        return std::nullopt;
    qsizetype from = clamped(*start, MaxTextLength + 1);
    // Position 0 means the first character, like position 1.
    if (from == 0)
        from = 1;
    // A negative start counts back from the end: with size 5 and start -2, from becomes 5 - 2 + 1
    // = 4, the fourth character.
    if (from < 0)
        from = size + from + 1;
    if (from < 1 || from > size)
        return std::nullopt;
    // The count is capped while still a double, so the cast cannot overflow. The second step cuts
    // it to what remains: size 5, from 4 and count 10 give index 3 and 2 characters.
    const auto wanted = qsizetype(std::min(std::trunc(*count), 1e9));
    return std::pair(from - 1, std::min(wanted, size - (from - 1)));
}

void resultBytes(sqlite3_context *ctx, const char *data, qsizetype size)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before the call returns; data usually points
    // into an argument's own buffer, which does not outlive the function.
    if (size == 0)
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, data, int(size), SQLITE_TRANSIENT);
}

QString trimSet(const QString &s, const QString &set, bool left, bool right)
{
    // b and e close in on the kept range and never cross, so a text made up of set characters
    // alone leaves an empty range.
    qsizetype b = 0, e = s.size();
    while (left && b < e && set.contains(s[b]))
        ++b;
    while (right && e > b && set.contains(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

template <bool Left, bool Right> void trimBody(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // A set of plain ASCII characters trims the bytes: no such byte occurs
    // inside the sequence of another character.
    const Utf8Text bytes(argv[0]);
    const Utf8Text setBytes(argc > 1 ? argv[1] : nullptr);
    // Only the set has to be ASCII; the text may hold accented letters. A set with other
    // characters takes the QString route, since comparing single bytes could cut a sequence in
    // half.
    if (bytes.isValid() && (argc == 1 || setBytes.isAscii())) {
        const char *data = bytes.data();
        const QByteArrayView chars =
            argc > 1 ? QByteArrayView(setBytes.data(), setBytes.bytes()) : QByteArrayView(" ");
        if (chars.isEmpty()) {
            sqlite3_result_null(ctx); // '' is NULL
            return;
        }
        // For "  ab " with the default set, b stops at 2 and e at 4, leaving "ab".
        qsizetype b = 0, e = bytes.bytes();
        while (Left && b < e && chars.contains(data[b]))
            ++b;
        while (Right && e > b && chars.contains(data[e - 1]))
            --e;
        resultBytes(ctx, data + b, e - b);
        return;
    }
    const Text s = text(argv[0]);
    const Text set = argc > 1 ? text(argv[1]) : Text(QStringLiteral(" "));
    resultText(ctx, s && set ? Text(trimSet(*s, *set, Left, Right)) : Text());
}

template <bool Left> void pad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Number width = number(argv[1]);
    const Text fill = argc > 2 ? text(argv[2]) : Text(QStringLiteral(" "));
    // A missing argument or a width below 1 gives NULL.
    if (!s || !width || !fill || *width < 1) {
        sqlite3_result_null(ctx);
        return;
    }
    const qsizetype n = clamped(*width, MaxTextLength);
    // A text already wide enough is cut to its first n characters, for left padding too.
    if (s->size() >= n) {
        resultText(ctx, s->left(n));
        return;
    }
    QString padding;
    // The fill is repeated past the gap and then cut to fit, so fill must hold at least one
    // character for the loop to end. Text "7", width 4 and fill "ab" build "abab", cut to "aba",
    // giving "aba7" on the left or "7aba" on the right.
    while (padding.size() < n - s->size())
        padding += *fill;
    padding.truncate(n - s->size());
    resultText(ctx, Left ? padding + *s : *s + padding);
}

// Oracle's LIKE is case-sensitive; SQLite calls like(pattern, text[, escape]).
bool likeMatch(const QString &s, const QString &p, QChar escape)
{
    // starP is the pattern position after the latest % and starS the text position where that %
    // currently stops; starP is -1 until a % is met. Going back to the latest % alone is enough,
    // so no recursion is needed.
    qsizetype si = 0, pi = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        bool literal = false;
        QChar pc;
        qsizetype step = 1;
        if (pi < p.size()) {
            pc = p[pi];
            // An escape as the last pattern character has nothing to escape and is compared as
            // itself.
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                pc = p[pi + 1];
                literal = true;
                step = 2;
            }
        }
        if (pi < p.size() && !literal && pc == u'%') {
            starP = ++pi;
            starS = si;
        } else if (pi < p.size() && ((!literal && pc == u'_') || pc == s[si])) {
            pi += step;
            ++si;
        } else if (starP >= 0) {
            // On a mismatch the latest % takes one more character and matching resumes behind it.
            // For "aab" against "%ab", the second a fails against b, starS moves to 1, and "ab"
            // then matches from there.
            pi = starP;
            si = ++starS;
        } else {
            return false;
        }
    }
    // With the text used up, only % signs may remain, as each can match nothing.
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

// The decimal digits of n, with a minus sign when negative.
void appendInteger(QVarLengthArray<char, 256> &out, sqlite3_int64 n)
{
    // The longest 64-bit value takes 19 digits and a sign, so 24 bytes are enough. Digits are
    // written from the end backwards.
    char digits[24];
    char *end = digits + sizeof digits;
    char *p = end;
    // Negative values are taken apart as negatives: the least one has no opposite.
    const bool negative = n < 0;
    // The remainder of a negative number is zero or negative in C++: -57 gives -7 and then -5,
    // each negated into a digit. Testing at the end of the loop lets 0 produce one digit.
    do {
        const int digit = int(n % 10);
        *--p = char('0' + (negative ? -digit : digit));
        n /= 10;
    } while (n != 0);
    if (negative)
        *--p = '-';
    out.append(p, end - p);
}

} // namespace

// a || b || ...: texts and whole numbers are joined as the engine holds
// them (UTF-8), without a round trip through QString; other values as text().
void concat(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    // The first 256 bytes live on the stack; longer results move to the heap.
    QVarLengthArray<char, 256> out;
    for (int i = 0; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
        case SQLITE_NULL:
            break;
        case SQLITE_TEXT: {
            const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(argv[i]));
            out.append(data, sqlite3_value_bytes(argv[i]));
            break;
        }
        case SQLITE_INTEGER:
            appendInteger(out, sqlite3_value_int64(argv[i]));
            break;
        default: {
            // A value without text adds nothing, like NULL.
            const QByteArray utf8 = text(argv[i]).value_or(QString()).toUtf8();
            out.append(utf8.constData(), utf8.size());
        }
        }
    }
    if (out.isEmpty())
        sqlite3_result_null(ctx);
    else
        sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
}

void substr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Utf8Text bytes(argv[0]);
    // Left empty when the bytes are usable, which spares the conversion.
    const Text s = bytes.isValid() ? Text() : text(argv[0]);
    const Number start = number(argv[1]);
    // A missing count equals the cap in substrRange, so the rest of the text is taken.
    const Number count = argc > 2 ? number(argv[2]) : Number(1e9);
    const auto range =
        substrRange(bytes.isValid() ? bytes.chars() : (s ? s->size() : 0), start, count);
    if (!range) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto [from, taken] = *range;
    if (bytes.isValid()) {
        const qsizetype b = bytes.offsetOf(from);
        // substrRange keeps from + taken within the character count, so both offsets lie inside
        // the value.
        resultBytes(ctx, bytes.data() + b, bytes.offsetOf(from + taken) - b);
        return;
    }
    resultText(ctx, s->mid(from, taken));
}

void instr(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text sub = text(argv[1]);
    const Number start = argc > 2 ? number(argv[2]) : Number(1);
    const Number nth = argc > 3 ? number(argv[3]) : Number(1);
    if (!s || !sub || !start || !nth) {
        sqlite3_result_null(ctx);
        return;
    }
    // The default is 1, so only a passed occurrence can be below 1 and argv[3] exists here.
    if (*nth < 1)
        throw FunctionError{
            QStringLiteral("ORA-01428: argument '%1' is out of range").arg(*text(argv[3]))};
    if (*start == 0) {
        resultNumber(ctx, 0.0);
        return;
    }
    qsizetype found = -1;
    int remaining = int(clamped(*nth, MaxTextLength + 1));
    if (*start > 0) {
        qsizetype from = clamped(*start, MaxTextLength + 1) - 1;
        while (remaining > 0 && (found = s->indexOf(*sub, from)) >= 0) {
            --remaining;
            // Searching on from the next character lets matches overlap: the second "aa" in "aaa"
            // is at position 2.
            from = found + 1;
        }
    } else {
        // A start of -1 is the last character, and the search runs backwards from there. In
        // "banana", "an" from -1 begins at index 5, finds index 3 and returns 4.
        qsizetype from = s->size() + clamped(*start, MaxTextLength + 1);
        // The check on from is needed because lastIndexOf reads a negative position as counted
        // from the end, which would restart the search.
        while (remaining > 0 && from >= 0 && (found = s->lastIndexOf(*sub, from)) >= 0) {
            --remaining;
            from = found - 1;
        }
    }
    // found may still hold an earlier match when the text ran out, so remaining decides whether
    // the wanted occurrence was reached.
    resultNumber(ctx, remaining == 0 && found >= 0 ? double(found + 1) : 0.0);
}

void length(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Utf8Text bytes(argv[0]);
    if (bytes.isValid()) {
        resultNumber(ctx, bytes.chars() > 0 ? Number(double(bytes.chars())) : Number());
        return;
    }
    const Text s = text(argv[0]);
    // QString counts a character beyond the Basic Multilingual Plane as two units.
    resultNumber(ctx, s ? Number(double(s->size())) : Number());
}

void upper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    // Unicode case mapping covers accented letters and may lengthen the text: "ß" becomes "SS".
    resultText(ctx, s ? Text(s->toUpper()) : s);
}

void lower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    resultText(ctx, s ? Text(s->toLower()) : s);
}

// REPLACE(s, search[, by]): a NULL or missing replacement removes the text.
void replace(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text s = text(argv[0]);
    const Text search = text(argv[1]);
    const Text by = argc > 2 ? text(argv[2]) : Text();
    // Without a search text, s is returned unchanged; a NULL s stays NULL.
    if (!s || !search) {
        resultText(ctx, s);
        return;
    }
    // QString::replace edits in place, so it works on a copy.
    resultText(ctx, QString(*s).replace(*search, by.value_or(QString())));
}

void like(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const Text pattern = text(argv[0]);
    const Text s = text(argv[1]);
    const Text escape = argc > 2 ? text(argv[2]) : Text();
    if (!pattern || !s) {
        sqlite3_result_null(ctx);
        return;
    }
    // Only the first character of the escape counts; a null QChar tells likeMatch there is none.
    sqlite3_result_int(ctx, likeMatch(*s, *pattern, escape ? escape->front() : QChar()) ? 1 : 0);
}

void ltrim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    trimBody<true, false>(ctx, argc, argv);
}

void rtrim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    trimBody<false, true>(ctx, argc, argv);
}

void trim(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    trimBody<true, true>(ctx, argc, argv);
}

void lpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad<true>(ctx, argc, argv);
}

void rpad(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    pad<false>(ctx, argc, argv);
}

} // namespace korva::db::oracle::functions
