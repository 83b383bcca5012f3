#pragma once

#include "dispatch/DispatchComposer.h"
#include "dispatch/DispatchFilters.h"

#include <QStringList>

namespace korva::dispatch {

// The slaughter summary of the dispatch report (Q_ResumoAbate): the slaughter
// lots behind the dispatched boxes, read from the view
// korva_ven.v_lote_abate_romaneio with the run's filters. Columns
// data_producao, data_abate, numero_lote, origem, and menor_data_validade /
// maior_data_validade: the smallest and largest expiry date of the whole
// result, repeated on every row. Pure composition; MontaResumoAbate of the
// run applies it to the query and opens it.
class ResumoAbate
{
public:
    struct Composition
    {
        QStringList lines;
        DispatchComposer::Binds binds;
    };

    // The base text (Q_ResumoAbateBase); its last line is "WHERE 1 = 1".
    static QStringList baseText();
    // The grouping and ordering lines appended after the filters.
    static QStringList closingLines();

    // The line that keeps the summary to the run's company (bound as EMPRESA,
    // the company of the report's own statement).
    static QString companyLine();

    // Base text, the company line, the filter lines over the view (same
    // parameters and values as the report's statement), grouping and
    // ordering. The statement has no visibility rule of its own; the view
    // limits what the session user may read. Throws InvalidDispatchFilter
    // for a bad line code.
    static Composition compose(const DispatchFilters &filters);
};

} // namespace korva::dispatch
