#pragma once

#include "dispatch/DispatchFilters.h"

#include <QString>

namespace korva::dispatch {

// What the report form looks up when the focus leaves a code edit: the
// arguments of BuscaDescricao for the edit's code, and what the description
// label shows while the code is 0. Pure: no widget, no database work.
class DispatchDescriptions
{
public:
    // The code edits with a description label.
    enum class Campo
    {
        Regiao,   // nEdit6 -> Label10
        Romaneio, // nEdit1 -> Label1 (vehicle plate and load date)
        Pedido,   // nEdit2 -> Label2 (the order's sales region)
        Agente,   // nEdit5 -> Label8
        Cliente,  // nEdit4 -> Label6
        Produto,  // nEdit3 -> Label3
        Op,       // nEdit7 -> Label12
    };

    // Arguments of BuscaDescricao (program texts; the key value is bound).
    struct Busca
    {
        QString tabela;
        QString resultado;
        QString chave;
        QString condicao; // empty: no extra condition
    };

    // The lookup of campo's code. The region edit follows the mode; the load
    // list adds the region of nEdit6 when it is greater than 0 in region
    // mode (a team code is not a region, so team mode leaves it out).
    static Busca busca(Campo campo, const DispatchFilters &filtros);

    // The label's text while the code is 0: "<Todas>" for the region/team
    // edit, empty for the others.
    static QString textoZero(Campo campo);
};

} // namespace korva::dispatch
