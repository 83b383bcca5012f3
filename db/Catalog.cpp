/*
 * Keeps accounts, role grants, object privileges, routines and global temporary table definitions
 * in tables inside the database itself. Nearly all access goes through query() and exec(), which
 * run as the layer's own statements, so the authorizer in AccessControl does not judge them and
 * the methods make their own owner checks. Names are folded before they are stored or compared:
 * accounts, roles and privilege words to upper case, objects and temporary tables to lower case.
 * AccessControl::load reads the privileges back through privilegesOf, and createMissingTempTables
 * rebuilds in each session the tables that addTempTable recorded.
 */
#include "db/Catalog.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Routines.h"
#include "db/Statement.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <sodium.h>

namespace korva::db {

namespace {

// Run in this order by ensureTables, and harmless to run again: the tables are created only when
// absent, and the last statement adds a row only while dual is empty, so dual must exist before
// it. The primary keys are what the INSERT OR IGNORE and INSERT OR REPLACE statements further down
// rely on.
const char *const kCreateTables[] = {
    "CREATE TABLE IF NOT EXISTS korva_catalog_user"
    " (name TEXT PRIMARY KEY, password_hash TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS korva_catalog_role (name TEXT PRIMARY KEY, password_hash TEXT)",
    "CREATE TABLE IF NOT EXISTS korva_catalog_grant"
    " (role TEXT NOT NULL, grantee TEXT NOT NULL, PRIMARY KEY (role, grantee))",
    "CREATE TABLE IF NOT EXISTS korva_catalog_privilege (grantee TEXT NOT NULL,"
    " privilege TEXT NOT NULL, object TEXT NOT NULL, PRIMARY KEY (grantee, privilege, object))",
    "CREATE TABLE IF NOT EXISTS korva_catalog_routine"
    " (name TEXT PRIMARY KEY, kind TEXT NOT NULL, params TEXT, body TEXT)",
    "CREATE TABLE IF NOT EXISTS korva_catalog_temp_table"
    " (name TEXT PRIMARY KEY, create_sql TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS dual (dummy TEXT)",
    "INSERT INTO dual (dummy) SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM dual)",
};

// Runs SQLite text of the layer's own with :NAME parameters; rows are
// handed to onRow.
template <typename RowFn>
void query(SessionPrivate &session, const QString &sql, const Params &params, RowFn onRow)
{
    // Must stay in scope while the statement is prepared and stepped: AccessControl::check denies
    // any other statement that names a korva_catalog_ table, even an owner's. onRow runs inside
    // this scope too, so the callbacks just copy values out.
    const InternalStatements internal(session);
    Statement statement(session, sql);
    statement.bind({}, params);
    while (statement.step())
        onRow(statement);
}

// For statements without a result: the stepping in query() is what carries out the INSERT or
// DELETE.
void exec(SessionPrivate &session, const QString &sql, const Params &params)
{
    query(session, sql, params, [](Statement &) {});
}

// The hash of a random password that was thrown away, at the default cost.
const char *const kDecoyHash = "$argon2id$v=19$m=65536,t=2,p=1$yaOGnWrKJhcUYlN/cj+Cmw$"
                               "WBHuUlNHOlHWpgHPrdL6rI4RPyWtJhjsFlh7BfegwVY";

// An unknown name and a wrong password end in this same error, so the message does not tell them
// apart.
[[noreturn]] void logonDenied()
{
    throw DbError(ErrorLogon, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
}

} // namespace

Catalog::Catalog(SessionPrivate &session) : m_session(session)
{
    // sodium_init returns 1 when the library is already initialised, as for a second session in
    // the process; only a negative result is a failure.
    if (sodium_init() < 0)
        throw DbError(ErrorUsage, QStringLiteral("password hashing is not available"));
}

void Catalog::ensureTables()
{
    // execRaw is called directly here instead of through query(), so the internal scope has to be
    // opened by hand.
    const InternalStatements internal(m_session);
    for (const char *sql : kCreateTables)
        m_session.execRaw(sql);
}

// Tests for the last korva_catalog_ table in kCreateTables, so a creation that stopped before it
// does not count as a catalog. It does not vouch for korva_catalog_privilege, which privilegesOf
// looks up itself.
bool Catalog::hasTables() const
{
    bool found = false;
    query(m_session,
          QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table'"
                         " AND name = 'korva_catalog_temp_table'"),
          {}, [&](Statement &) { found = true; });
    return found;
}

// The result is a text that carries its own salt and cost limits. That is why verify needs no flag
// for m_fastHashing, and accounts hashed at either cost can live in one database.
QString Catalog::hash(const QString &password) const
{
    QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops =
        m_fastHashing ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem =
        m_fastHashing ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    const int rc = crypto_pwhash_str(out, bytes.constData(), size_t(bytes.size()), ops, mem);
    // Wipes the UTF-8 copy before rc is examined, so it is cleared on the failure path as well.
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    if (rc != 0)
        throw DbError(ErrorUsage, QStringLiteral("password hashing ran out of memory"));
    return QString::fromLatin1(out);
}

bool Catalog::verify(const QString &hash, const QString &password) const
{
    const QByteArray stored = hash.toLatin1();
    QByteArray bytes = password.toUtf8();
    const bool ok =
        crypto_pwhash_str_verify(stored.constData(), bytes.constData(), size_t(bytes.size())) == 0;
    sodium_memzero(bytes.data(), size_t(bytes.size()));
    return ok;
}

void Catalog::checkLogon(const QString &user, const QString &password)
{
    QString stored;
    if (hasTables()) {
        query(m_session,
              QStringLiteral("SELECT password_hash FROM korva_catalog_user WHERE name = :NAME"),
              {{QStringLiteral("NAME"), user.toUpper()}},
              [&](Statement &s) { stored = s.value(0).toString(); });
    }
    // Each logon attempt runs verify exactly once: here for a known name, or below against the
    // decoy when stored is empty because the name or the whole catalog is absent.
    if (!stored.isEmpty() && verify(stored, password))
        return;
    if (stored.isEmpty()) {
        // An unknown user costs the same hash work as a known one, so the
        // time of a refusal does not tell which names exist: the password is
        // checked against another account's hash (same cost), or a hash
        // nobody knows the password of, and refused whatever the outcome.
        QString decoy = QString::fromLatin1(kDecoyHash);
        // With at least one account the decoy becomes a real account's hash and so follows the
        // cost used in this database; with no rows kDecoyHash stays in place.
        if (hasTables())
            query(m_session, QStringLiteral("SELECT password_hash FROM korva_catalog_user LIMIT 1"),
                  {}, [&](Statement &s) { decoy = s.value(0).toString(); });
        verify(decoy, password);
    }
    logonDenied();
}

// Looks at the session's owner flag alone. DefinerRights raises definerDepth and leaves that flag
// as it is, so a routine body run for an ordinary user does not pass this check.
void Catalog::requireOwner() const
{
    if (!m_session.owner)
        throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
}

// The table name is pasted into the SQL text because a table cannot be a bound parameter. It must
// remain a constant chosen by createUser or createRole; the account name and the hash are bound.
void Catalog::storeAccount(const QString &table, const QString &name, const QString &password)
{
    requireOwner();
    bool exists = false;
    query(m_session, QStringLiteral("SELECT 1 FROM %1 WHERE name = :NAME").arg(table),
          {{QStringLiteral("NAME"), name.toUpper()}}, [&](Statement &) { exists = true; });
    if (exists)
        throw DbError(
            ErrorUsage,
            QStringLiteral("ORA-01920: user name '%1' conflicts with another user or role name")
                .arg(name.toUpper()));
    // An empty password is stored as NULL, which checkRole reads as a role without a password.
    exec(m_session,
         QStringLiteral("INSERT INTO %1 (name, password_hash) VALUES (:NAME, :HASH)").arg(table),
         {{QStringLiteral("NAME"), name.toUpper()},
          {QStringLiteral("HASH"), password.isEmpty() ? QVariant() : QVariant(hash(password))}});
}

void Catalog::createUser(const QString &name, const QString &password)
{
    // Needed before storeAccount, which would bind NULL for an empty password, while the user
    // table declares password_hash NOT NULL.
    if (password.isEmpty())
        throw DbError(ErrorUsage, QStringLiteral("ORA-00988: missing or invalid password(s)"));
    storeAccount(QStringLiteral("korva_catalog_user"), name, password);
}

void Catalog::createRole(const QString &name, const QString &password)
{
    storeAccount(QStringLiteral("korva_catalog_role"), name, password);
}

// Checks the whole list before the callers write anything, so one unknown name in it leaves the
// grants unchanged. PUBLIC has no row in either table and is accepted by name.
void Catalog::requireGrantees(const QStringList &grantees) const
{
    for (const QString &grantee : grantees) {
        const QString name = grantee.trimmed().toUpper();
        bool exists = name == QLatin1String("PUBLIC");
        if (!exists)
            query(m_session,
                  QStringLiteral("SELECT 1 FROM korva_catalog_user WHERE name = :NAME"
                                 " UNION ALL SELECT 1 FROM korva_catalog_role WHERE name = :NAME"),
                  {{QStringLiteral("NAME"), name}}, [&](Statement &) { exists = true; });
        if (!exists)
            throw DbError(ErrorNotFound,
                          QStringLiteral("ORA-01917: user or role '%1' does not exist").arg(name));
    }
}

void Catalog::grant(const QString &granted, const QStringList &grantees)
{
    requireOwner();
    requireGrantees(grantees);
    // simplified() also collapses inner blanks, so "create   session" is stored as "CREATE
    // SESSION" and revoke, which folds its text the same way, finds the row.
    const QString name = granted.simplified().toUpper();
    // A system privilege ("CREATE SESSION") is recorded as written; what a
    // user may do comes from roles and object privileges.
    const bool privilege = name.contains(QLatin1Char(' '));
    // A name with a space skips the role lookup, while a single word such as "connect" must exist
    // as the role CONNECT. Both kinds share the role column.
    bool exists = privilege;
    if (!privilege)
        query(m_session, QStringLiteral("SELECT 1 FROM korva_catalog_role WHERE name = :NAME"),
              {{QStringLiteral("NAME"), name}}, [&](Statement &) { exists = true; });
    if (!exists)
        throw DbError(ErrorRole, QStringLiteral("ORA-01919: role '%1' does not exist").arg(name));
    for (const QString &grantee : grantees)
        exec(m_session,
             QStringLiteral("INSERT OR IGNORE INTO korva_catalog_grant (role, grantee)"
                            " VALUES (:ROLE, :GRANTEE)"),
             {{QStringLiteral("ROLE"), name},
              {QStringLiteral("GRANTEE"), grantee.trimmed().toUpper()}});
}

// The role or privilege itself is not looked up: revoking something that was never granted deletes
// no row and raises no error.
void Catalog::revoke(const QString &granted, const QStringList &grantees)
{
    requireOwner();
    requireGrantees(grantees);
    const QString name = granted.simplified().toUpper();
    for (const QString &grantee : grantees)
        exec(m_session,
             QStringLiteral("DELETE FROM korva_catalog_grant WHERE role = :ROLE"
                            " AND grantee = :GRANTEE"),
             {{QStringLiteral("ROLE"), name},
              {QStringLiteral("GRANTEE"), grantee.trimmed().toUpper()}});
}

// Expects object in lower case, as grantObject passes it: the schema's names are lowered in the
// query, and addTempTable stores its names already lowered. Temporary tables need the second
// SELECT because main.sqlite_master does not list them.
bool Catalog::objectExists(const QString &object) const
{
    bool exists = false;
    query(m_session,
          QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN ('table', 'view')"
                         " AND lower(name) = :NAME"
                         " UNION ALL SELECT 1 FROM korva_catalog_temp_table WHERE name = :NAME"),
          {{QStringLiteral("NAME"), object}}, [&](Statement &) { exists = true; });
    return exists || (m_session.routines && m_session.routines->containsRoutineOrPackage(object));
}

