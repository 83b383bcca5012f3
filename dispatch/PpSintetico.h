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
    explicit PpSintetico(const layout::LayoutState &estado);

    report::ReportTemplate &layout() { return m_layout; }
    report::ReportSubReport *resumoAbate() const { return m_resumoAbate; }

private:
    void montaCabecalho();
    void montaDetalhesPedido(report::ReportBand *band);
    void montaQuebra(report::ReportGroup *breakBy);
    void montaDetalhe();
    void montaTotais(report::ReportBand *band, const report::ReportGroup *reset, double top,
                     double sizePt, bool rules);
    void montaSumario();

    // ppSinteticoBeforePrint and ppHeaderBand2BeforePrint.
    void ppSinteticoBeforePrint();
    void ppHeaderBand2BeforePrint();

    const layout::LayoutState &m_estado;
    report::ReportTemplate m_layout;
    layout::SummaryFilters m_resumo;
    layout::LogoOnce m_logotipo;
    report::ReportImage *m_imagem = nullptr;
    report::ReportSubReport *m_resumoAbate = nullptr;
};

} // namespace korva::dispatch
