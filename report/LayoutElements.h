#pragma once

#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportLine.h"
#include "report/ReportTypes.h"

#include <QString>

// Building blocks of report layouts written in code: one-line texts and
// rules added to a band or a region (any Host with add<T>(name)). Lengths in
// mm, font sizes in points, positions relative to the host. The host owns
// what is added; the returned pointer stays valid as long as the host.
namespace korva::report {

// Height in mm of a one-line text box for a font size: the point size in mm
// plus the font's leading.
double lineHeight(double sizePt);

// A one-line label at least widthMm wide (20 mm when widthMm <= 0); like
// every label it grows to its caption unless setAutoSize(false) is called.
template <typename Host>
ReportLabel *label(Host *host, const QString &name, const QString &caption, double leftMm,
                   double topMm, double widthMm, const ReportFont &font,
                   TextAlignment alignment = TextAlignment::Left)
{
    auto *result = host->template add<ReportLabel>(name);
    result->setCaption(caption);
    result->setGeometry(leftMm, topMm, widthMm > 0 ? widthMm : 20.0, lineHeight(font.sizePt));
    result->setFont(font);
    result->setAlignment(alignment);
    return result;
}

// A caption whose text ends at rightMm.
template <typename Host>
ReportLabel *rightAlignedLabel(Host *host, const QString &name, const QString &caption,
                               double rightMm, double topMm, const ReportFont &font)
{
    auto *result = host->template add<ReportLabel>(name);
    result->setCaption(caption);
    result->setFont(font);
    result->alignRightAt(rightMm, topMm, 30.0, lineHeight(font.sizePt));
    return result;
}

// A field of the current row, cut to its box; format is a display format
// ("#,0.000") or empty for the field's own text.
template <typename Host>
ReportDBText *dataText(Host *host, const QString &name, const QString &field, double leftMm,
                       double topMm, double widthMm, const ReportFont &font,
                       TextAlignment alignment = TextAlignment::Left, const QString &format = {})
{
    auto *result = host->template add<ReportDBText>(name);
    result->setField(field);
    result->setGeometry(leftMm, topMm, widthMm, lineHeight(font.sizePt));
    result->setFont(font);
    result->setAlignment(alignment);
    result->setDisplayFormat(format);
    return result;
}

// A horizontal rule of widthMm starting at leftMm (0.75 pt).
template <typename Host>
ReportLine *rule(Host *host, const QString &name, double leftMm, double topMm, double widthMm)
{
    auto *result = host->template add<ReportLine>(name);
    result->setGeometry(leftMm, topMm, widthMm, 0.0);
    return result;
}

} // namespace korva::report
