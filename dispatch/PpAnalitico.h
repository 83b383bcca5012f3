#pragma once

#include "dispatch/LayoutKit.h"
#include "dispatch/SummaryFilters.h"
#include "report/ReportTemplate.h"

namespace korva::report {
class ReportImage;
class ReportMemo;
class ReportSubReport;
} // namespace korva::report

namespace korva::dispatch {

// ppAnalitico, the analytic layout: one line per dispatched box, grouped by
// order (ppGroup1), product line (ppGroup2), product (ppGroup7, prints
// nothing) and production date (ppGroup5), with subtotals, the grand total
// and the slaughter summary (ppSubReport1). Reads the state of the run from
// the LayoutState it is given (not owned, must outlive it).
class PpAnalitico
{
public:
    explicit PpAnalitico(const layout::LayoutState &state);

    report::ReportTemplate &layout() { return m_layout; }
    report::ReportSubReport *slaughterSummary() const { return m_slaughterSummary; }

private:
    void buildHeader();
    void buildOrder(report::ReportGroup *order);
    void buildLine(report::ReportGroup *line);
    void buildDetail();
    void buildTotals(report::ReportBand *band, const report::ReportGroup *reset,
                     const QString &caption, double top, bool bold);
    void buildSummary();

    // ppAnaliticoBeforePrint, ppHeaderBand1BeforePrint, ppGroupHeaderBand1BeforePrint.
    void ppAnaliticoBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint();

    const layout::LayoutState &m_state;
    report::ReportTemplate m_layout;
    layout::SummaryFilters m_summary;
    layout::LogoOnce m_logo;
    report::ReportImage *m_image = nullptr;
    report::ReportLabel *m_remarksCaption = nullptr;
    report::ReportMemo *m_remarks = nullptr;
    report::ReportSubReport *m_slaughterSummary = nullptr;
};

} // namespace korva::dispatch
