#pragma once

// Internal to the data-access layer: server-side functions and procedures of
// the catalog, as seen by one session.

#include "db/Catalog.h"
#include "db/SessionPrivate.h"

#include <QHash>
#include <memory>
#include <optional>
#include <vector>

namespace korva::db {

class Statement;

class Routines
{
public:
    explicit Routines(SessionPrivate &session);
    ~Routines();

    // Reads the catalog and registers every function on the connection.
    void load();
    // Registers the routines created since (by other sessions); true when any.
    bool loadNew();
    // Persists a routine and makes it callable in this session at once.
    void define(const RoutineRecord &routine);
    // The name may be dotted ("KORVA.PKG.F") or already SQLite's ("korva__pkg__f").
    bool contains(const QString &qualifiedName) const;
    // True for a routine's SQLite name or its package's ("korva__pkg").
    bool containsRoutineOrPackage(const QString &sqliteName) const;
    // The body of a function that is one expression over its parameters,
    // rewritten for SQLite, so that the rewriter may write calls in place.
    std::optional<oracle::Catalog::InlineBody> inlineBody(const QString &qualifiedName);

    // Runs a procedure call statement (arguments evaluated with the caller's
    // parameters and rights, the body with its owner's). Throws DbError for
    // an unknown name, a function name or a session without EXECUTE on it.
    void call(const oracle::RewrittenStatement &call, const Params &params);

    struct Routine;

private:
    void registerFunction(Routine &routine);
    SessionPrivate &m_session;
    QHash<QString, std::shared_ptr<Routine>> m_routines; // by SQLite name
    std::vector<std::shared_ptr<Routine>> m_retired;     // replaced, possibly still running
};

} // namespace korva::db
