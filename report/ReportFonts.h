#pragma once

#include "report/ReportTypes.h"

#include <QFont>

class QPaintDevice;

namespace korva::report {

// Font handling shared by layout and painting. Pages are laid out and painted
// in a logical unit of 1/100 mm, so a font's pixel size is its point size in
// that unit and measurements do not depend on any screen or printer.
class ReportFonts
{
public:
    static constexpr double kUnitsPerMm = 100.0;

    // Registers the substitutions (Arial -> Liberation Sans, Times New Roman ->
    // Liberation Serif, Courier New -> Liberation Mono). Idempotent.
    static void installSubstitutions();

    // The QFont for a report font, sized in 1/100 mm.
    static QFont toQFont(const ReportFont &font);

    // A fixed-resolution device for font metrics (the same on every machine
    // for the same fonts).
    static QPaintDevice *measuringDevice();
};

} // namespace korva::report
