#pragma once

#include "dispatch/DispatchFilters.h"

#include <QString>
#include <QStringList>

namespace korva::dispatch {

// The statements of the report form's search buttons, composed from the
// filter panel's state alone (no widget, no database work), so a test or a
// program without windows sees exactly what the lookup window will run.
//
// Only numbers reach the text: the codes of the numeric edits and the
// company, each written as a whole decimal number. The text filters (line
// codes, box number, manufacturing unit) never take part in a search.
// Optional filters are written C = DECODE(v,0,C,v), so 0 matches every row.
class DispatchLookups
{
public:
    // The search buttons, with the code edit each one fills.
    enum class Search
    {
        Region,          // B_Regiao -> nEdit6 (sales region or sales team)
        LoadList,        // B_Romaneio -> nEdit1 (load list)
        Order,           // B_Pedido -> nEdit2 (order)
        Agent,           // B_Agente -> nEdit5 (sales agent)
        Customer,        // B_Cliente -> nEdit4 (customer)
        Product,         // B_Produto -> nEdit3 (product)
        ProductionOrder, // b_Op -> nEdit7 (production planning table)
    };

    static QList<Search> all();
    // The button's object name, e.g. "B_Romaneio".
    static QString button(Search search);

    // The statement, one SQL line per entry. Uses filters.company (the
    // company of the searches), the mode, nEdit6/nEdit1/nEdit2/nEdit5 as the
    // search needs them and, for the region search, visibleRegions.
    static QStringList lines(Search search, const DispatchFilters &filters);
    // The same lines joined by line feeds, as handed to the lookup window.
    static QString sql(Search search, const DispatchFilters &filters);

    // 1-based column of the lookup list searched by default.
    static int defaultColumn(Search search);
    // 1-based operator of the lookup window preselected: 1 "Iniciado",
    // 2 "Finalizado", 3 "Contendo".
    static int defaultOperator(Search search);

    // A code as written into a statement: the whole decimal number (rounded;
    // any magnitude, never in exponent form).
    static QString number(double value);
};

} // namespace korva::dispatch
