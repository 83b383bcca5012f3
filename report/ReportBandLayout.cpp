#include "report/ReportBandLayout.h"

#include <algorithm>
#include <limits>

namespace korva::report {

namespace {

double lineTop(const LineRun &line)
{
    return std::min(line.y1, line.y2);
}
double lineBottom(const LineRun &line)
{
    return std::max(line.y1, line.y2);
}

// Moves the items of `items` whose bottom lies below cut into `rest`.
template <typename T, typename Top, typename Bottom>
void moveBelow(std::vector<T> &items, std::vector<T> &rest, double cut, Top top, Bottom bottom,
               double &restTop)
{
    auto keep = std::stable_partition(items.begin(), items.end(),
                                      [&](const T &item) { return bottom(item) <= cut + 1e-6; });
    for (auto it = keep; it != items.end(); ++it) {
        restTop = std::min(restTop, top(*it));
        rest.push_back(std::move(*it));
    }
    items.erase(keep, items.end());
}

} // namespace

void ReportBandLayout::append(const ReportBandLayout &other, double dx, double dy)
{
    for (LaidText text : other.texts) {
        text.box.translate(dx, dy);
        text.textX += dx;
        texts.push_back(std::move(text));
    }
    for (LineRun line : other.lines) {
        line.x1 += float(dx);
        line.x2 += float(dx);
        line.y1 += float(dy);
        line.y2 += float(dy);
        lines.push_back(line);
    }
    for (ImageRun image : other.images) {
        image.x += float(dx);
        image.y += float(dy);
        images.push_back(image);
    }
}

void ReportBandLayout::placeOn(ReportPage &page, double x, double y) const
{
    for (const LaidText &text : texts)
        page.addText(text.box.translated(x, y), text.textX + x, text.text, text.style,
                     text.pageDependent);
    for (LineRun line : lines) {
        line.x1 += float(x);
        line.x2 += float(x);
        line.y1 += float(y);
        line.y2 += float(y);
        page.addLine(line);
    }
    for (ImageRun image : images) {
        image.x += float(x);
        image.y += float(y);
        page.addImage(image);
    }
}

ReportBandLayout ReportBandLayout::splitAt(double cutMm)
{
    ReportBandLayout rest;
    double restTop = std::numeric_limits<double>::max();
    moveBelow(
        texts, rest.texts, cutMm, [](const LaidText &t) { return t.box.top(); },
        [](const LaidText &t) { return t.box.bottom(); }, restTop);
    moveBelow(lines, rest.lines, cutMm, lineTop, lineBottom, restTop);
    moveBelow(
        images, rest.images, cutMm, [](const ImageRun &i) { return double(i.y); },
        [](const ImageRun &i) { return double(i.y + i.h); }, restTop);
    if (rest.isBlank()) {
        height = std::min(height, cutMm);
        return rest;
    }
    if (isBlank()) {
        // Nothing fits: keep the topmost item here anyway (it is clipped by the page).
        if (!rest.texts.empty() && rest.texts.front().box.top() <= restTop + 1e-6) {
            texts.push_back(rest.texts.front());
            rest.texts.erase(rest.texts.begin());
        } else if (!rest.lines.empty()) {
            lines.push_back(rest.lines.front());
            rest.lines.erase(rest.lines.begin());
        } else if (!rest.images.empty()) {
            images.push_back(rest.images.front());
            rest.images.erase(rest.images.begin());
        } else {
            texts.push_back(rest.texts.front());
            rest.texts.erase(rest.texts.begin());
        }
        restTop = std::numeric_limits<double>::max();
        for (const LaidText &t : rest.texts)
            restTop = std::min(restTop, t.box.top());
        for (const LineRun &l : rest.lines)
            restTop = std::min(restTop, lineTop(l));
        for (const ImageRun &i : rest.images)
            restTop = std::min(restTop, double(i.y));
        if (rest.isBlank())
            restTop = cutMm;
    }
    restTop = std::max(0.0, std::min(restTop, cutMm));
    rest.height = std::max(0.0, height - restTop);
    height = std::min(height, cutMm);
    ReportBandLayout moved;
    moved.height = rest.height;
    moved.append(rest, 0.0, -restTop);
    return moved;
}

} // namespace korva::report
