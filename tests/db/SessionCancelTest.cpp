// Session::cancel() stops the statement a session is running, from another
// thread, on the embedded file and on a server database alike.

#include "tests/support/EngineDatabase.h"

#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace korva::db::test {
namespace {

using korva::test::EngineDatabase;
using korva::test::TestEngine;

// Counts the rows of ten copies of a ten-row table joined with each other:
// ten billion rows, more than any test waits for.
const QString kEndless =
    QStringLiteral("SELECT COUNT(*) FROM T A, T B, T C, T D, T E, T F, T G, T H, T I, T J");

class SessionCancelTest : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<EngineDatabase>(GetParam());
        m_session = m_database->owner();
        m_session->execute(QStringLiteral("CREATE TABLE T (N NUMBER(4))"));
        for (int n = 1; n <= 10; ++n)
            m_session->execute(QStringLiteral("INSERT INTO T (N) VALUES (:N)"), {{"N", n}});
        m_session->commit();
    }

    // Runs sql on the session while another thread asks it to stop, again
    // and again until the statement has ended; returns its error code (0
    // when it ended without one).
    int runCancelled(const QString &sql)
    {
        std::atomic<bool> ended{false};
        std::thread canceller([&] {
            while (!ended) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                m_session->cancel();
            }
        });
        int code = 0;
        try {
            m_session->queryValue(sql);
        } catch (const DbError &error) {
            code = error.code();
            m_message = error.message();
        }
        ended = true;
        canceller.join();
        return code;
    }

    std::unique_ptr<EngineDatabase> m_database;
    std::unique_ptr<Session> m_session;
    QString m_message;
};

TEST_P(SessionCancelTest, AStatementStopsWithOracleCancelError)
{
    EXPECT_EQ(runCancelled(kEndless), ErrorCancelled);
    EXPECT_TRUE(m_message.startsWith(
        QLatin1String("ORA-01013: user requested cancel of current operation")))
        << m_message.toStdString();
    // The session goes on: the next statement runs to its end.
    EXPECT_EQ(m_session->queryValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 10);
}

TEST_P(SessionCancelTest, TheTransactionKeepsWhatCameBeforeTheStoppedStatement)
{
    m_session->execute(QStringLiteral("INSERT INTO T (N) VALUES (11)"));
    EXPECT_EQ(runCancelled(kEndless), ErrorCancelled);
    EXPECT_TRUE(m_session->inTransaction());
    m_session->commit();
    EXPECT_EQ(m_session->queryValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 11);
}

TEST_P(SessionCancelTest, ACancelWithoutAStatementStopsNothingLater)
{
    m_session->cancel();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(m_session->queryValue(QStringLiteral("SELECT SUM(A.N) FROM T A, T B, T C")).toInt(),
              5500);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionCancelTest, korva::test::bothEngines(),
                         korva::test::engineTestName);

} // namespace
} // namespace korva::db::test
