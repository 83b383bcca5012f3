#pragma once

#include "report/ReportBandLayout.h"
#include "report/ReportFormat.h"

#include <QDateTime>

#include <vector>

namespace korva::report {

class ReportBand;
class ReportDocument;
class ReportElement;
class ReportElementList;
class ReportValueSource;

// Turns one occurrence of a band into primitives: evaluates texts, wraps
// memos, stretches dynamic bands and regions, shifts dependent elements and
// runs sub-reports. Text metrics come from the document's styles.
class ReportBandLayouter
{
public:
    // Texts print with locale's separators and date formats.
    ReportBandLayouter(ReportDocument &document, ReportValueSource &values,
                       const QDateTime &printTime, const ReportLocale &locale);

    // Lays out a band (its visibility is checked by the caller) into out, which
    // is cleared first.
    void layoutBand(const ReportBand &band, ReportBandLayout &out);

private:
    struct Placed
    {
        const ReportElement *element;
        double designBottom;
        double laidBottom;
    };

    double layoutElements(const ReportElementList &list, double dx, double dy,
                          ReportBandLayout &out);
    double layoutElement(const ReportElement &element, double x, double y, ReportBandLayout &out);
    void addText(const ReportElement &element, const QString &text, double x, double y,
                 bool pageDependent, ReportBandLayout &out);
    double addMemo(const ReportElement &element, double x, double y, ReportBandLayout &out);
    double addSubReport(const ReportElement &element, double x, double y, ReportBandLayout &out);
    void addImage(const ReportElement &element, double x, double y, ReportBandLayout &out);
    QString systemVariableText(const ReportElement &element, bool &pageDependent) const;

    ReportDocument &m_document;
    ReportValueSource &m_values;
    QDateTime m_printTime;
    ReportFormat m_format;
};

} // namespace korva::report
