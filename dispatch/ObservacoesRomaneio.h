#pragma once

#include <QString>

namespace korva::dispatch {

// The remarks of every order of one load list, in ascending order number:
// per order "(Pedido: N) " + its trimmed remark (empty when null) + CR LF.
// Runs on Data_Base; "" when the load list has no order. Throws DbError.
QString ObservacoesRomaneio(double loadList);

} // namespace korva::dispatch
