#pragma once

#include "dispatch/DispatchLayouts.h"
#include "recall/RecallFilters.h"

#include <QString>
#include <memory>

namespace korva::report {
class DataCursor;
class ReportLabel;
class ReportSubReport;
class ReportTemplate;
} // namespace korva::report

namespace korva::recall {

// The two layouts of the trace, as report templates (A4 portrait, 6.35 mm
// margins) in the dispatch report's style:
//   ppRastreioClientes (forward): the boxes reached, grouped by client and
//     order (invoice, load list, date, plate, seal, container), with totals
//     per client and overall;
//   ppRastreioLotes (backward): the lots the boxes came from, then the
//     carcasses in a sub-report.
// The page header prints the company and what the trace started from. One
// object belongs to one form or program run and lives as long as it; the
// cursors are the caller's and must outlive the generation. Qt Gui only.
class RecallLayouts
{
public:
    explicit RecallLayouts(dispatch::DispatchLayoutContext context);
    ~RecallLayouts();
    RecallLayouts(const RecallLayouts &) = delete;
    RecallLayouts &operator=(const RecallLayouts &) = delete;

    report::ReportTemplate &forward();
    report::ReportTemplate &backward();

    // Prepares the layout of the filters' direction for one run and returns
    // it, to be generated over the main statement's cursor. company: the
    // company as the company box lists it; carcasses: the Carcasses
    // statement's cursor (backward only; null prints none). Throws nothing.
    report::ReportTemplate &prepare(const RecallFilters &filters, const QString &company,
                                    report::DataCursor *carcasses);

    // What a trace started from, as the page header prints it, e.g.
    // "Lote de abate 12 de 05/03/2026; Caixa 0001".
    static QString startSummary(const RecallFilters &filters);

private:
    void buildForward();
    void buildBackward();
    void buildHeader(report::ReportTemplate &layout, const QString &title);
    void beforePrint(report::ReportTemplate &layout);

    dispatch::DispatchLayoutContext m_context;
    std::unique_ptr<report::ReportTemplate> m_forward;
    std::unique_ptr<report::ReportTemplate> m_backward;
    report::ReportSubReport *m_carcasses = nullptr;
    QString m_company;
    QString m_start;
};

} // namespace korva::recall
