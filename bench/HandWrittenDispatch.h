#pragma once

#include <QString>

// The region analytic and region synthetic dispatch statements written by
// hand for SQLite with its built-in functions only, returning the same rows
// in the same order as the layer returns for the Oracle texts (with their
// closing texts, no filter). Parameters: :EMPRESA (company), :USUARIO (the
// session user, who must see every region), :QUEBRA (synthetic break).
namespace korva::bench {

QString handWrittenAnalytic();
QString handWrittenSynthetic();

} // namespace korva::bench
