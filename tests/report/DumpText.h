/*
 * Turns the text lines of a page dump back into values that a test can compare. dumpedTexts()
 * walks the pages of a document in order and keeps a DumpedText for each line its pattern matches,
 * and textsOf() reduces such a list to the bare strings in the same order.
 */
#pragma once

#include "report/ReportDocument.h"
#include "report/ReportPainter.h"

#include <QRegularExpression>
#include <vector>

namespace korva::report::test {

// A text line of a page dump, parsed.
struct DumpedText
{
    int page = 0;
    double x = 0, y = 0, w = 0, h = 0;
    QString align;
    QString font;
    QString text;
    double right() const { return x + w; }
};

// Every text of every page of a document, read back from dumpPage().
inline std::vector<DumpedText> dumpedTexts(const ReportDocument &document)
{
    // The last group is greedy and ends at the quote that closes the line, so a text with quotes
    // inside is captured whole.
    static const QRegularExpression pattern(QString::fromLatin1(
        "^text x=(\\S+) y=(\\S+) w=(\\S+) h=(\\S+) align=(\\S+) font=(\\S+) \"(.*)\"$"));
    std::vector<DumpedText> result;
    for (int number = 1; number <= document.pageCount(); ++number) {
        for (const QString &line : dumpPage(*document.page(number))) {
            const QRegularExpressionMatch match = pattern.match(line);
            // Dump lines of another kind do not match and are skipped.
            if (!match.hasMatch())
                continue;
            result.push_back({number, match.captured(1).toDouble(), match.captured(2).toDouble(),
                              match.captured(3).toDouble(), match.captured(4).toDouble(),
                              match.captured(5), match.captured(6), match.captured(7)});
        }
    }
    return result;
}

inline QStringList textsOf(const std::vector<DumpedText> &texts)
{
    QStringList result;
    for (const DumpedText &text : texts)
        result << text.text;
    return result;
}

} // namespace korva::report::test
