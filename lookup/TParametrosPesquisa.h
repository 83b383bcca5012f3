#pragma once

#include "lookup/pgStyle.h"

#include <QString>
#include <QVariant>

namespace korva::lookup {

// The call parameters of the multi-select report lookup. The window puts
// them back to these defaults after every accepted pick, whenever it closes
// with anything but OK and when its Open fails, so a caller fills them
// completely before every call.
struct TParametrosPesquisa
{
    // The caller's select statement. Multi-select mode: first column "SEL"
    // (an integer 0 or 1, normally the constant 0), then the data columns,
    // then the active-flag column if used. Single mode: the data columns,
    // then the flag column if used. At most nine data columns.
    QString Sql;
    // Which data column's value is returned, counted from 1 (an integer).
    QVariant ResultField = 1;
    // 1-based entry of the searchable-field list preselected.
    QVariant DefaultField = 2;
    // 1-based entry of the operator list preselected (3: "Contendo").
    QVariant DefaultOperator = 3;
    // Name of the active-flag column (1 = active) in upper case; empty:
    // "ATIVO" when the statement's text contains those letters anywhere.
    QString nomeCampoAtivo;
    // Carried but not read: the search panel is always shown.
    pgStyle Style = pgStyle::pgWordSearch;
    // Multi-select mode.
    bool utilizaMultiplasSelecao = false;
};

} // namespace korva::lookup
