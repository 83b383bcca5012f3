#pragma once

// Internal to the data-access layer: what the statements prepared on a
// session may do, enforced by the engine's authorizer while it compiles
// them (after views, CTEs and sub-selects are expanded into the tables they
// really read and write).

#include <QString>
#include <QtGlobal>
#include <string>
#include <unordered_set>

struct sqlite3_stmt;

namespace korva::db {

struct SessionPrivate;

class AccessControl
{
public:
    explicit AccessControl(SessionPrivate &session);
    ~AccessControl();
    AccessControl(const AccessControl &) = delete;
    AccessControl &operator=(const AccessControl &) = delete;

    // Makes this object the connection's authorizer; lives as long as the connection.
    void install();
    // Reads the object privileges of the session user: granted to the user,
    // to PUBLIC, or to a role granted to either. Throws DbError.
    void load();
    // Reads them again when another session committed a change since (a
    // GRANT or REVOKE takes effect at the next statement). Cheap otherwise.
    void refresh();
    // True when the session may run the routine (SQLite name); owners always may.
    bool mayExecute(const QString &routineName) const;

    // While alive, statements prepared and run on the session are a routine
    // body's: they have the rights of the routine's owner (the catalog and
    // the engine's internals stay out of reach).
    class DefinerRights
    {
    public:
        explicit DefinerRights(SessionPrivate &session);
        ~DefinerRights();
        DefinerRights(const DefinerRights &) = delete;
        DefinerRights &operator=(const DefinerRights &) = delete;

    private:
        SessionPrivate &m_session;
    };

private:
    static int authorize(void *self, int action, const char *arg1, const char *arg2,
                         const char *database, const char *source);
    int check(int action, const char *arg1, const char *arg2, const char *source) const;
    bool granted(char privilege, const char *object) const;
    bool functionAllowed(const char *name) const;

    SessionPrivate &m_session;
    // One entry per privilege: its letter (S, I, U, D, X) and the object's
    // SQLite name in lower case.
    std::unordered_set<std::string> m_granted;
    qint64 dataVersion();

    qint64 m_dataVersion = -1; // the engine's data_version when the privileges were read
    sqlite3_stmt *m_versionQuery = nullptr;
};

} // namespace korva::db
