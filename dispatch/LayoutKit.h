#pragma once

#include "dispatch/DispatchFilters.h"
#include "dispatch/DispatchLayouts.h"
#include "report/LayoutElements.h"
#include "report/ReportBand.h"
#include "report/ReportSum.h"
#include "report/ReportTypes.h"

#include <QImage>
#include <QString>

#include <functional>

namespace korva::report {
class DataCursor;
class ReportImage;
class ReportGroup;
class ReportSubReport;
class ReportTemplate;
} // namespace korva::report

// Building blocks shared by the dispatch layouts. Lengths in mm, font sizes
// in points; positions relative to the band or region that holds the element.
namespace korva::dispatch::layout {

// Weights print with thousands separator, three decimals and a minus sign.
inline const QString kWeightFormat = QStringLiteral("#,0.000;-#,0.000");
// Width of the printable area of an A4 sheet with 6.35 mm margins.
inline constexpr double kUsableWidth = 197.3;

// What the before-print handlers of a layout read: the surroundings and the
// state of the current run (copied by DispatchLayouts::prepare).
struct LayoutState
{
    DispatchLayoutContext context;
    DispatchFilters filters;
    DispatchHeader header;
    report::DataCursor *dispatchRows = nullptr; // the rows being printed
};

inline report::ReportFont arial(double sizePt, bool bold = false, bool italic = false)
{
    return report::ReportFont::arial(sizePt, bold, italic);
}

// The generic one-line texts and rules come from the report engine.
using report::dataText;
using report::label;
using report::lineHeight;
using report::rightAlignedLabel;
using report::rule;

// A running sum, right-aligned in its column; it prints whole even when
// wider than the column.
report::ReportSum *sum(report::ReportBand *band, const QString &field,
                       const report::ReportGroup *resetGroup, double leftMm, double topMm,
                       double widthMm, const report::ReportFont &font, const QString &format = {});

// The column of a detail band and its caption: where, how wide, which field
// and how it prints.
struct ColumnSpec
{
    const char *captionName; // name of the caption label ("" for none)
    const char *caption;
    const char *fieldName; // name of the data text
    const char *field;
    double leftMm;
    double widthMm;
    report::TextAlignment alignment;
    bool weight; // weight format
};

// Loads the company logo into an image the first time it is asked, at most
// once for its lifetime: a failure leaves the image empty and is not retried.
class LogoOnce
{
public:
    void load(report::ReportImage &image, const std::function<QImage()> &source);
    bool tried() const { return m_tried; }

private:
    bool m_tried = false;
};

// Page footer of both layouts (8 pt): a rule at ruleTopMm, then at textTopMm
// "VELTRANO - Software", the user label named userName from userLeftMm, the
// print date and time from dateLeftMm and "Pág. N/M" from pageLeftMm, ending
// at the right margin.
void printFooter(report::ReportBand *band, const QString &userName, double ruleTopMm,
                 double textTopMm, double userLeftMm, double dateLeftMm, double pageLeftMm);

// The slaughter summary printed by the sub-report: title with its captions
// and rule, one detail line per slaughter lot, the closing line with the
// smallest and largest expiry dates.
void slaughterSummary(report::ReportSubReport &subReport);

// The report-level handler both layouts share: "Usuário: " + database user
// and the "Região:"/"Equipe:" caption.
void prepareFooterAndRegion(const LayoutState &state, report::ReportTemplate &layout,
                            const QString &userName, const QString &regionName);

} // namespace korva::dispatch::layout