void Catalog::grantObject(const QStringList &privileges, const QString &object,
                          const QStringList &grantees)
{
    requireOwner();
    requireGrantees(grantees);
    const QString name = object.toLower();
    if (!objectExists(name))
        throw DbError(ErrorNotFound, QStringLiteral("ORA-00942: table or view does not exist"));
    // Writes one row for each pair, so two grantees and three privileges give six inserts; a pair
    // already present is ignored. Privilege words are not checked here, and AccessControl::load
    // skips those it has no letter for.
    for (const QString &grantee : grantees) {
        for (const QString &privilege : privileges)
            exec(m_session,
                 QStringLiteral(
                     "INSERT OR IGNORE INTO korva_catalog_privilege"
                     " (grantee, privilege, object) VALUES (:GRANTEE, :PRIVILEGE, :OBJECT)"),
                 {{QStringLiteral("GRANTEE"), grantee.trimmed().toUpper()},
                  {QStringLiteral("PRIVILEGE"), privilege.toUpper()},
                  {QStringLiteral("OBJECT"), name}});
    }
}

// Unlike grantObject it does not ask whether the object exists, so privileges left behind by a
// dropped table can still be removed.
void Catalog::revokeObject(const QStringList &privileges, const QString &object,
                           const QStringList &grantees)
{
    requireOwner();
    requireGrantees(grantees);
    for (const QString &grantee : grantees) {
        for (const QString &privilege : privileges)
            exec(m_session,
                 QStringLiteral("DELETE FROM korva_catalog_privilege WHERE grantee = :GRANTEE"
                                " AND privilege = :PRIVILEGE AND object = :OBJECT"),
                 {{QStringLiteral("GRANTEE"), grantee.trimmed().toUpper()},
                  {QStringLiteral("PRIVILEGE"), privilege.toUpper()},
                  {QStringLiteral("OBJECT"), object.toLower()}});
    }
}

