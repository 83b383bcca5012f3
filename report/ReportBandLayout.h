#pragma once

#include "report/ReportPage.h"

#include <QRectF>
#include <QString>

#include <vector>

namespace korva::report {

// A text laid out in a band, before it is placed on a page.
struct LaidText
{
    QRectF box; // mm, relative to the band's top-left corner
    double textX = 0.0;
    QString text;
    quint16 style = 0;
    bool pageDependent = false;
};

// One printed occurrence of a band: its primitives relative to the band's
// top-left corner and its height in mm (grown when dynamic).
class ReportBandLayout
{
public:
    double height = 0.0;
    // A band that stretched past its design height may start on a page with
    // at least this much room (mm) and continue on the next; 0 when the band
    // moves to the next page whole.
    double minStartMm = 0.0;
    std::vector<LaidText> texts;
    std::vector<LineRun> lines;
    std::vector<ImageRun> images;

    // Adds another layout's primitives moved by (dx, dy) mm.
    void append(const ReportBandLayout &other, double dx, double dy);
    // Places the primitives on a page with the band's top-left corner at (x, y) mm.
    void placeOn(ReportPage &page, double x, double y) const;
    // Keeps what fits above cutMm and returns the rest, moved up to start at 0.
    // Something always stays, so a caller splitting repeatedly makes progress.
    ReportBandLayout splitAt(double cutMm);
    bool isBlank() const { return texts.empty() && lines.empty() && images.empty(); }
};

} // namespace korva::report
