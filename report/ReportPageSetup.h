#pragma once

#include "report/ReportTypes.h"

namespace korva::report {

// Paper and margins of a report. All lengths in millimetres.
struct ReportPageSetup
{
    PaperSize paperSize = PaperSize::A4;
    PageOrientation orientation = PageOrientation::Portrait;
    double customWidthMm = 210.0;  // used with PaperSize::Custom (portrait width)
    double customHeightMm = 297.0; // used with PaperSize::Custom (portrait height)
    double marginLeftMm = 6.35;
    double marginTopMm = 6.35;
    double marginRightMm = 6.35;
    double marginBottomMm = 6.35;

    // Width and height of the sheet as printed, orientation applied.
    double pageWidthMm() const
    {
        return orientation == PageOrientation::Portrait ? portraitWidth() : portraitHeight();
    }
    double pageHeightMm() const
    {
        return orientation == PageOrientation::Portrait ? portraitHeight() : portraitWidth();
    }
    double printableWidthMm() const { return pageWidthMm() - marginLeftMm - marginRightMm; }
    double printableHeightMm() const { return pageHeightMm() - marginTopMm - marginBottomMm; }

private:
    double portraitWidth() const
    {
        switch (paperSize) {
        case PaperSize::A4:
            return 210.0;
        case PaperSize::Letter:
            return 215.9;
        case PaperSize::Custom:
            break;
        }
        return customWidthMm;
    }
    double portraitHeight() const
    {
        switch (paperSize) {
        case PaperSize::A4:
            return 297.0;
        case PaperSize::Letter:
            return 279.4;
        case PaperSize::Custom:
            break;
        }
        return customHeightMm;
    }
};

} // namespace korva::report