QList<ObjectPrivilege> Catalog::privilegesOf(const QString &user) const
{
    QList<ObjectPrivilege> list;
    // A catalog of an older version holds no object privileges at all.
    bool recorded = false;
    // Without this test the SELECT below could not be prepared where the table is absent; the user
    // then simply has no privileges.
    query(m_session,
          QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type = 'table'"
                         " AND name = 'korva_catalog_privilege'"),
          {}, [&](Statement &) { recorded = true; });
    if (!recorded)
        return list;
    // The inner SELECT follows roles one step: for a user ANA holding role R1, rows granted to
    // ANA, PUBLIC or R1 match. The same privilege may be listed twice, which is harmless because
    // AccessControl::load puts the list into a set.
    query(m_session,
          QStringLiteral(
              "SELECT privilege, object FROM korva_catalog_privilege"
              " WHERE grantee IN (:USER, 'PUBLIC') OR grantee IN"
              " (SELECT role FROM korva_catalog_grant WHERE grantee IN (:USER, 'PUBLIC'))"),
          {{QStringLiteral("USER"), user.toUpper()}}, [&](Statement &s) {
              list.append({s.value(0).toString(), s.value(1).toString()});
          });
    return list;
}

void Catalog::checkRole(const QString &role, const QString &password)
{
    const QString name = role.toUpper();
    // Kept apart from stored because a NULL hash is a valid result: a row with NULL means a role
    // without a password, no row means a role that is missing or not granted. For an owner it is
    // enough that the role exists.
    bool granted = false;
    QVariant stored;
    query(m_session,
          QStringLiteral("SELECT r.password_hash FROM korva_catalog_role r WHERE r.name = :ROLE"
                         " AND (:OWNER = 1 OR EXISTS (SELECT 1 FROM korva_catalog_grant g"
                         " WHERE g.role = r.name AND g.grantee = :GRANTEE))"),
          {{QStringLiteral("ROLE"), name},
           {QStringLiteral("OWNER"), m_session.owner ? 1 : 0},
           {QStringLiteral("GRANTEE"), m_session.user.toUpper()}},
          [&](Statement &s) {
              granted = true;
              stored = s.value(0);
          });
    if (!granted)
        throw DbError(
            ErrorRole,
            QStringLiteral("ORA-01924: role '%1' not granted or does not exist").arg(name));
    // A role without a password accepts only an empty one; supplying some password for it is
    // refused as well.
    const bool ok = stored.isNull() ? password.isEmpty() : verify(stored.toString(), password);
    if (!ok)
        throw DbError(
            ErrorRole,
            QStringLiteral("ORA-01979: missing or invalid password for role '%1'").arg(name));
}

