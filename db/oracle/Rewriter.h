#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace korva::db::oracle {

// The engine the rewritten text is for.
enum class Target
{
    Embedded, // SQLite: objects "schema__name", parameters ?N, the layer's own functions
    Server,   // PostgreSQL: objects "schema.name", parameters $N, the korva_ora helpers
};

// What the rewriter needs to know about the database it writes for.
struct Catalog
{
    Target target = Target::Embedded;
    // Server: true when the dotted name is a global temporary table, which
    // each session holds as a temporary table of its own.
    std::function<bool(const QString &qualifiedName)> isTemporaryTable;
    // True when the dotted name (any case, e.g. "KORVA.PKG_KORVA.GET_EMPRESA")
    // is a server-side routine; such a name is a call even without parentheses.
    std::function<bool(const QString &qualifiedName)> isRoutine;
    // True when the SQLite expression yields a date when selected from
    // sources (SQLite "FROM ..." text, empty when there is none). Unset: only
    // the evident dates (SYSDATE, TO_DATE(...), DATE '...') are known.
    std::function<bool(const QString &sources, const QString &expression)> isDate;

    // A function whose body is one expression over its parameters (no query,
    // no call of another routine), so that a call may be written in place.
    struct InlineBody
    {
        QString sql;               // SQLite expression; ?1, ?2 ... stand for bodyParams
        QStringList bodyParams;    // upper-case parameter name of ?1, ?2 ...
        QStringList routineParams; // the routine's parameters, in call order
    };
    // Nothing for a routine that is not such a function (or when unset).
    std::function<std::optional<InlineBody>(const QString &qualifiedName)> inlineBody;
};

enum class StatementKind
{
    Query, // returns rows
    Dml,   // INSERT, UPDATE, DELETE, MERGE
    Ddl,   // CREATE/DROP TABLE, VIEW, INDEX, SEQUENCE ...
    Commit,
    Rollback,
    Savepoint,    // objectName = savepoint name
    RollbackTo,   // ROLLBACK TO [SAVEPOINT] name: objectName = savepoint name
    SetRole,      // objectName = role, secret = password
    CreateUser,   // objectName = user, secret = password
    CreateRole,   // objectName = role, secret = password
    Grant,        // objectName = role, arguments = grantees
    Revoke,       // objectName = role, arguments = grantees
    GrantObject,  // privileges ON objectName (SQLite name) TO arguments (grantees)
    RevokeObject, // privileges ON objectName FROM arguments
    Call,         // procedure call: objectName = routine, arguments = SQLite argument expressions;
                  // sql = "SELECT routine(arguments)"
};

// One statement rewritten into SQLite's dialect.
struct RewrittenStatement
{
    StatementKind kind = StatementKind::Query;
    QString sql; // engine text; parameters written as ?1, ?2 ... ($1, $2 ... on the server)
    QStringList paramNames; // upper-case name of ?1, ?2 ... (each name once)
    QString objectName;     // see StatementKind
    QString secret;
    QStringList arguments;
    QStringList privileges; // GrantObject/RevokeObject: SELECT, INSERT, UPDATE, DELETE, EXECUTE
    bool temporaryTable = false; // CREATE GLOBAL TEMPORARY TABLE; sql is "CREATE TEMP TABLE ..."
    // Ddl: the kind of object objectName is, and whether the statement drops it.
    enum class Object
    {
        Other,
        Table,
        View,
        Index,
    };
    Object ddlObject = Object::Other;
    bool drops = false;
};

// Rewrites one Oracle statement, or an anonymous block "BEGIN s1; s2; END;"
// into its statements in order (each numbers its own parameters; "NULL;"
// gives none; CREATE OR REPLACE VIEW gives a DROP VIEW IF EXISTS first).
// Throws DbError (ORA- style text, code SyntaxErrorCode of SyntaxError.h)
// on a syntax error the tokenizer or rewriter detects, on a text without
// any statement, and (ORA-00911) on a ";" outside a block: a text holds
// one statement.
std::vector<RewrittenStatement> rewrite(const QString &oracleSql, const Catalog &catalog);

// The distinct parameter names of a statement (":NAME" outside literals and
// comments) in order of first use, upper-cased. Never throws: an unfinished
// literal or comment ends the scan.
QStringList parameterNames(const QString &oracleSql);

// The SQLite name of a schema object or routine: "KORVA_VEN.PEDIDO" ->
// "korva_ven__pedido"; unqualified names are lower-cased.
QString sqliteName(const QString &qualifiedName);

} // namespace korva::db::oracle
