#pragma once

#include <QString>

namespace korva::hostdb {

// The text of a script compiled into the library (":/hostdb/sql/<name>",
// name such as "schema.sql" or "pg/schema.sql"); throws std::runtime_error
// when there is no such script.
QString embeddedScript(const QString &name);

} // namespace korva::hostdb
