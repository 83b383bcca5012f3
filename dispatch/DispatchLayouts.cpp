#include "dispatch/DispatchLayouts.h"

#include "app/DbHelpers.h"
#include "dispatch/LayoutKit.h"
#include "dispatch/PpAnalitico.h"
#include "dispatch/PpSintetico.h"
#include "report/ReportBand.h"
#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportMemo.h"
#include "report/ReportRegion.h"
#include "report/ReportSubReport.h"
#include "report/ReportTemplate.h"

namespace korva::dispatch {

struct DispatchLayoutState : layout::LayoutState
{};

namespace {

template <typename T> T *find(report::ReportTemplate &layout, const char *name)
{
    return layout.element<T>(QString::fromUtf8(name));
}

void setCaption(report::ReportTemplate &layout, const char *name, const QString &caption)
{
    if (auto *label = find<report::ReportLabel>(layout, name))
        label->setCaption(caption);
}

void setField(report::ReportTemplate &layout, const char *name, const QString &field)
{
    if (auto *text = find<report::ReportDBText>(layout, name))
        text->setField(field);
}

void setVisible(report::ReportTemplate &layout, const char *name, bool visible)
{
    if (auto *element = layout.findElement(QString::fromUtf8(name)))
        element->setVisible(visible);
}

} // namespace

DispatchLayouts::DispatchLayouts(DispatchLayoutContext contexto)
    : m_estado(std::make_unique<DispatchLayoutState>())
{
    m_estado->contexto = std::move(contexto);
    m_analitico = std::make_unique<PpAnalitico>(*m_estado);
    m_sintetico = std::make_unique<PpSintetico>(*m_estado);
}

DispatchLayouts::~DispatchLayouts() = default;

report::ReportTemplate &DispatchLayouts::ppAnalitico()
{
    return m_analitico->layout();
}

report::ReportTemplate &DispatchLayouts::ppSintetico()
{
    return m_sintetico->layout();
}

report::ReportTemplate &DispatchLayouts::layout(DispatchFilters::ReportType type)
{
    return type == DispatchFilters::ReportType::Synthetic ? ppSintetico() : ppAnalitico();
}

report::ReportTemplate &DispatchLayouts::prepara(const DispatchFilters &filtros,
                                                 const DispatchHeader &cabecalho,
                                                 const DispatchLayoutAdjustments &ajustes,
                                                 report::DataCursor &expedicao,
                                                 report::DataCursor *resumoAbate)
{
    m_estado->filtros = filtros;
    m_estado->cabecalho = cabecalho;
    m_estado->expedicao = &expedicao;
    m_analitico->resumoAbate()->setCursor(resumoAbate);
    m_sintetico->resumoAbate()->setCursor(resumoAbate);
    report::ReportTemplate &chosen = layout(filtros.type);
    aplicaAjustes(chosen, ajustes);
    return chosen;
}

DispatchLayoutContext DispatchLayouts::contextoDaSessao()
{
    DispatchLayoutContext contexto;
    contexto.usuarioBanco = [] { return app::ObtemUsuarioBanco(); };
    contexto.logotipo = [] { return app::ObtemLogotipoEmpresa(); };
    return contexto;
}

void DispatchLayouts::aplicaAjustes(report::ReportTemplate &layout,
                                    const DispatchLayoutAdjustments &ajustes)
{
    // Expiry or traceability column, production-date caption (both layouts).
    setCaption(layout, "ppLabel95", ajustes.validadeCaption);
    setCaption(layout, "ppLabel96", ajustes.validadeCaption);
    setField(layout, "ppDBText19", ajustes.validadeField);
    setField(layout, "ppDBText20", ajustes.validadeField);
    setCaption(layout, "ppLabel16", ajustes.producaoCaption);
    setCaption(layout, "ppLabel117", ajustes.producaoCaption);

    // Order-details region of the synthetic page header.
    if (auto *region = find<report::ReportRegion>(layout, "ppRegion1")) {
        region->setTop(ajustes.detalhesPedidoTopMm);
        region->setVisible(ajustes.detalhesPedidoVisivel);
        layout.pageHeader()->setHeight(ajustes.cabecalhoAlturaMm);
        // The fields in the order the run lists them: client code and name,
        // agent code and name, driver code and name, plate, container.
        static const char *const names[] = {"ppDBText31", "ppDBText32", "ppDBText34", "ppDBText33",
                                            "ppDBText35", "ppDBText36", "ppDBText37", "ppDBText38"};
        for (int i = 0; i < 8; ++i)
            setField(layout, names[i], ajustes.detalhesPedidoCampos.value(i));
        setVisible(layout, "ppLabel141", ajustes.observacaoPedidoVisivel);
        setVisible(layout, "ppDBMemo2", ajustes.observacaoPedidoVisivel);
    }

    // Load-list remarks region of the synthetic summary.
    if (auto *region = find<report::ReportRegion>(layout, "ppRegion2")) {
        region->setVisible(ajustes.observacoesRomaneioVisivel);
        if (auto *memo = find<report::ReportMemo>(layout, "ppMemoObservacaoResumo"))
            memo->setText(ajustes.observacoesRomaneioVisivel ? ajustes.observacoesRomaneio
                                                             : QString());
    }
}

} // namespace korva::dispatch
