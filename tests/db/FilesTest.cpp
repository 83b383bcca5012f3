// The database file itself: who may read it, what is not a database, and
// how a login meets another session's lock.

#include "db/DbError.h"
#include "tests/db/DbTestSupport.h"

#include <QFile>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace korva::db::test {
namespace {

using FileTest = DbFixture;

int modeOf(const QString &path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 0777);
}

TEST_F(FileTest, NewDatabaseFilesAreReadableByTheirOwnerOnly)
{
    const mode_t previous = ::umask(022);
    const QString path = m_dir.filePath(QStringLiteral("new.db"));
    {
        auto owner = Session::createAsOwner(path);
        owner->execute(QStringLiteral("CREATE TABLE T (X NUMBER)"));
        owner->execute(QStringLiteral("INSERT INTO T VALUES (1)"));
        owner->commit();
        for (const char *suffix : {"", "-wal", "-shm"}) {
            SCOPED_TRACE(suffix);
            EXPECT_EQ(modeOf(path + QLatin1String(suffix)), 0600);
        }
    }
    ::umask(previous);
    EXPECT_EQ(modeOf(path), 0600);
}

TEST_F(FileTest, ShortFilesAreNoDatabase)
{
    for (const QByteArray &content :
         {QByteArray("x"), QByteArray("SQLite format"), QByteArray(99, '\0')}) {
        SCOPED_TRACE(content.size());
        const QString path = m_dir.filePath(QStringLiteral("short.db"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        f.close();
        const QString error =
            errorOf([&] { Session::connect(path, QStringLiteral("ANA"), kAnaPassword); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01122"))) << qPrintable(error);
        EXPECT_EQ(QFile(path).size(), content.size());
    }
}

// A rollback-journal database locked by another session for a moment: the
// login waits for the lock instead of failing at once.
TEST_F(FileTest, LoginWaitsForABriefLock)
{
    m_owner->execute(QStringLiteral("CREATE TABLE T (X NUMBER)"));
    m_owner.reset();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::atomic<bool> loggingIn{false};
    std::thread holder([&] {
        while (!loggingIn)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    loggingIn = true;
    const QString error = errorOf([&] { connect(QStringLiteral("ANA")); });
    holder.join();
    sqlite3_close(db);
    EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
}

} // namespace
} // namespace korva::db::test
