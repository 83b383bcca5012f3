// File names are bytes: every name survives the trip through a QString, and
// what is not UTF-8 is shown escaped.

#include "report/FilePath.h"

#include <gtest/gtest.h>

using korva::report::FilePath;

namespace {

TEST(FilePathTest, EveryNameComesBackByteForByteAndShowsEscaped)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        // True when the bytes are not valid UTF-8. A newline is valid, so "a\nb" has false here
        // and is still shown escaped, as \x0a.
        bool raw;
        QString shown;
    } cases[] = {
        {"ASCII", "relatorio.pdf", false, QStringLiteral("relatorio.pdf")},
        {"UTF-8", "relat\xc3\xb3rio.pdf", false, QStringLiteral("relatório.pdf")},
        {"a character past the first plane", "\xf0\x9f\x98\x80.pdf", false,
         QStringLiteral("😀.pdf")},
        {"Latin-1", "lat\xe9.pdf", true, QStringLiteral("lat\\xe9.pdf")},
        {"two stray bytes", "\xff\xfe", true, QStringLiteral("\\xff\\xfe")},
        {"an overlong slash", "a\xc0\xafz", true, QStringLiteral("a\\xc0\\xafz")},
        {"an encoded surrogate", "\xed\xa0\x80", true, QStringLiteral("\\xed\\xa0\\x80")},
        {"a cut sequence at the end", "euro\xe2\x82", true, QStringLiteral("euro\\xe2\\x82")},
        {"a control character", "a\nb", false, QStringLiteral("a\\x0ab")},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message, since all cases share the same assertions.
        SCOPED_TRACE(c.name);
        const QString path = FilePath::fromNative(c.bytes);
        // The round trip is compared as bytes, so a lossy decoding cannot pass.
        EXPECT_EQ(FilePath::toNative(path), c.bytes);
        EXPECT_EQ(FilePath::hasRawBytes(path), c.raw);
        EXPECT_EQ(FilePath::display(path), c.shown);
        // Only valid UTF-8 must equal the plain decoding; for the other names fromUtf8() would put
        // replacement characters where the stray bytes were.
        if (!c.raw) {
            EXPECT_EQ(path, QString::fromUtf8(c.bytes));
        }
    }
}

} // namespace
