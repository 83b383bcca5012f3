/*
 * Turns a font size into a box height: 10 pt gives about 4.23 mm.
 */
#include "report/LayoutElements.h"

namespace korva::report {

double lineHeight(double sizePt)
{
    return sizePt * 25.4 / 72.0 * 1.2;
}

} // namespace korva::report
