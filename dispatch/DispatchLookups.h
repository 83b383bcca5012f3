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
    enum class Pesquisa
    {
        Regiao,   // B_Regiao -> nEdit6 (sales region or sales team)
        Romaneio, // B_Romaneio -> nEdit1 (load list)
        Pedido,   // B_Pedido -> nEdit2 (order)
        Agente,   // B_Agente -> nEdit5 (sales agent)
        Cliente,  // B_Cliente -> nEdit4 (customer)
        Produto,  // B_Produto -> nEdit3 (product)
        Op,       // b_Op -> nEdit7 (production planning table)
    };

    static QList<Pesquisa> todas();
    // The button's object name, e.g. "B_Romaneio".
    static QString botao(Pesquisa pesquisa);

    // The statement, one SQL line per entry. Uses filtros.company (the
    // company of the searches), the mode, nEdit6/nEdit1/nEdit2/nEdit5 as the
    // search needs them and, for the region search, visibleRegions.
    static QStringList lines(Pesquisa pesquisa, const DispatchFilters &filtros);
    // The same lines joined by line feeds, as handed to the lookup window.
    static QString sql(Pesquisa pesquisa, const DispatchFilters &filtros);

    // 1-based column of the lookup list searched by default.
    static int colunaPadrao(Pesquisa pesquisa);
    // 1-based operator of the lookup window preselected: 1 "Iniciado",
    // 2 "Finalizado", 3 "Contendo".
    static int operadorPadrao(Pesquisa pesquisa);

    // A code as written into a statement: the whole decimal number (rounded;
    // any magnitude, never in exponent form).
    static QString numero(double valor);
};

} // namespace korva::dispatch
