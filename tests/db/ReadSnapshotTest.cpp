// Sessions working on one file at once: a read snapshot keeps one view for
// several statements, and a session meeting another's write lock waits
// before it reports "database is locked".

#include "db/ReadSnapshot.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace korva::db::test {
namespace {

class ConcurrentSessionsTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_owner->execute(QStringLiteral("CREATE TABLE BOXES (ID NUMBER, WEIGHT NUMBER)"));
        for (int id = 1; id <= 3; ++id)
            insert(*m_owner, id);
        m_other = Session::createAsOwner(file());
    }
    void TearDown() override
    {
        m_other.reset();
        DbFixture::TearDown();
    }

    static void insert(Session &session, int id)
    {
        session.execute(QStringLiteral("INSERT INTO BOXES VALUES (:ID, :W)"),
                        {{QStringLiteral("ID"), id}, {QStringLiteral("W"), id * 10}});
        session.commit();
    }
    static int count(Session &session)
    {
        return session.queryValue(QStringLiteral("SELECT COUNT(*) FROM BOXES")).toInt();
    }

    std::unique_ptr<Session> m_other;
};

TEST_F(ConcurrentSessionsTest, StatementsOfASnapshotReadTheSameCommittedData)
{
    {
        ReadSnapshot snapshot(*m_owner);
        EXPECT_TRUE(m_owner->inReadSnapshot());
        EXPECT_EQ(count(*m_owner), 3);
        insert(*m_other, 4); // another session commits between two statements
        EXPECT_EQ(count(*m_owner), 3);
        EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT SUM(WEIGHT) FROM BOXES")).toInt(), 60);
    }
    EXPECT_FALSE(m_owner->inReadSnapshot());
    EXPECT_EQ(count(*m_owner), 4);
}

TEST_F(ConcurrentSessionsTest, WithoutASnapshotEachStatementSeesTheLatestCommit)
{
    EXPECT_EQ(count(*m_owner), 3);
    insert(*m_other, 4);
    EXPECT_EQ(count(*m_owner), 4);
}

TEST_F(ConcurrentSessionsTest, RowsStillBeingReadKeepTheSnapshotAfterItEnds)
{
    Query rows;
    Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(m_owner->handle());
    {
        ReadSnapshot snapshot(*m_owner);
        rows.setSql({QStringLiteral("SELECT ID FROM BOXES ORDER BY ID")});
        rows.open();
    }
    insert(*m_other, 4);
    int read = 0;
    for (rows.first(); !rows.eof(); rows.next())
        ++read;
    EXPECT_EQ(read, 3);
    rows.close();
    database.adoptHandle(nullptr);
}

TEST_F(ConcurrentSessionsTest, ASnapshotWritesNothing)
{
    {
        ReadSnapshot snapshot(*m_owner);
        const QString error = errorOf([&] { insert(*m_owner, 9); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01456"))) << qPrintable(error);
    }
    insert(*m_owner, 9);
    EXPECT_EQ(count(*m_other), 4);
}

TEST_F(ConcurrentSessionsTest, ASnapshotInsideOpenWorkKeepsTheWork)
{
    m_owner->execute(QStringLiteral("INSERT INTO BOXES VALUES (7, 70)"));
    {
        ReadSnapshot snapshot(*m_owner);
        EXPECT_EQ(count(*m_owner), 4);
    }
    EXPECT_TRUE(m_owner->inTransaction());
    m_owner->commit();
    EXPECT_EQ(count(*m_other), 4);
}

TEST_F(ConcurrentSessionsTest, ASecondSnapshotOnTheSameSessionIsRefused)
{
    ReadSnapshot snapshot(*m_owner);
    const QString error = errorOf([&] { m_owner->beginReadSnapshot(); });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01453"))) << qPrintable(error);
}

// One session holds the write lock for a moment; the other's statement runs
// while it is held.
template <typename Fn> QString whileAnotherWrites(Session &holder, Fn statement)
{
    holder.execute(QStringLiteral("INSERT INTO BOXES VALUES (100, 1)")); // takes the write lock
    std::atomic<bool> started{false};
    std::thread release([&] {
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        holder.commit();
    });
    started = true;
    const QString error = errorOf(statement);
    release.join();
    return error;
}

TEST_F(ConcurrentSessionsTest, AWriterWaitsForAnotherWritersLock)
{
    EXPECT_EQ(whileAnotherWrites(*m_other, [&] { insert(*m_owner, 5); }), QString());
    EXPECT_EQ(count(*m_owner), 5);
}

TEST_F(ConcurrentSessionsTest, AWriterWhoseReadIsStillOpenWaitsToo)
{
    // A result still being read when the session writes: its old view is
    // read to the end first, so the write lock is taken afresh and waited
    // for, never refused at once for a stale view.
    Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(m_owner->handle());
    Query rows;
    rows.setSql({QStringLiteral("SELECT ID FROM BOXES ORDER BY ID")});
    rows.open();
    insert(*m_other, 4);
    EXPECT_EQ(whileAnotherWrites(*m_other, [&] { insert(*m_owner, 5); }), QString());
    EXPECT_EQ(count(*m_owner), 6);
    rows.close();
    database.adoptHandle(nullptr);
}

TEST_F(ConcurrentSessionsTest, AReaderIsNotHeldUpByAWriter)
{
    m_other->execute(QStringLiteral("INSERT INTO BOXES VALUES (100, 1)"));
    EXPECT_EQ(count(*m_owner), 3); // no wait: the committed data as it stands
    ReadSnapshot snapshot(*m_owner);
    EXPECT_EQ(count(*m_owner), 3);
    m_other->rollback();
}

} // namespace
} // namespace korva::db::test
