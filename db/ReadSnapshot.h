#pragma once

#include "db/DbExport.h"

namespace korva::db {

class Session;

// One consistent view of the committed data for every statement a session
// runs while the object lives (Session::beginReadSnapshot()): a report's
// statements read the same data even while other sessions write. Ends the
// snapshot when destroyed or at end(). The session must outlive it.
class KORVA_DB_EXPORT ReadSnapshot
{
public:
    // Begins the snapshot; throws DbError.
    explicit ReadSnapshot(Session &session);
    ~ReadSnapshot(); // ends it, never throws
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    // Ends the snapshot now (no-op when ended); throws DbError.
    void end();

private:
    Session *m_session;
};

} // namespace korva::db
