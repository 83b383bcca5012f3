#pragma once

#include "dispatch/LayoutKit.h"
#include "dispatch/SummaryFilters.h"
#include "report/ReportTemplate.h"

namespace korva::report {
class ReportImage;
class ReportSubReport;
} // namespace korva::report

namespace korva::dispatch {

// ppSintetico, the synthetic layout: one line per product, production date,
// expiry, load list and order, grouped by the break value QUEBRA_REL
// (ppGroup4: product line or order) and by product (ppGroup3), with totals,
// the order-details region of the page header (ppRegion1), the load-list
// remarks region (ppRegion2) and the slaughter summary (ppSubReport2) in the
// summary band. Reads the state of the run from the LayoutState it is given (not
// owned, must outlive it).
class PpSintetico
{
public:
    explicit PpSintetico(const layout::LayoutState &state);

    report::ReportTemplate &layout() { return m_layout; }
    report::ReportSubReport *slaughterSummary() const { return m_slaughterSummary; }

private:
    void buildHeader();
    void buildOrderDetails(report::ReportBand *band);
    void buildBreak(report::ReportGroup *breakBy);
    void buildDetail();
    void buildTotals(report::ReportBand *band, const report::ReportGroup *reset, double top,
                     double sizePt, bool rules);
    void buildSummary();

    // ppSinteticoBeforePrint and ppHeaderBand2BeforePrint.
    void ppSinteticoBeforePrint();
    void ppHeaderBand2BeforePrint();

    const layout::LayoutState &m_state;
    report::ReportTemplate m_layout;
    layout::SummaryFilters m_summary;
    layout::LogoOnce m_logo;
    report::ReportImage *m_image = nullptr;
    report::ReportSubReport *m_slaughterSummary = nullptr;
};

} // namespace korva::dispatch
