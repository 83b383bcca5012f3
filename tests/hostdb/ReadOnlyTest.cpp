// A database in a folder its user cannot write: it opens read-only and the
// report's statements run. Permission checks bind only accounts other than
// root, so under root the test runs as the unprivileged account "nobody".

#include "DemoDatabase.h"

#include "db/DbError.h"
#include "db/Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace korva::hostdb::test {
namespace {

// Runs body in a child process under account (when it is not ours) and
// returns what it wrote; *exitCode is 0 when body returned normally.
template <typename Body> QString runAs(const passwd &account, Body body, int *exitCode)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        QByteArray out;
        int code = 0;
        if (::geteuid() != account.pw_uid &&
            (::setgroups(0, nullptr) != 0 || ::setgid(account.pw_gid) != 0 ||
             ::setuid(account.pw_uid) != 0 || ::geteuid() == 0)) {
            out = "could not drop privileges";
            code = 2;
        } else {
            try {
                out = body().toUtf8();
            } catch (const db::DbError &e) {
                out = e.message().toUtf8();
                code = 1;
            }
        }
        const ssize_t written = ::write(fds[1], out.constData(), size_t(out.size()));
        ::_exit(written == out.size() ? code : 3);
    }
    ::close(fds[1]);
    QByteArray out;
    char buffer[512];
    ssize_t n = 0;
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, int(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return QString::fromUtf8(out);
}

TEST(ReadOnlyFolder, OpensReadOnlyAndReportsRun)
{
    const passwd *found = ::geteuid() == 0 ? ::getpwnam("nobody") : ::getpwuid(::geteuid());
    if (!found)
        GTEST_SKIP() << "no unprivileged account (\"nobody\") to run the test as";
    const passwd account = *found;

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The account reaches the folder but writes nothing in it.
    ASSERT_TRUE(QFile::setPermissions(
        dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                        QFileDevice::ExeGroup | QFileDevice::ExeOther));
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString file = folder + QStringLiteral("/demo.db");
    DemoDatabase::build(file, DemoDatabase::kSeed);
    ASSERT_FALSE(QFile::exists(file + QStringLiteral("-shm")));
    for (const QString &path : {folder, file})
        ASSERT_EQ(::chown(QFile::encodeName(path).constData(), account.pw_uid, account.pw_gid), 0);
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

    int code = -1;
    const QString result = runAs(
        account,
        [&] {
            auto demo =
                db::Session::connect(file, QStringLiteral("DEMO"), DemoDatabase::password());
            demo->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(2); END;"));
            demo->execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME, C_VALUE, N_VALUE)"
                                         " VALUES ('*BDE*LANGUAGE', '1', 1)"));
            demo->execute(QStringLiteral("DELETE KORVA.KORVA_SESSION WHERE NAME LIKE '*BDE*%'"));
            const QString boxes =
                demo->queryValue(
                        QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO"
                                       " WHERE CODIGO_EMPRESA = KORVA.PKG_KORVA.GET_EMPRESA"))
                    .toString();
            QString write;
            try {
                db::Session::createAsOwner(file)->execute(
                    QStringLiteral("DELETE FROM KORVA_VEN.PEDIDO"));
            } catch (const db::DbError &e) {
                write = e.message();
            }
            return boxes + QLatin1Char('|') + write.left(9);
        },
        &code);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    ASSERT_EQ(code, 0) << qPrintable(result);
    const QStringList parts = result.split(QLatin1Char('|'));
    ASSERT_EQ(parts.size(), 2) << qPrintable(result);
    EXPECT_GT(parts.at(0).toInt(), 0) << qPrintable(result);
    EXPECT_EQ(parts.at(1), QStringLiteral("ORA-16000"));
    EXPECT_FALSE(QFile::exists(file + QStringLiteral("-shm")));
}

// Changes committed to the -wal file, which another account's folder keeps
// from this one: the file alone would show the data as it was before them.
// The login reads every committed row or is refused, never the stale rows.
TEST(ReadOnlyFolder, ChangesInTheLogAreNeverHidden)
{
    const passwd *found = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (!found)
        GTEST_SKIP() << "needs root, to write as one account and read as \"nobody\"";
    const passwd account = *found;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("shared.db"));
    {
        auto owner = db::Session::createAsOwner(file);
        owner->setFastPasswordHashing(true);
        owner->execute(QStringLiteral("CREATE USER LEITOR IDENTIFIED BY \"Leitor-pw-1\""));
        owner->execute(QStringLiteral("CREATE TABLE KORVA.NOTA (ID NUMBER)"));
        owner->execute(QStringLiteral("GRANT SELECT ON KORVA.NOTA TO PUBLIC"));
        owner->execute(QStringLiteral("INSERT INTO KORVA.NOTA VALUES (1)"));
        owner->commit();
    }
    // Three more rows committed to the -wal, which a closing writer leaves
    // behind unmerged (as one that is still open, or stopped, does).
    sqlite3 *writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &writer), SQLITE_OK);
    sqlite3_db_config(writer, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(writer, "INSERT INTO korva__nota VALUES (2), (3), (4)", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(writer);
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    // The reader may read the file and pass through the folder, nothing else.
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther));
    ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner |
                                                      QFileDevice::ExeOther));
    int code = -1;
    const QString result = runAs(
        account,
        [&] {
            return db::Session::connect(file, QStringLiteral("LEITOR"),
                                        QStringLiteral("Leitor-pw-1"))
                ->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.NOTA"))
                .toString();
        },
        &code);
    if (code == 0) {
        EXPECT_EQ(result, QStringLiteral("4"));
    } else {
        EXPECT_EQ(code, 1) << qPrintable(result);
        EXPECT_TRUE(result.startsWith(QLatin1String("ORA-01116"))) << qPrintable(result);
        EXPECT_TRUE(result.contains(file + QStringLiteral("-wal"))) << qPrintable(result);
    }
}

} // namespace
} // namespace korva::hostdb::test
