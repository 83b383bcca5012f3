/*
 * Carries out account, privilege and DDL statements, already rewritten from Oracle's dialect, on a
 * PostgreSQL server. runDdl() creates and drops objects, and runAccountStatement() turns users,
 * roles and grants into server roles and privileges, handing SET ROLE to enableRole() and object
 * grants to grantObject(). Two caches are shared by the methods: the routines found so far, and
 * the definitions of global temporary tables, read from korva_ora.temporary_table on first use.
 * Whatever changes the server's side has to update or reset them, as runDdl() and installDialect()
 * do.
 */
#include "db/ServerAccounts.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/PgEngine.h"
#include "db/Scram.h"
#include "db/Secret.h"
#include "db/Statement.h"
#include "db/oracle/ServerText.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

namespace korva::db {

namespace {

// A transaction of the engine's own for statements that must stand or fall
// together: rolled back unless commit() was reached.
class EngineTransaction
{
public:
    explicit EngineTransaction(Engine &engine) : m_engine(engine) { m_engine.begin(true); }
    ~EngineTransaction()
    {
        if (!m_open)
            return;
        // A destructor that lets an exception out ends the program, and this one may run while
        // another error is on its way up.
        try {
            m_engine.rollback();
        } catch (const DbError &) {
            // the connection is gone; so is the transaction
        }
    }
    EngineTransaction(const EngineTransaction &) = delete;
    EngineTransaction &operator=(const EngineTransaction &) = delete;

