#pragma once

#include <QString>

// The region analytic and region synthetic dispatch statements written by
// hand for PostgreSQL with its built-in functions only, returning the same
// rows in the same order as the layer returns for the Oracle texts (with
// their closing texts) on a server database. Parameters: $1 the company, $2
// the session user (its regions by the report's region rule), $3 the
// synthetic break (the analytic statement takes $1 and $2 only). filter, when
// given, is one more condition of the server's SQL on the statements' aliases
// (PED, CLI, IPL, LE, LIN, ITPCP ...), values written in it: the form's
// filters (the synthetic statement lacks the order filter's columns).
namespace korva::bench {

QString handWrittenServerAnalytic(const QString &filter = {});
QString handWrittenServerSynthetic(const QString &filter = {});

} // namespace korva::bench
