/*
 * Converts file names between system bytes and QString without loss, and follows symbolic links on
 * the byte form. fromNative() decodes what sequenceAt() accepts and escapes the rest byte by byte.
 * toNative(), hasRawBytes() and display() must recognise an escape by the same test: a unit in the
 * escape range with no high surrogate before it.
 */
#include "report/FilePath.h"

#include <climits>
#include <unistd.h>

namespace korva::report {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at bytes[i], and its code point;
// 0 when the byte there starts none.
int sequenceAt(const QByteArray &bytes, qsizetype i, char32_t &codePoint)
{
    const auto at = [&](qsizetype k) { return uchar(bytes.at(k)); };
    const uchar lead = at(i);
    int length = 0;
    // The smallest code point that needs this length. C0 AF would decode to 0x2F, below 0x80, so
    // it is refused as overlong.
    char32_t minimum = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        minimum = 0x80;
        codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        minimum = 0x800;
        codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        minimum = 0x10000;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (i + length > bytes.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        if (!isContinuation(at(i + k)))
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0xC0 | 0x29 = 0xE9.
        codePoint = (codePoint << 6) | (at(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are not UTF-8.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    // Refusing encoded surrogates also keeps escapes unambiguous: ED B2 80 would otherwise become
    // U+DC80, which toNative() writes as the single byte 80.
    return length;
}

// Bytes below 0x80 always decode, so escapes start at U+DC80.
bool isEscapedByte(char16_t unit)
{
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

} // namespace

QString FilePath::fromNative(const QByteArray &bytes)
{
    QString path;
    path.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t codePoint = 0;
        const int length = sequenceAt(bytes, i, codePoint);
        if (length == 0) {
            path.append(QChar(char16_t(kEscapeBase + uchar(bytes.at(i)))));
            // Skips one byte only, so a valid sequence right after a bad byte still decodes.
            ++i;
            continue;
        }
        path.append(QString::fromUcs4(&codePoint, 1));
        i += length;
    }
    return path;
}

QByteArray FilePath::toNative(const QString &path)
{
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype start = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // The second half of a real pair can fall in the escape range: U+1F480 is stored as D83D
        // DC80 and must not turn into the byte 80.
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (isEscapedByte(unit) && !paired) {
            // Writes the ordinary text since the last escape first, to keep the order; start is
            // the first unit not yet written.
            bytes += QStringView(path).mid(start, i - start).toUtf8();
            bytes += char(unit - kEscapeBase);
            start = i + 1;
        }
    }
    bytes += QStringView(path).mid(start).toUtf8();
    return bytes;
}

bool FilePath::hasRawBytes(const QString &path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (isEscapedByte(path.at(i).unicode()) && !paired)
            return true;
    }
    return false;
}

QString FilePath::display(const QString &path)
{
    QString shown;
    shown.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (isEscapedByte(unit) && !paired)
            shown +=
                QStringLiteral("\\x%1").arg(unsigned(unit - kEscapeBase), 2, 16, QLatin1Char('0'));
        else if (unit < 0x20 || unit == 0x7F)
            shown += QStringLiteral("\\x%1").arg(unsigned(unit), 2, 16, QLatin1Char('0'));
        else
            shown += QChar(unit);
    }
    return shown;
}

QByteArray FilePath::followLinks(QByteArray path)
{
    // The limit also ends a loop of links, returning the name reached by then.
    for (int depth = 0; depth < 40; ++depth) {
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.constData(), target, sizeof target - 1);
        // readlink() fails on a name that is missing or not a link, which is the normal end of the
        // chain.
        if (size <= 0)
            break;
        QByteArray next(target, size);
        // /a/b/link pointing to c.txt gives /a/b/c.txt.
        if (!next.startsWith('/')) {
            const qsizetype slash = path.lastIndexOf('/');
            next.prepend(slash >= 0 ? path.left(slash + 1) : QByteArray());
        }
        path = next;
    }
    return path;
}

} // namespace korva::report
