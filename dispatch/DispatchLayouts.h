#pragma once

#include "dispatch/DispatchComposition.h"
#include "dispatch/DispatchFilters.h"

#include <QImage>
#include <QString>

#include <functional>
#include <memory>

namespace korva::report {
class DataCursor;
class ReportTemplate;
} // namespace korva::report

namespace korva::dispatch {

class PpAnalitico;
class PpSintetico;
struct DispatchLayoutState;

// Texts of the filter panel that the page header's filter summary prints
// besides the values of DispatchFilters: the chosen company as the company
// box lists it and the name labels beside the code fields, as shown.
struct DispatchHeader
{
    QString company;             // RAZAO_SOCIAL of the current row of Q_Empresa
    QString regionName;          // Label10: region or team name
    QString loadListName;        // Label1: plate and date of the load list
    QString orderName;           // Label2: the order's sales region
    QString agentName;           // Label8
    QString customerName;        // Label6
    QString productName;         // Label3
    QString productionOrderName; // Label12: production order description
};

// What the layouts ask of their surroundings while they print.
struct DispatchLayoutContext
{
    // The database user (ObtemUsuarioBanco); asked once per report, when it
    // starts. An exception it throws ends the generation.
    std::function<QString()> databaseUser;
    // The company logo (ObtemLogotipoEmpresa); asked at most once per layout
    // for the lifetime of the DispatchLayouts object. A null image or an
    // exception leaves the logo box empty, without error, and is not retried.
    std::function<QImage()> companyLogo;
};

// The two layouts of the dispatch report, ppAnalitico and ppSintetico, as
// report templates (A4 portrait, 6.35 mm margins), with their before-print
// handlers and the slaughter summary sub-report. One object belongs to one
// report form (or one program run) and lives as long as it: the templates,
// the changes a run makes to them and the logo loaded once live with it.
// Needs Qt Gui only.
//
// A run:
//   DispatchLayouts &layouts = ...;          // the form's
//   ReportTemplate &layout =
//       layouts.prepare(filters, header, adjustments, dispatchCursor, &summaryCursor);
//   report::Report report(layout, dispatchCursor);   // or a ReportGenerator
// The cursors (Q_Expedicao and Q_ResumoAbate) are the caller's; they and this
// object must outlive the generation, and prepare() must not be called while
// a generation of the same layout runs.
class DispatchLayouts
{
public:
    explicit DispatchLayouts(DispatchLayoutContext context);
    ~DispatchLayouts();
    DispatchLayouts(const DispatchLayouts &) = delete;
    DispatchLayouts &operator=(const DispatchLayouts &) = delete;

    report::ReportTemplate &ppAnalitico();
    report::ReportTemplate &ppSintetico();
    // ppAnalitico for ReportType::Analytic, ppSintetico for ReportType::Synthetic.
    report::ReportTemplate &layout(DispatchFilters::ReportType type);

    // Prepares the layout of filters.type for one run and returns it: applies
    // the run's adaptations (applyAdjustments), keeps copies of the filter state
    // and header texts for the before-print handlers (page header summary,
    // "Região:"/"Equipe:", title from filters.title, the synthetic break
    // caption from quebra, the order remarks rule from observacao) and binds
    // the slaughter summary to slaughterSummary. dispatchRows is the cursor the
    // report will be generated over (the order header's remarks rule reads
    // its current row); neither cursor is owned; a null slaughterSummary prints no
    // slaughter summary. Throws nothing.
    report::ReportTemplate &prepare(const DispatchFilters &filters, const DispatchHeader &header,
                                    const DispatchLayoutAdjustments &adjustments,
                                    report::DataCursor &dispatchRows,
                                    report::DataCursor *slaughterSummary);

    // Applies a run's adaptations to either layout (the elements a layout
    // lacks are skipped): expiry/traceability column caption and field,
    // production-date caption, and on the synthetic one the order-details
    // region (position, visibility, data fields, remark), the header height
    // and the load-list remarks region with its text.
    static void applyAdjustments(report::ReportTemplate &layout,
                                 const DispatchLayoutAdjustments &adjustments);

    // The context of a run in the module's database session: the user from
    // ObtemUsuarioBanco and the logo of the session's current company from
    // ObtemLogotipoEmpresa.
    static DispatchLayoutContext sessionContext();

private:
    std::unique_ptr<DispatchLayoutState> m_state;
    std::unique_ptr<PpAnalitico> m_analytic;
    std::unique_ptr<PpSintetico> m_synthetic;
};

} // namespace korva::dispatch
