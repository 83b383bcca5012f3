#pragma once

#include <QString>
#include <QStringList>

namespace korva::db::oracle {

// Pieces of PostgreSQL text as the rewriter writes them for a server session.

// The schema the helper functions of the server dialect live in.
inline constexpr char kServerHelperSchema[] = "korva_ora";

// The server's name of a schema object: "KORVA_VEN.PEDIDO" ->
// "korva_ven.pedido"; quoted parts keep their case and quotes.
QString serverObjectName(const QString &qualifiedName);
// The server's function of a routine: a standalone "OWNER.NAME" is
// "owner.name", a package's "OWNER.PACKAGE.NAME" is "owner_package.name".
QString serverRoutineName(const QString &qualifiedName);
// The server's function for an Oracle function (upper case): the helper
// "korva_ora.name" where Oracle's meaning differs from the server's own
// function of that name, else the name as it is.
QString serverFunctionName(const QString &oracleFunction);

// True for DECODE, NVL, NVL2, GREATEST and LEAST, which the server writes
// as expressions (serverConditional).
bool isServerConditional(const QString &oracleFunction);
// The function over its arguments (server text each) with Oracle's
// meaning: DECODE matches NULL with NULL; GREATEST and LEAST are NULL when
// an argument is (the server's own skip NULLs). Throws DbError (ORA-00909)
// for a wrong number of arguments.
QString serverConditional(const QString &oracleFunction, const QStringList &arguments);

} // namespace korva::db::oracle
