#pragma once

#include "db/DbExport.h"

#include <QString>
#include <QStringList>

namespace korva::db {

// A name in double quotation marks, inner marks doubled: "A""B" for A"B.
KORVA_DB_EXPORT QString quoteName(const QString &name);

// Splits a SQL script into its statements: a statement ends with a ';' at the
// end of a line, outside quotes ('...', "...") and PostgreSQL's dollar quotes
// ($$...$$, $tag$...$tag$), so routine bodies keep their own ';'. Lines
// starting with "--" outside quotes are comments and dropped. The
// terminating ';' is not part of the statement. Blank statements are skipped.
KORVA_DB_EXPORT QStringList splitSqlScript(const QString &script);

} // namespace korva::db
