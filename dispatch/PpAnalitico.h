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
    explicit PpAnalitico(const layout::LayoutState &estado);

    report::ReportTemplate &layout() { return m_layout; }
    report::ReportSubReport *resumoAbate() const { return m_resumoAbate; }

private:
    void montaCabecalho();
    void montaPedido(report::ReportGroup *order);
    void montaLinha(report::ReportGroup *linha);
    void montaDetalhe();
    void montaTotais(report::ReportBand *band, const report::ReportGroup *reset,
                     const QString &caption, double top, bool bold);
    void montaSumario();

    // ppAnaliticoBeforePrint, ppHeaderBand1BeforePrint, ppGroupHeaderBand1BeforePrint.
    void ppAnaliticoBeforePrint();
    void ppHeaderBand1BeforePrint();
    void ppGroupHeaderBand1BeforePrint();

    const layout::LayoutState &m_estado;
    report::ReportTemplate m_layout;
    layout::SummaryFilters m_resumo;
    layout::LogoOnce m_logotipo;
    report::ReportImage *m_imagem = nullptr;
    report::ReportLabel *m_observacaoLegenda = nullptr;
    report::ReportMemo *m_observacao = nullptr;
    report::ReportSubReport *m_resumoAbate = nullptr;
};

} // namespace korva::dispatch
