/*
 * Owns the analytic and the synthetic report layout and readies one of them for a run. Both are
 * built on one shared state, which prepare fills with the run's filters, header and rows before it
 * adjusts the chosen layout. The layouts are reused from run to run, so whatever one run sets the
 * next must set again. Elements are reached by name, and a name the layout lacks is passed over.
 */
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

// Adds nothing to LayoutState; it gives the shared state a type of its own in this namespace.
struct DispatchLayoutState : layout::LayoutState
{};

namespace {

template <typename T> T *find(report::ReportTemplate &layout, const char *name)
{
    // Callers test the result for null, which lets applyAdjustments treat both layouts alike.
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

DispatchLayouts::DispatchLayouts(DispatchLayoutContext context)
    : m_state(std::make_unique<DispatchLayoutState>())
{
    // The context goes into the state before the layouts are built on it, so it is already there
    // for their constructors.
    m_state->context = std::move(context);
    m_analytic = std::make_unique<PpAnalitico>(*m_state);
    m_synthetic = std::make_unique<PpSintetico>(*m_state);
}

// Defaulted here, where DispatchLayoutState is complete, as deleting it through a unique_ptr
// requires.
DispatchLayouts::~DispatchLayouts() = default;

report::ReportTemplate &DispatchLayouts::ppAnalitico()
{
    return m_analytic->layout();
}

report::ReportTemplate &DispatchLayouts::ppSintetico()
{
    return m_synthetic->layout();
}

report::ReportTemplate &DispatchLayouts::layout(DispatchFilters::ReportType type)
{
    return type == DispatchFilters::ReportType::Synthetic ? ppSintetico() : ppAnalitico();
}

report::ReportTemplate &DispatchLayouts::prepare(const DispatchFilters &filters,
                                                 const DispatchHeader &header,
                                                 const DispatchLayoutAdjustments &adjustments,
                                                 report::DataCursor &dispatchRows,
                                                 report::DataCursor *slaughterSummary)
{
    m_state->filters = filters;
    m_state->header = header;
    // Only the address is kept, so the caller's cursor must live as long as the layout is in use.
    m_state->dispatchRows = &dispatchRows;
    // Both layouts get the cursor, not just the chosen one, so neither holds on to that of an
    // earlier run. A null slaughterSummary is passed on and clears it.
    m_analytic->slaughterSummary()->setCursor(slaughterSummary);
    m_synthetic->slaughterSummary()->setCursor(slaughterSummary);
    report::ReportTemplate &chosen = layout(filters.type);
    // Only the chosen layout is adjusted; the other keeps what its own last run gave it until it
    // is chosen again.
    applyAdjustments(chosen, adjustments);
    return chosen;
}

DispatchLayoutContext DispatchLayouts::sessionContext()
{
    DispatchLayoutContext context;
    // The lambdas ask for user and logo when they are called, not when the context is made.
    context.databaseUser = [] { return app::ObtemUsuarioBanco(); };
    context.companyLogo = [] { return app::ObtemLogotipoEmpresa(); };
    return context;
}

void DispatchLayouts::applyAdjustments(report::ReportTemplate &layout,
                                       const DispatchLayoutAdjustments &adjustments)
{
    // Expiry or traceability column, production-date caption (both layouts).
    setCaption(layout, "ppLabel95", adjustments.expiryCaption);
    // The same caption and field go to two elements each, and so does the production-date caption
    // below.
    setCaption(layout, "ppLabel96", adjustments.expiryCaption);
    setField(layout, "ppDBText19", adjustments.expiryField);
    setField(layout, "ppDBText20", adjustments.expiryField);
    setCaption(layout, "ppLabel16", adjustments.productionDateCaption);
    setCaption(layout, "ppLabel117", adjustments.productionDateCaption);

    // Order-details region of the synthetic page header.
    if (auto *region = find<report::ReportRegion>(layout, "ppRegion1")) {
        // Position, visibility and header height are written even when the region is hidden;
        // otherwise a run without order details would keep the header height of the run before.
        region->setTop(adjustments.orderDetailsTopMm);
        region->setVisible(adjustments.orderDetailsVisible);
        layout.pageHeader()->setHeight(adjustments.headerHeightMm);
        // The fields in the order the run lists them: client code and name,
        // agent code and name, driver code and name, plate, container.
        static const char *const names[] = {"ppDBText31", "ppDBText32", "ppDBText34", "ppDBText33",
                                            "ppDBText35", "ppDBText36", "ppDBText37", "ppDBText38"};
        // The array's order decides, not the numbers in the names: index 2 fills ppDBText34 and
        // index 3 ppDBText33. value(i) gives an empty text past the end of the list, so with five
        // fields the last three elements lose their field and do not keep an old one.
        for (int i = 0; i < 8; ++i)
            setField(layout, names[i], adjustments.orderDetailsFields.value(i));
        // The remark's label and memo share one flag, so they show or hide together.
        setVisible(layout, "ppLabel141", adjustments.orderRemarkVisible);
        setVisible(layout, "ppDBMemo2", adjustments.orderRemarkVisible);
    }

    // Load-list remarks region of the synthetic summary.
    if (auto *region = find<report::ReportRegion>(layout, "ppRegion2")) {
        // With the region hidden the memo is emptied too, so remarks of an earlier load list do
        // not stay in the layout.
        region->setVisible(adjustments.loadListRemarksVisible);
        if (auto *memo = find<report::ReportMemo>(layout, "ppMemoObservacaoResumo"))
            memo->setText(adjustments.loadListRemarksVisible ? adjustments.loadListRemarks
                                                             : QString());
    }
}

} // namespace korva::dispatch
