#pragma once

#include <QString>

// The region analytic and region synthetic dispatch statements written by
// hand for PostgreSQL with its built-in functions only, returning the same
// rows in the same order as the layer returns for the Oracle texts (with
// their closing texts, no filter) on a server database. Parameters: $1 the
// company, $2 the session user (who must see every region), $3 the synthetic
// break (the analytic statement takes $1 and $2 only).
namespace korva::bench {

QString handWrittenServerAnalytic();
QString handWrittenServerSynthetic();

} // namespace korva::bench