    void commit()
    {
        m_engine.commit();
        // Reached only when the commit did not throw; after a failed one the destructor still
        // rolls back.
        m_open = false;
    }

private:
    Engine &m_engine;
    bool m_open = true;
};

PgEngine &pgEngine(SessionPrivate &session)
{
    // The cast is unchecked: the session's engine must be a PgEngine.
    return static_cast<PgEngine &>(*session.engine);
}

// "CREATE TEMP TABLE x (...)" as a statement that leaves an existing x alone.
QString ifNotExists(const QString &createSql)
{
    QString sql = createSql;
    // Anchored at the start, so only the statement's head is replaced; text with another head is
    // returned unchanged.
    static const QRegularExpression head(QStringLiteral("^\\s*CREATE\\s+TEMP\\s+TABLE\\s+"),
                                         QRegularExpression::CaseInsensitiveOption);
    sql.replace(head, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS "));
    return sql;
}

} // namespace

ServerAccounts::ServerAccounts(SessionPrivate &session) : m_session(session) {}

// Returns the first column of the first row, or a null QVariant when there is no row, which
// callers read as 0 through toLongLong().
QVariant ServerAccounts::value(const QString &sql, const Params &params)
{
    // Parameters must be keyed "1", "2" and so on, matching $1, $2 in the statement.
    QStringList names;
    for (int i = 1; i <= params.size(); ++i)
        names << QString::number(i);
    Statement statement(m_session, sql);
    statement.bind(names, params);
    return statement.step() ? statement.value(0) : QVariant();
}

// Answers from the cache when it can, else looks for the schema and the name in the server's
// catalog. Names are remembered in upper case, so the caller's case does not matter.
bool ServerAccounts::isRoutine(const QString &dotted)
{
    const QString key = dotted.toUpper();
    const auto known = m_routines.constFind(key);
    if (known != m_routines.constEnd())
        return *known;
    const QString name = oracle::serverRoutineName(dotted);
    const qsizetype dot = name.lastIndexOf(u'.');
    bool found = false;
    // A name without a schema, or with a quoted part, counts as no routine and the server is not
    // asked.
    if (dot > 0 && !name.contains(u'"')) {
        found =
            value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_proc p"
                                 " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                                 " WHERE n.nspname = $1 AND p.proname = $2"),
                  {{QStringLiteral("1"), name.left(dot)}, {QStringLiteral("2"), name.mid(dot + 1)}})
                .toLongLong() > 0;
    }
    // Only what exists is remembered: a routine created later is found then.
    if (found)
        m_routines.insert(key, true);
    return found;
}

void ServerAccounts::loadTemporaryTables()
{
    if (m_temporaryTablesLoaded)
        return;
    // Set even when the registry turns out to be missing, so that its absence is not looked up
    // each time; installDialect() resets it.
    m_temporaryTablesLoaded = true;
    m_temporaryTables.clear();
    // to_regclass gives NULL for an unknown relation where a direct SELECT from it would fail.
    const bool installed =
        value(QStringLiteral("SELECT to_regclass('korva_ora.temporary_table') IS NOT NULL"), {})
            .toLongLong() != 0;
    if (!installed)
        return;
    Statement statement(m_session,
                        QStringLiteral("SELECT name, definition FROM korva_ora.temporary_table"));
    statement.bind({}, {});
    // Keys are in upper case because every lookup converts its name the same way.
    while (statement.step())
        m_temporaryTables.insert(statement.value(0).toString().toUpper(),
                                 statement.value(1).toString());
}

bool ServerAccounts::relationExists(const QString &serverName)
{
    // The server parses the text as an SQL name: unquoted parts fold to lower case, and a name
    // without a schema is looked up along the search path.
    return value(QStringLiteral("SELECT to_regclass($1) IS NOT NULL"),
                 {{QStringLiteral("1"), serverName}})
               .toLongLong() != 0;
}

bool ServerAccounts::isTemporaryTable(const QString &dotted)
{
    loadTemporaryTables();
    return m_temporaryTables.contains(dotted.toUpper());
}

// PostgreSQL drops temporary tables when their session ends, so each session has to make its own.
// Calling this again is harmless, since existing tables are left alone.
void ServerAccounts::createTemporaryTables()
{
    loadTemporaryTables();
    for (const QString &definition : std::as_const(m_temporaryTables))
        m_session.engine->exec(ifNotExists(definition));
}

// A global temporary table is recorded in the registry and created for this session; other DDL
// runs as rewritten, with the schema made before it and the registry and routine cache brought up
// to date after it.
void ServerAccounts::runDdl(const oracle::RewrittenStatement &statement, const Params &params)
{
    const QString name = statement.objectName.toUpper();
    const QString sql = statement.sql.trimmed();
    if (statement.temporaryTable) {
        loadTemporaryTables();
        // The right to create comes first, then the name: one in use by a
        // table or view too (the session table is a view here).
        if (value(QStringLiteral("SELECT has_database_privilege(current_database(), 'TEMPORARY')"),
                  {})
                .toLongLong() == 0)
            throw DbError(ErrorPrivilege, QStringLiteral("ORA-01031: insufficient privileges"));
        if (m_temporaryTables.contains(name) ||
            relationExists(oracle::serverObjectName(statement.objectName)))
            throw DbError(ErrorServer, QStringLiteral("ORA-00955: name is already used by an"
                                                      " existing object"));
        // The definition is kept only with the table: a definition the server
        // refuses would otherwise be created again at every logon, and fail it.
        EngineTransaction transaction(*m_session.engine);
        Statement record(m_session,
                         QStringLiteral("INSERT INTO korva_ora.temporary_table (name, definition)"
                                        " VALUES ($1, $2)"));
        // The list sets the order: N fills $1 and D fills $2.
        record.bind({QStringLiteral("N"), QStringLiteral("D")},
                    {{QStringLiteral("N"), name}, {QStringLiteral("D"), sql}});
        record.step();
        // If the server refuses the table, the exception skips commit() and the destructor takes
        // the inserted row back too.
        m_session.engine->exec(ifNotExists(sql));
        transaction.commit();
        // Updated only after the commit, so the cache never lists a table whose transaction was
        // rolled back.
        m_temporaryTables.insert(name, sql);
        return;
    }
    using Object = oracle::RewrittenStatement::Object;
    const bool creates = !statement.drops && (statement.ddlObject == Object::Table ||
                                              statement.ddlObject == Object::View);
    // Only a plain two-part name has a schema to make: SALES.ORDERS creates schema sales first,
    // while ORDERS alone creates none.
    if (creates && name.count(u'.') == 1 && !name.contains(u'"')) {
        // Oracle's schemas are its users': a new object's schema is made on first use.
        m_session.engine->exec(
            QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") +
            pgEngine(m_session).quotedIdentifier(name.section(u'.', 0, 0).toLower()));
    }
    Statement prepared(m_session, statement.sql);
    prepared.bind(statement.paramNames, params);
    while (prepared.step()) {
    }
    // Done after the drop, so a drop that throws leaves the registry as it was. Were the row kept,
    // createTemporaryTables() would bring the table back in later sessions.
    if (statement.drops && statement.ddlObject == Object::Table && isTemporaryTable(name)) {
        Statement forget(m_session, QStringLiteral("DELETE FROM korva_ora.temporary_table"
                                                   " WHERE name = $1"));
        forget.bind({QStringLiteral("N")}, {{QStringLiteral("N"), name}});
        forget.step();
        m_temporaryTables.remove(name);
    }
    // A routine may have been dropped or replaced, and the cache holds only names that were found,
    // so they are looked up anew.
    m_routines.clear();
}

QString ServerAccounts::grantee(const QString &name) const
{
    // PUBLIC is a keyword to the server; quoted, it would name an ordinary role.
    if (name.compare(QLatin1String("PUBLIC"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("PUBLIC");
    return pgEngine(m_session).quotedIdentifier(name.toLower());
}

void ServerAccounts::runAccountStatement(const oracle::RewrittenStatement &statement)
{
    using Kind = oracle::StatementKind;
    PgEngine &pg = pgEngine(m_session);
    // Lower case here and in grantee(), so that the role a statement creates is the one later
    // grants name.
    const QString role = statement.objectName.toLower();
    QStringList grantees;
    for (const QString &g : statement.arguments)
        grantees << grantee(g);
    switch (statement.kind) {
    case Kind::SetRole:
        enableRole(statement);
        return;
    case Kind::CreateUser: {
        QString password = statement.secret;
        // The CREATE ROLE text carries this verifier in place of the password; it is made for the
        // same lower-case name the role gets.
        const QByteArray verifier = pg.passwordVerifier(role, password);
        Secret::wipe(password);
        pg.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2")
                    .arg(pg.quotedIdentifier(role), pg.quotedLiteral(verifier)));
        return;
    }
    case Kind::CreateRole:
        // A server role is enabled by membership; it carries no password.
        pg.exec(QStringLiteral("CREATE ROLE %1 NOLOGIN").arg(pg.quotedIdentifier(role)));
        return;
    case Kind::Grant:
    case Kind::Revoke:
        // System privileges ("CREATE SESSION") are the server's role attributes.
        if (statement.objectName.contains(u' '))
            return;
        // Granting CLERK to READER and WRITER sends GRANT "clerk" TO "reader", "writer".
        pg.exec(QString::fromLatin1(statement.kind == Kind::Grant ? "GRANT %1 TO %2"
                                                                  : "REVOKE %1 FROM %2")
                    .arg(pg.quotedIdentifier(role), grantees.join(QStringLiteral(", "))));
        return;
    case Kind::GrantObject:
    case Kind::RevokeObject:
        grantObject(statement, statement.kind == Kind::RevokeObject);
        return;
    // Other kinds of statement are passed over without an error.
    default:
        return;
    }
}

void ServerAccounts::enableRole(const oracle::RewrittenStatement &statement)
{
    // The database's role guard checks the role's password on the server and
    // marks this server session; its business rows are seen only then. The
    // password itself never leaves this process: the guard gives a nonce for
    // this server session, and the session answers with a SCRAM client proof
    // for it (useless for any other nonce), so no statement log can show the
    // password, right or wrong.
    QString password = statement.secret;
    const auto wipe = qScopeGuard([&password] { Secret::wipe(password); });
    // to_regprocedure gives NULL, not an error, when no function has this name and argument type.
    const bool guarded =
        value(QStringLiteral("SELECT to_regprocedure('korva_ora.role_challenge(text)')"
                             " IS NOT NULL"),
              {})
            .toLongLong() != 0;
    // Without the guard nothing on the server could check the password: the
    // role is refused rather than taken unchecked.
    if (!guarded)
        throw DbError(ErrorServer,
                      QStringLiteral("ORA-01031: insufficient privileges (the database keeps no"
                                     " verifier of the password of role '%1')")
                          .arg(statement.objectName.toUpper()));
    // Declared outside the block because only this text is needed further on; the challenge
    // statement ends with the block, before the next one starts.
    QString proofText;
    {
        Statement challenge(m_session, QStringLiteral("SELECT role_key, salt, iterations, nonce"
                                                      " FROM korva_ora.role_challenge($1)"));
        challenge.bind({QStringLiteral("1")},
                       {{QStringLiteral("1"), statement.objectName.toUpper()}});
        challenge.step();
        // The signed message is the role key, a comma and the nonce: key K and nonce N give "K,N".
        const QByteArray message =
            challenge.value(0).toString().toUtf8() + ',' + challenge.value(3).toString().toUtf8();
        QByteArray secret = password.toUtf8();
        // The salt arrives in base64 and is decoded first, since Scram works on raw bytes. The
        // 32-byte proof goes back as 44 base64 characters.
        QByteArray proof = Scram::clientProof(
            secret, QByteArray::fromBase64(challenge.value(1).toString().toLatin1()),
            challenge.value(2).toInt(), message);
        Scram::wipe(secret);
        proofText = QString::fromLatin1(proof.toBase64());
        Scram::wipe(proof);
    }
    Statement enable(m_session, QStringLiteral("SELECT korva_ora.enable_role_proof($1, $2)"));
    enable.bind(
        {QStringLiteral("1"), QStringLiteral("2")},
        {{QStringLiteral("1"), statement.objectName.toUpper()}, {QStringLiteral("2"), proofText}});
    enable.step();
}

// Privileges on a table or view, or EXECUTE on a routine or a whole package
// (a schema of its own on the server). Grantees also get the use of the schema.
void ServerAccounts::grantObject(const oracle::RewrittenStatement &statement, bool revoke)
{
    // Each session owns its copy of a global temporary table.
    if (isTemporaryTable(statement.objectName))
        return;
    PgEngine &pg = pgEngine(m_session);
    QStringList grantees;
    for (const QString &g : statement.arguments)
        grantees << grantee(g);
    const QString to = grantees.join(QStringLiteral(", "));
    const char *verb = revoke ? "REVOKE" : "GRANT";
    const char *direction = revoke ? "FROM" : "TO";
    // Statements are collected first and run at the end, so an unknown name or a privilege that
    // does not fit throws before anything has changed.
    QStringList statements;
    const QString table = oracle::serverObjectName(statement.objectName);
    // Relations are tried first: a name that is both a table and a routine is treated as the
    // table.
    const bool isTable = relationExists(table);
    // Without USAGE on the schema a privilege on an object in it cannot be used. A revoke leaves
    // USAGE in place, as other objects of the schema may still be granted.
    auto schemaUse = [&](const QString &schema) {
        if (!revoke)
            statements << QStringLiteral("GRANT USAGE ON SCHEMA %1 TO %2")
                              .arg(pg.quotedIdentifier(schema), to);
    };
    if (isTable) {
        QStringList privileges = statement.privileges;
        // "SELECT, EXECUTE" on a table goes on as SELECT; EXECUTE alone leaves nothing and is
        // refused.
        privileges.removeAll(QStringLiteral("EXECUTE"));
        if (privileges.isEmpty())
            throw DbError(ErrorServer, QStringLiteral("ORA-02224: EXECUTE privilege not allowed"
                                                      " for tables"));
        if (table.contains(u'.'))
            schemaUse(table.section(u'.', 0, 0));
        statements << QStringLiteral("%1 %2 ON TABLE %3 %4 %5")
                          .arg(QLatin1String(verb), privileges.join(QStringLiteral(", ")), table,
                               QLatin1String(direction), to);
    } else {
        // The made-up member "x" turns the package name into a routine name, whose first part is
        // then the package's schema.
        const QString package =
            oracle::serverRoutineName(statement.objectName + ".x").section(u'.', 0, 0);
        // Needs exactly one dot and an existing schema; anything else is looked up as a single
        // routine below.
        const bool isPackage =
            statement.objectName.count(u'.') == 1 &&
            value(QStringLiteral("SELECT count(*) FROM pg_catalog.pg_namespace WHERE nspname = $1"),
                  {{QStringLiteral("1"), package}})
                    .toLongLong() > 0;
        if (isPackage) {
            schemaUse(package);
            // Covers the functions that exist now; one added to the schema later needs a new
            // grant.
            statements << QStringLiteral("%1 EXECUTE ON ALL FUNCTIONS IN SCHEMA %2 %3 %4")
                              .arg(QLatin1String(verb), pg.quotedIdentifier(package),
                                   QLatin1String(direction), to);
        } else {
            const QString routine = oracle::serverRoutineName(statement.objectName);
            // A name can be overloaded, and the server wants the argument types to tell the
            // functions apart. regprocedure as text gives them, quoted where needed, as in
            // pkg.f(integer) and pkg.f(text), so each signature goes into its statement as it is.
            Statement signatures(
                m_session,
                QStringLiteral("SELECT p.oid::regprocedure::text FROM pg_catalog.pg_proc p"
                               " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
                               " WHERE n.nspname = $1 AND p.proname = $2"));
            signatures.bind({QStringLiteral("S"), QStringLiteral("N")},
                            {{QStringLiteral("S"), routine.section(u'.', 0, 0)},
                             {QStringLiteral("N"), routine.section(u'.', 1)}});
            QStringList found;
            while (signatures.step())
                found << signatures.value(0).toString();
            // The name is neither a relation, a package nor a routine.
            if (found.isEmpty())
                throw DbError(ErrorServer,
                              QStringLiteral("ORA-00942: table or view does not exist (%1)")
                                  .arg(statement.objectName));
            if (routine.contains(u'.'))
                schemaUse(routine.section(u'.', 0, 0));
            for (const QString &signature : found)
                statements << QStringLiteral("%1 EXECUTE ON FUNCTION %2 %3 %4")
                                  .arg(QLatin1String(verb), signature, QLatin1String(direction),
                                       to);
        }
    }
    // The order matters for readers of the list only in that USAGE on a schema precedes the
    // privileges inside it.
    for (const QString &sql : statements)
        pg.execPrivilegeChange(sql);
}

void ServerAccounts::installDialect()
{
    // The ":/" path is a Qt resource built into the program, not a file on disk.
    QFile script(QStringLiteral(":/db/sql/korva_ora.sql"));
    if (!script.open(QIODevice::ReadOnly))
        throw DbError(ErrorUsage,
                      QStringLiteral("ORA-00900: the server dialect's script is missing"));
    m_session.engine->exec(QString::fromUtf8(script.readAll()));
    // An earlier load may have found no registry; after the script has run, the next lookup reads
    // it again.
    m_temporaryTablesLoaded = false;
}

} // namespace korva::db
