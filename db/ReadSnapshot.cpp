#include "db/ReadSnapshot.h"

#include "db/Session.h"

namespace korva::db {

ReadSnapshot::ReadSnapshot(Session &session) : m_session(&session)
{
    session.beginReadSnapshot();
}

ReadSnapshot::~ReadSnapshot()
{
    try {
        end();
    } catch (...) {
        // Ending a read writes nothing; the session ends it when it closes.
    }
}

void ReadSnapshot::end()
{
    Session *session = m_session;
    m_session = nullptr;
    if (session)
        session->endReadSnapshot();
}

} // namespace korva::db
