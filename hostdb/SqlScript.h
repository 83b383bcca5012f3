#pragma once

#include <QString>
#include <QStringList>

namespace korva::hostdb {

// Splits a SQL script into its statements: a statement ends with a ';' at the
// end of a line (outside quotes); lines starting with "--" are comments and
// dropped. The terminating ';' is not part of the statement. Blank
// statements are skipped.
QStringList splitSqlScript(const QString &script);

// The text of a script compiled into the library (":/hostdb/sql/<name>");
// throws std::runtime_error when there is no such script.
QString embeddedScript(const QString &name);

} // namespace korva::hostdb
