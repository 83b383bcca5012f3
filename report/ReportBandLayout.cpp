/*
 * Holds the primitives of one printed band and puts them on pages, either whole or a page's share
 * at a time. placeOn() and append() copy whatever is still unplaced, shifted to the target
 * position. placeTopOn() has the vectors sorted by bottom edge on its first call, after which the
 * items that fit above a cut form a prefix of each vector. Placed entries stay where they are: the
 * first-unplaced indices and m_originY advance instead, so code that reads the vectors has to
 * start at those indices and subtract that origin.
 */
#include "report/ReportBandLayout.h"

#include <algorithm>
#include <limits>

namespace korva::report {

namespace {

// Stands for "no item" in minimum searches: a real edge is smaller, so it drops out.
constexpr double kNone = std::numeric_limits<double>::max();

double topOf(const LaidText &t)
{
    return t.box.top();
}
double bottomOf(const LaidText &t)
{
    return t.box.bottom();
}
double topOf(const LineRun &l)
{
    return std::min(l.y1, l.y2);
}
double bottomOf(const LineRun &l)
{
    return std::max(l.y1, l.y2);
}
double topOf(const ImageRun &i)
{
    return i.y;
}
double bottomOf(const ImageRun &i)
{
    return double(i.y) + i.h;
}

// Sorts by bottom edge (ties keep their order) and records the least top
// edge of every suffix.
template <typename T> void sortByBottom(std::vector<T> &items, std::vector<double> &suffixTops)
{
    std::stable_sort(items.begin(), items.end(),
                     [](const T &a, const T &b) { return bottomOf(a) < bottomOf(b); });
    // One entry longer than items, so that an exhausted list can still be looked up at index
    // size() and yields kNone.
    suffixTops.assign(items.size() + 1, kNone);
    for (size_t i = items.size(); i > 0; --i)
        suffixTops[i - 1] = std::min(suffixTops[i], topOf(items[i - 1]));
}

// The end of the entries from `first` whose bottom lies above cut (band
// coordinates): they are the ones placed now.
template <typename T> size_t fitting(const std::vector<T> &items, size_t first, double cut)
{
    // The tolerance keeps an item that ends right on the cut from moving to the next page through
    // rounding.
    while (first < items.size() && bottomOf(items[first]) <= cut + 1e-6)
        ++first;
    return first;
}

void placeText(ReportPage &page, const LaidText &text, double x, double y)
{
    page.addText(text.box.translated(x, y), text.textX + x, text.text, text.style,
                 text.pageDependent);
}

void placeLine(ReportPage &page, LineRun line, double x, double y)
{
    line.x1 += float(x);
    line.x2 += float(x);
    line.y1 += float(y);
    line.y2 += float(y);
    page.addLine(line);
}

void placeImage(ReportPage &page, ImageRun image, double x, double y)
{
    image.x += float(x);
    image.y += float(y);
    page.addImage(image);
}

} // namespace

void ReportBandLayout::clear()
{
    height = 0.0;
    minStartMm = 0.0;
    texts.clear();
    lines.clear();
    images.clear();
    m_splitting = false;
    m_firstText = m_firstLine = m_firstImage = 0;
    m_originY = 0.0;
    m_textTops.clear();
    m_lineTops.clear();
    m_imageTops.clear();
}

void ReportBandLayout::append(const ReportBandLayout &other, double dx, double dy)
{
    // Positions in a split layout count from its original top; without this the rest of other
    // would land m_originY too low. The height of this layout is left to the caller.
    dy -= other.m_originY;
    for (size_t i = other.m_firstText; i < other.texts.size(); ++i) {
        LaidText text = other.texts[i];
        text.box.translate(dx, dy);
        text.textX += dx;
        texts.push_back(std::move(text));
    }
    for (size_t i = other.m_firstLine; i < other.lines.size(); ++i) {
        LineRun line = other.lines[i];
        line.x1 += float(dx);
        line.x2 += float(dx);
        line.y1 += float(dy);
        line.y2 += float(dy);
        lines.push_back(line);
    }
    for (size_t i = other.m_firstImage; i < other.images.size(); ++i) {
        ImageRun image = other.images[i];
        image.x += float(dx);
        image.y += float(dy);
        images.push_back(image);
    }
}

void ReportBandLayout::placeOn(ReportPage &page, double x, double y) const
{
    y -= m_originY;
    for (size_t i = m_firstText; i < texts.size(); ++i)
        placeText(page, texts[i], x, y);
    for (size_t i = m_firstLine; i < lines.size(); ++i)
        placeLine(page, lines[i], x, y);
    for (size_t i = m_firstImage; i < images.size(); ++i)
        placeImage(page, images[i], x, y);
}

void ReportBandLayout::prepareSplitting()
{
    // The first-unplaced indices refer to the sorted order, so the sorting has to come before any
    // of them moves.
    if (m_splitting)
        return;
    // Sorted once, split many times: each split takes a prefix.
    sortByBottom(texts, m_textTops);
    sortByBottom(lines, m_lineTops);
    sortByBottom(images, m_imageTops);
    m_splitting = true;
}

void ReportBandLayout::placeTopOn(ReportPage &page, double x, double y, double cutMm)
{
    prepareSplitting();
    const double cut = m_originY + cutMm; // in the coordinates of the original top
    size_t textEnd = fitting(texts, m_firstText, cut);
    size_t lineEnd = fitting(lines, m_firstLine, cut);
    size_t imageEnd = fitting(images, m_firstImage, cut);
    if (textEnd == m_firstText && lineEnd == m_firstLine && imageEnd == m_firstImage) {
        // Nothing fits: the item that ends first goes here anyway (clipped
        // by the page).
        const double textBottom = textEnd < texts.size() ? bottomOf(texts[textEnd]) : kNone;
        const double lineBottom = lineEnd < lines.size() ? bottomOf(lines[lineEnd]) : kNone;
        const double imageBottom = imageEnd < images.size() ? bottomOf(images[imageEnd]) : kNone;
        // A list with nothing left reads kNone and cannot win. On equal bottoms a text goes before
        // a line and a line before an image. Looking at the first unplaced entry is enough because
        // the vectors are sorted by bottom.
        if (textBottom < kNone && textBottom <= lineBottom && textBottom <= imageBottom)
            ++textEnd;
        else if (lineBottom < kNone && lineBottom <= imageBottom)
            ++lineEnd;
        else if (imageBottom < kNone)
            ++imageEnd;
    }
    const double top = y - m_originY;
    for (size_t i = m_firstText; i < textEnd; ++i)
        placeText(page, texts[i], x, top);
    for (size_t i = m_firstLine; i < lineEnd; ++i)
        placeLine(page, lines[i], x, top);
    for (size_t i = m_firstImage; i < imageEnd; ++i)
        placeImage(page, images[i], x, top);
    m_firstText = textEnd;
    m_firstLine = lineEnd;
    m_firstImage = imageEnd;

    // With nothing left the suffix tops below would read kNone, so the height is settled here.
    if (isBlank()) {
        height = 0.0;
        return;
    }
    double restTop =
        std::min({m_textTops[m_firstText], m_lineTops[m_firstLine], m_imageTops[m_firstImage]}) -
        m_originY;
    // The rest moves up to its highest item, but by no more than the cut. With a cut of 100, a
    // height of 300 and an item from 98 to 104 left over, the origin moves by 98 and 202 mm
    // remain. If the rest starts at 120, it moves by 100 and the 20 mm gap is kept.
    restTop = std::max(0.0, std::min(restTop, cutMm));
    height = std::max(0.0, height - restTop);
    m_originY += restTop;
}

} // namespace korva::report
