#pragma once

#include <QString>
#include <QStringList>

namespace korva::hostdb {

// Splits a SQL script into its statements: a statement ends with a ';' at the
// end of a line, outside quotes ('...') and PostgreSQL's dollar quotes
// ($$...$$, $tag$...$tag$), so routine bodies keep their own ';'. Lines
// starting with "--" outside quotes are comments and dropped. The
// terminating ';' is not part of the statement. Blank statements are skipped.
QStringList splitSqlScript(const QString &script);

// The text of a script compiled into the library (":/hostdb/sql/<name>",
// name such as "schema.sql" or "pg/schema.sql"); throws std::runtime_error
// when there is no such script.
QString embeddedScript(const QString &name);

} // namespace korva::hostdb
