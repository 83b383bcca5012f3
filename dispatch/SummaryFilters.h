#pragma once

#include "dispatch/LayoutKit.h"

#include <QStringList>

#include <array>

namespace korva::report {
class ReportBand;
class ReportLabel;
} // namespace korva::report

namespace korva::dispatch::layout {

// The filter summary of a page header, 7 pt italic in two columns: captions
// right-aligned against their values, the values filled from the filter
// panel on every page. The two layouts place it differently and name its
// labels differently; the captions and the value rules are the same.
class SummaryFilters
{
public:
    // Where the summary goes and what its labels are called.
    struct Placement
    {
        // Tops of the left rows (company, region, load list, order, agent,
        // client, product, production order) and of the right rows (lines,
        // box, production, packing, movement, billing, plant unit), in mm.
        std::array<double, 8> leftTops;
        std::array<double, 7> rightTops;
        double leftValueX;
        double leftValueWidth;
        double rightValueX;
        // Names of the value labels in the order of the rows above; the
        // three-part ranges name start, "a" and end. An empty production
        // order name leaves out the "O.P.:" line.
        QString regionCaption; // the "Região:"/"Equipe:" caption
        std::array<QString, 8> leftLabels;
        QString productLines, box;
        std::array<QString, 3> production;
        std::array<QString, 3> packing;
        QString movement;
        std::array<QString, 3> billing;
        QString plantUnit;
    };

    // Adds the captions and value labels to the band.
    void build(report::ReportBand *band, const Placement &placement);

    // Fills the values from the run's filter state (every page header).
    void fill(const DispatchFilters &filters, const DispatchHeader &header) const;

    // The texts the summary prints for a filter state, in the order of the
    // labels of Desenho (left rows, then right rows; ranges as three texts).
    static QStringList values(const DispatchFilters &filters, const DispatchHeader &header,
                              bool withProductionOrder);

private:
    std::vector<report::ReportLabel *> m_values;
    bool m_withProductionOrder = false;
};

} // namespace korva::dispatch::layout