// Replaces the routine of the same name. The body is kept as a JSON array, so its statements may
// contain commas, quotes or line breaks and still come back as separate entries; the parameters
// are joined with plain commas and must not contain any.
void Catalog::saveRoutine(const RoutineRecord &routine)
{
    exec(m_session,
         QStringLiteral("INSERT OR REPLACE INTO korva_catalog_routine (name, kind, params, body)"
                        " VALUES (:NAME, :KIND, :PARAMS, :BODY)"),
         {{QStringLiteral("NAME"), routine.name},
          {QStringLiteral("KIND"),
           routine.isFunction ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE")},
          {QStringLiteral("PARAMS"), routine.params.join(QLatin1Char(','))},
          {QStringLiteral("BODY"),
           QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(routine.body))
                                 .toJson(QJsonDocument::Compact))}});
}

QList<RoutineRecord> Catalog::routines() const
{
    QList<RoutineRecord> list;
    if (!hasTables())
        return list;
    query(m_session, QStringLiteral("SELECT name, kind, params, body FROM korva_catalog_routine"),
          {}, [&](Statement &s) {
              RoutineRecord r;
              r.name = s.value(0).toString();
              r.isFunction = s.value(1).toString() == QLatin1String("FUNCTION");
              const QString params = s.value(2).toString();
              // Splitting an empty string would give a list with one empty name, turning a routine
              // without parameters into one with a single nameless parameter.
              r.params = params.isEmpty() ? QStringList() : params.split(QLatin1Char(','));
              for (const QJsonValue &v :
                   QJsonDocument::fromJson(s.value(3).toString().toUtf8()).array())
                  r.body.append(v.toString());
              list.append(r);
          });
    return list;
}

