#pragma once

#include "DumpText.h"

#include <algorithm>
#include <cmath>
#include <ostream>

// Readable texts in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Reading the page dumps of the dispatch layouts. Positions in the dump are
// measured from the sheet's corner; the layouts place everything from the
// corner of the printable area, 6.35 mm in.
namespace korva::dispatch::test {

using report::test::DumpedText;

inline constexpr double kMargin = 6.35;

// A vertical stretch of every page, in mm from the top of the sheet.
struct Zone
{
    double from;
    double to;
    bool holds(const DumpedText &t) const { return t.y >= from && t.y < to; }
};
// The analytic page header and what follows it.
inline constexpr Zone kHeader{0.0, kMargin + 46.6};
inline constexpr Zone kBody{kMargin + 46.6, 300.0};

inline const QString kDetailFont = QStringLiteral("Arial/7");

// Right edges of the weight columns (PESO). The dump rounds to 0.1 mm.
inline constexpr double kAnalyticWeightX = 60.9 + 11.1;
inline constexpr double kSyntheticWeightX = 106.6 + 19.6;

inline bool sameLine(const DumpedText &a, const DumpedText &b)
{
    return a.page == b.page && std::abs(a.y - b.y) < 0.3;
}

inline bool isCaption(const QString &text)
{
    return text.endsWith(QLatin1Char(':'));
}

// For every caption in the zone, the texts to its right on its line up to
// the next caption, in reading order.
inline QStringList beside(const std::vector<DumpedText> &texts, const QString &caption,
                          const Zone &zone)
{
    QStringList result;
    for (const DumpedText &c : texts) {
        if (c.text != caption || !zone.holds(c))
            continue;
        std::vector<const DumpedText *> line;
        for (const DumpedText &t : texts) {
            if (&t != &c && sameLine(t, c) && t.x > c.x)
                line.push_back(&t);
        }
        std::sort(line.begin(), line.end(),
                  [](const DumpedText *a, const DumpedText *b) { return a->x < b->x; });
        for (const DumpedText *t : line) {
            if (isCaption(t->text))
                break;
            result << t->text;
        }
    }
    return result;
}

inline int count(const std::vector<DumpedText> &texts, const QString &text)
{
    return int(std::count_if(texts.begin(), texts.end(),
                             [&](const DumpedText &t) { return t.text == text; }));
}

inline bool endsAt(const DumpedText &t, double rightMm)
{
    return std::abs(t.right() - kMargin - rightMm) < 0.15;
}

// The value in the column ending at rightMm on the line of every caption.
inline QStringList weightsBeside(const std::vector<DumpedText> &texts, const QString &caption,
                                 double rightMm)
{
    QStringList result;
    for (const DumpedText &c : texts) {
        if (c.text != caption)
            continue;
        for (const DumpedText &t : texts) {
            if (sameLine(t, c) && endsAt(t, rightMm))
                result << t.text;
        }
    }
    return result;
}

// Detail texts (7 pt regular) of the column ending at rightMm, on lines
// without a total caption and other than the column captions.
inline QStringList detailWeights(const std::vector<DumpedText> &texts, double rightMm)
{
    QStringList result;
    for (const DumpedText &t : texts) {
        if (t.font != kDetailFont || !endsAt(t, rightMm))
            continue;
        const bool total = std::any_of(texts.begin(), texts.end(), [&](const DumpedText &c) {
            return sameLine(c, t) && (c.text.startsWith(QLatin1String("Total")) ||
                                      c.text == QStringLiteral("Descrição"));
        });
        if (!total)
            result << t.text;
    }
    return result;
}

// Texts in a font whose box starts at leftMm, in reading order.
inline QStringList columnTexts(const std::vector<DumpedText> &texts, double leftMm,
                               const QString &font)
{
    QStringList result;
    for (const DumpedText &t : texts) {
        if (t.font == font && std::abs(t.x - kMargin - leftMm) < 0.15)
            result << t.text;
    }
    return result;
}

} // namespace korva::dispatch::test
