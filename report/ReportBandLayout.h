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
//
// The layouter fills the vectors of a cleared layout; a band too tall for
// the page is then printed a page at a time with placeTopOn(), which drops
// what it placed. Once split, the vectors also hold what was placed before
// and positions are kept relative to the original top: read a split layout
// through placeOn(), append() and isBlank() only.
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

    // Empties the layout for the layouter to fill again.
    void clear();
    // Adds another layout's primitives moved by (dx, dy) mm.
    void append(const ReportBandLayout &other, double dx, double dy);
    // Places the primitives on a page with the band's top-left corner at (x, y) mm.
    void placeOn(ReportPage &page, double x, double y) const;
    // Places what fits above cutMm with the band's top-left corner at (x, y)
    // and keeps the rest, moved up to start at 0, with the height left.
    // Something is always placed, so a caller splitting repeatedly makes
    // progress. Each call costs about what it places.
    void placeTopOn(ReportPage &page, double x, double y, double cutMm);
    bool isBlank() const
    {
        return m_firstText == texts.size() && m_firstLine == lines.size() &&
               m_firstImage == images.size();
    }

private:
    void prepareSplitting();

    // Set by the first split: the vectors are sorted by bottom edge, the
    // entries before these indices are placed already, and the rest lies
    // m_originY mm below the original top.
    bool m_splitting = false;
    size_t m_firstText = 0;
    size_t m_firstLine = 0;
    size_t m_firstImage = 0;
    double m_originY = 0.0;
    // Per vector, the least top edge from each index to the end.
    std::vector<double> m_textTops;
    std::vector<double> m_lineTops;
    std::vector<double> m_imageTops;
};

} // namespace korva::report
