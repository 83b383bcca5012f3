// The database file itself: who may read it, what is not a database, and
// how a login meets another session's lock.

#include "db/DbError.h"
#include "tests/db/DbTestSupport.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cerrno>
#include <cstring>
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

// What the engine says of a view, its own tables, a damaged file or one it
// cannot open reaches the user as an Oracle error; a file's trouble names
// the file and the reason.
TEST_F(FileTest, EngineTroublesGiveOracleErrorsNamingTheFile)
{
    m_owner->execute(QStringLiteral("CREATE TABLE KORVA.T (X NUMBER)"));
    m_owner->execute(QStringLiteral("CREATE VIEW KORVA.V AS SELECT X FROM KORVA.T"));
    grantToEveryone("SELECT, INSERT, DELETE", "KORVA.V");
    m_owner->commit();
    std::unique_ptr<Session> ana = connect(QStringLiteral("ANA"));
    const struct
    {
        const char *sql;
        const char *error;
    } statements[] = {
        {"INSERT INTO KORVA.V (X) VALUES (1)", "ORA-01732"},
        {"DELETE FROM KORVA.V", "ORA-01732"},
        {"SELECT COUNT(*) FROM dbstat", "ORA-00942"},
    };
    for (const auto &c : statements) {
        SCOPED_TRACE(c.sql);
        const QString error = errorOf([&] { ana->queryValue(QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
    }
    ana.reset();
    m_owner.reset();

    // A -wal that is a folder: the file cannot be opened.
    ASSERT_TRUE(QDir().mkdir(file() + QStringLiteral("-wal")));
    QString error = errorOf([&] { connect(QStringLiteral("ANA")); });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01116"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(file())) << qPrintable(error);
    EXPECT_TRUE(error.contains(QString::fromLocal8Bit(std::strerror(EISDIR)))) << qPrintable(error);
    ASSERT_TRUE(QDir().rmdir(file() + QStringLiteral("-wal")));

    // Pages after the first overwritten: a damaged file.
    QFile damaged(file());
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.seek(4096);
    damaged.write(QByteArray(int(damaged.size()) - 4096, '\x5a'));
    damaged.close();
    error = errorOf([&] {
        connect(QStringLiteral("ANA"))->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.T"));
    });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01578"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(file())) << qPrintable(error);
}

} // namespace
} // namespace korva::db::test
