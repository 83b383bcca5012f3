#include "db/AccessControl.h"

#include "db/Catalog.h"
#include "db/Routines.h"
#include "db/SessionPrivate.h"

#include <cstring>
#include <sqlite3.h>

namespace korva::db {

namespace {

// The catalog tables, out of reach of the statements users write.
bool isCatalogTable(const char *name)
{
    return name && sqlite3_strnicmp(name, "korva_catalog_", 14) == 0;
}

bool isSchemaTable(const char *name)
{
    if (!name)
        return false;
    for (const char *table :
         {"sqlite_master", "sqlite_schema", "sqlite_temp_master", "sqlite_temp_schema"}) {
        if (sqlite3_stricmp(name, table) == 0)
            return true;
    }
    return false;
}

// Engine functions that reveal or change the process's state (addresses,
// loaded code, build details): out of reach of every statement.
bool isEngineStateFunction(const char *name)
{
    if (!name)
        return false;
    for (const char *function : {"fts3_tokenizer", "load_extension", "fts5", "fts5_source_id"}) {
        if (sqlite3_stricmp(name, function) == 0)
            return true;
    }
    return sqlite3_strnicmp(name, "sqlite_", 7) == 0;
}

std::string key(char privilege, const char *object)
{
    std::string result(1, privilege);
    for (const char *c = object; c && *c; ++c)
        result += char(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
    return result;
}

char privilegeLetter(const QString &privilege)
{
    if (privilege == QLatin1String("SELECT"))
        return 'S';
    if (privilege == QLatin1String("INSERT"))
        return 'I';
    if (privilege == QLatin1String("UPDATE"))
        return 'U';
    if (privilege == QLatin1String("DELETE"))
        return 'D';
    if (privilege == QLatin1String("EXECUTE"))
        return 'X';
    return 0;
}

} // namespace

AccessControl::AccessControl(SessionPrivate &session) : m_session(session) {}

AccessControl::~AccessControl()
{
    sqlite3_finalize(m_versionQuery);
}

qint64 AccessControl::dataVersion()
{
    // The engine prepares it again after a schema change, while stepping.
    const InternalStatements internal(m_session);
    if (!m_versionQuery) {
        if (sqlite3_prepare_v2(m_session.db, "PRAGMA data_version", -1, &m_versionQuery, nullptr) !=
            SQLITE_OK)
            return -1;
    }
    const qint64 version =
        sqlite3_step(m_versionQuery) == SQLITE_ROW ? sqlite3_column_int64(m_versionQuery, 0) : -1;
    sqlite3_reset(m_versionQuery);
    return version;
}

void AccessControl::install()
{
    sqlite3_set_authorizer(m_session.db, authorize, this);
}

void AccessControl::load()
{
    m_dataVersion = dataVersion();
    std::unordered_set<std::string> granted;
    for (const ObjectPrivilege &p : m_session.catalog->privilegesOf(m_session.user)) {
        if (const char letter = privilegeLetter(p.privilege))
            granted.insert(key(letter, p.object.toUtf8().constData()));
    }
    if (granted == m_granted)
        return;
    m_granted = std::move(granted);
    // Calls written in place depend on the routines the session may run.
    m_session.rewriteCache.clear();
}

void AccessControl::refresh()
{
    if (m_session.owner)
        return;
    const qint64 version = dataVersion();
    if (version < 0 || version != m_dataVersion)
        load();
}

bool AccessControl::granted(char privilege, const char *object) const
{
    return m_granted.count(key(privilege, object)) > 0;
}

bool AccessControl::mayExecute(const QString &routineName) const
{
    if (m_session.owner || m_session.definerDepth > 0)
        return true;
    // A routine of a package may be granted by itself or with its package.
    const QByteArray name = routineName.toLower().toUtf8();
    if (granted('X', name.constData()))
        return true;
    const qsizetype package = name.lastIndexOf("__");
    return package > 0 && granted('X', name.left(package).constData());
}

bool AccessControl::functionAllowed(const char *name) const
{
    if (isEngineStateFunction(name))
        return false;
    if (m_session.owner || m_session.definerDepth > 0 || !m_session.routines || !name)
        return true;
    const QString function = QString::fromUtf8(name);
    return !m_session.routines->contains(function) || mayExecute(function);
}

int AccessControl::authorize(void *self, int action, const char *arg1, const char *arg2,
                             const char *database, const char *source)
{
    auto *control = static_cast<AccessControl *>(self);
    // What the statement writes besides the session's own temporary tables
    // decides whether it takes the file's write lock.
    if ((action == SQLITE_INSERT || action == SQLITE_UPDATE || action == SQLITE_DELETE) &&
        !(database && std::strcmp(database, "temp") == 0))
        control->m_session.writesShared = true;
    return control->check(action, arg1, arg2, source);
}

// The layer's own statements may do anything. Every other statement may
// neither touch a catalog table nor read the engine's schema, change
// settings or attach files; an ordinary user's statement may besides read
// and change only what the user was granted, and define nothing (no DDL of
// any kind). The engine itself refuses writes to its schema table.
int AccessControl::check(int action, const char *arg1, const char *arg2, const char *source) const
{
    const SessionPrivate &session = m_session;
    if (session.internalDepth > 0)
        return SQLITE_OK;
    switch (action) {
    case SQLITE_FUNCTION:
        return functionAllowed(arg2) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_PRAGMA:
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    default:
        break;
    }
    if (isCatalogTable(arg1) || isCatalogTable(arg2))
        return SQLITE_DENY;
    if (session.owner || session.definerDepth > 0) {
        // The engine itself reads its schema table while it prepares DDL;
        // a statement or view that names it is the user's own reading.
        return action == SQLITE_READ && isSchemaTable(arg1) && (session.textNamesSchema || source)
                   ? SQLITE_DENY
                   : SQLITE_OK;
    }
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_READ:
        // DUAL is everyone's, as Oracle grants it to PUBLIC.
        return sqlite3_stricmp(arg1, "dual") == 0 || granted('S', arg1) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
        return granted('I', arg1) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_UPDATE:
        return granted('U', arg1) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_DELETE:
        return granted('D', arg1) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY; // DDL of every kind, temporary objects included
    }
}

AccessControl::DefinerRights::DefinerRights(SessionPrivate &session) : m_session(session)
{
    ++m_session.definerDepth;
}

AccessControl::DefinerRights::~DefinerRights()
{
    --m_session.definerDepth;
}

} // namespace korva::db
