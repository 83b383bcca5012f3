#pragma once

#include "MemoryCursor.h"
#include "report/ReportTemplate.h"

#include <memory>

namespace korva::report {
class ReportDocument;
class ReportMemo;
class ReportSubReport;
} // namespace korva::report

namespace korva::report::test {

// A small dispatch-like layout: page header with a title, page footer with
// "Página N de M" right-aligned at the right margin, groups by order (PEDIDO)
// and by product line (LINHA) with weight sums, a detail line per box, a
// grand total and a sub-report listing lots (NUMERO_LOTE, ORIGEM).
struct FixtureReport
{
    FixtureReport();

    void addBox(int order, const QString &line, const QString &product, double weight,
                const QString &boxRemark = {});
    void addLot(int lot, const QString &origin);
    // Generates every page.
    std::unique_ptr<ReportDocument> generate();

    MemoryCursor boxes{{"PEDIDO", "LINHA", "PRODUTO", "PESO", "OBS"}};
    MemoryCursor lots{{"NUMERO_LOTE", "ORIGEM"}};
    ReportTemplate report;
    ReportMemo *remark = nullptr; // detail memo on OBS, in a dynamic detail band
    ReportSubReport *lotList = nullptr;
};

} // namespace korva::report::test
