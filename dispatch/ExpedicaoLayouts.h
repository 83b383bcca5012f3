#pragma once

#include "dispatch/ExpedicaoComposicao.h"
#include "dispatch/ExpedicaoFiltros.h"

#include <memory>

namespace korva::db {
class Query;
}
namespace korva::report {
class Report;
}

namespace korva::dispatch {

// The printed layouts of the dispatch report, one set per report form: the
// analytic and the synthetic report, each ending with the slaughter summary.
class ExpedicaoLayouts
{
public:
    ExpedicaoLayouts();
    ~ExpedicaoLayouts();
    ExpedicaoLayouts(const ExpedicaoLayouts &) = delete;
    ExpedicaoLayouts &operator=(const ExpedicaoLayouts &) = delete;

    // The report of a run, ready for its device: the analytic or the
    // synthetic layout by filtros.tipo, adapted by ajustes, its header taken
    // from filtros. Its rows are those of expedicao, its slaughter summary
    // those of resumoAbate; both queries are open and must stay so (and
    // alive) while the report is used. The reference is valid until the next
    // call or the end of this object.
    report::Report &relatorio(const ExpedicaoFiltros &filtros,
                              const ExpedicaoLayoutAjustes &ajustes, db::Query &expedicao,
                              db::Query &resumoAbate);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace korva::dispatch