void Catalog::addTempTable(const QString &name, const QString &createSql)
{
    requireOwner();
    // Every session creates the table from this text: a recorded shape is
    // never replaced, or a table created with another shape would lock
    // every later session out.
    bool recorded = false;
    query(m_session, QStringLiteral("SELECT 1 FROM korva_catalog_temp_table WHERE name = :NAME"),
          {{QStringLiteral("NAME"), name.toLower()}}, [&](Statement &) { recorded = true; });
    if (recorded)
        throw DbError(ErrorUsage,
                      QStringLiteral("ORA-00955: name is already used by an existing object"));
    // The table is created first: a text the engine refuses is never recorded.
    bool exists = false;
    // Also catches a temporary table that exists in this session without a record. A text with IF
    // NOT EXISTS would otherwise succeed without creating anything, and its shape would be
    // recorded although the existing table may differ.
    query(m_session,
          QStringLiteral("SELECT 1 FROM temp.sqlite_master WHERE type = 'table'"
                         " AND lower(name) = :NAME"),
          {{QStringLiteral("NAME"), name.toLower()}}, [&](Statement &) { exists = true; });
    if (exists)
        throw DbError(ErrorUsage,
                      QStringLiteral("ORA-00955: name is already used by an existing object"));
    {
        // Runs outside any internal scope opened here, unlike the catalog queries around it, so
        // the authorizer can still refuse a text that touches the catalog tables. The block ends
        // the statement before the record is written.
        Statement statement(m_session, createSql);
        while (statement.step()) {
        }
    }
    exec(m_session,
         QStringLiteral("INSERT INTO korva_catalog_temp_table (name, create_sql)"
                        " VALUES (:NAME, :SQL)"),
         {{QStringLiteral("NAME"), name.toLower()}, {QStringLiteral("SQL"), createSql}});
}

// Deletes the record only and drops no table. Sessions that call createMissingTempTables
// afterwards no longer get the table from it.
void Catalog::removeTempTable(const QString &name)
{
    if (name.isEmpty() || !hasTables())
        return;
    exec(m_session, QStringLiteral("DELETE FROM korva_catalog_temp_table WHERE name = :NAME"),
         {{QStringLiteral("NAME"), name.toLower()}});
}

bool Catalog::createMissingTempTables()
{
    // Stops createMissingTempTables from entering itself while its own statements run; the nested
    // call returns false at once. The flag is shared by all Catalog objects on the thread.
    static thread_local bool busy = false;
    if (busy || !hasTables())
        return false;
    busy = true;
    // The texts are collected first and run after the query has ended, because each of them
    // changes the temp schema that the query is reading.
    QStringList missing;
    try {
        query(m_session,
              QStringLiteral("SELECT create_sql FROM korva_catalog_temp_table t WHERE NOT EXISTS"
                             " (SELECT 1 FROM temp.sqlite_master m WHERE m.type = 'table'"
                             " AND lower(m.name) = t.name)"),
              {}, [&](Statement &s) { missing.append(s.value(0).toString()); });
        // Their text came from the owner's DDL.
        const InternalStatements internal(m_session);
        // These run under the internal scope because AccessControl::check denies an ordinary user
        // all DDL, temporary tables included.
        for (const QString &sql : missing) {
            Statement statement(m_session, sql);
            while (statement.step()) {
            }
        }
    } catch (...) {
        // Without this reset one failed statement would make all later calls on this thread return
        // false.
        busy = false;
        throw;
    }
    busy = false;
    return !missing.isEmpty();
}

} // namespace korva::db
