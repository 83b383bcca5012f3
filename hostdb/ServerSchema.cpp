#include "hostdb/ServerSchema.h"

#include "db/SqlText.h"
#include "hostdb/Schema.h"
#include "hostdb/ScramVerifier.h"
#include "hostdb/SqlScript.h"

#include <stdexcept>

namespace korva::hostdb {

namespace {

QStringList scriptStatements(const QString &name)
{
    return db::splitSqlScript(embeddedScript(name));
}

// A statement that creates the role 'name' (lower case) unless it exists, and
// refuses to take over a superuser of that name.
QString createRoleIfMissing(const QString &name, const QString &options)
{
    return QStringLiteral(
               "DO $$ BEGIN\n"
               "    IF EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1' AND rolsuper)"
               " THEN\n"
               "        RAISE EXCEPTION 'ORA-01031: insufficient privileges (the role %1 is a"
               " superuser)' USING ERRCODE = '42501';\n"
               "    END IF;\n"
               "    IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = '%1') THEN\n"
               "        CREATE ROLE %1 %2;\n"
               "    END IF;\n"
               "END $$")
        .arg(name, options);
}

// Roles get only their login (or not) and KORVA_USER's grants; the verifier
// (or NULL: no server password at all) replaces any password the role had.
QString setRole(const QString &name, const QString &options, const QString &serverPassword)
{
    return QStringLiteral("ALTER ROLE %1 WITH %2 NOSUPERUSER NOCREATEDB NOCREATEROLE INHERIT"
                          " NOREPLICATION NOBYPASSRLS CONNECTION LIMIT -1 PASSWORD %3")
        .arg(name, options, serverPassword);
}

QString verifierLiteral(const QString &password)
{
    return QLatin1Char('\'') + scramSha256Verifier(password) + QLatin1Char('\'');
}

// KORVA_USER as the server names it.
QString serverRoleName()
{
    return QString::fromLatin1(kUserRole).toLower();
}

void requireValidPassword(const QString &password)
{
    if (!isValidPassword(password))
        throw std::invalid_argument(
            "a password must be 1 to 64 letters and digits, starting with a letter");
}

} // namespace

QStringList serverSchemaStatements()
{
    QStringList statements;
    for (const char *script : {"pg/schema.sql", "pg/routines.sql", "pg/views.sql", "messages.sql"})
        statements << scriptStatements(QLatin1String(script));
    return statements;
}

QStringList serverUserRoleStatements(const QString &password)
{
    requireValidPassword(password);
    const QString role = serverRoleName();
    // The role logs nobody in, so the server keeps no password for it: its
    // password is checked by the role guard only, never by a login attempt.
    QStringList statements{createRoleIfMissing(role, QStringLiteral("NOLOGIN")),
                           setRole(role, QStringLiteral("NOLOGIN"), QStringLiteral("NULL"))};
    statements << scriptStatements(QStringLiteral("pg/grants.sql"));
    return statements;
}

QStringList serverRoleGuardStatements(const QString &password)
{
    requireValidPassword(password);
    QStringList statements = scriptStatements(QStringLiteral("pg/role_guard.sql"));
    statements << QStringLiteral("INSERT INTO korva_ora.role_verifier (role_name, verifier)"
                                 " VALUES ('%1', '%2') ON CONFLICT (role_name)"
                                 " DO UPDATE SET verifier = EXCLUDED.verifier")
                      .arg(serverRoleName(), scramSha256Verifier(password));
    return statements;
}

QStringList serverRowRuleStatements()
{
    return scriptStatements(QStringLiteral("pg/row_rules.sql"));
}

QStringList serverUserStatements(const QString &user, const QString &password)
{
    if (!isValidUserName(user))
        throw std::invalid_argument("invalid database user name");
    requireValidPassword(password);
    const QString role = user.toLower();
    // A database with the role guard counts the login's failed role passwords.
    return {createRoleIfMissing(role, QStringLiteral("LOGIN")),
            setRole(role, QStringLiteral("LOGIN"), verifierLiteral(password)),
            QStringLiteral("GRANT %1 TO %2").arg(serverRoleName(), role),
            QStringLiteral("DO $$ BEGIN\n"
                           "    IF pg_catalog.to_regprocedure('korva_ora.guard_login(name)')"
                           " IS NOT NULL THEN\n"
                           "        PERFORM korva_ora.guard_login('%1');\n"
                           "    END IF;\n"
                           "END $$")
                .arg(role)};
}

} // namespace korva::hostdb
