// The server's trust boundary, attacked as a login of the module would with
// any tool: no login holds a lock another login's session rows or routines
// need for longer than the programs wait, stores what it likes, guesses the
// role's password without limit or trace, or finds it in the server's log.
#include "DemoDatabase.h"
#include "ServerDatabase.h"

#include "db/DbError.h"
#include "db/Session.h"
#include "hostdb/ServerSchema.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

namespace korva::hostdb::test {
namespace {

// The logins of these tests: a clerk, an intruder who has no role password,
// and one who guesses it.
const char kClerk[] = "CAIXA";
const char kIntruder[] = "INTRUSO";
const char kGuesser[] = "ADIVINHA";

class TrustBoundaryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_server = std::make_unique<ServerDatabase>(DemoDatabase::password());
        db::Session::createAsOwner(s_server->address())->installServerDialect();
        s_server->build(serverSchemaStatements());
        korva::test::TestCluster::withRolesLocked([] {
            QStringList statements = serverUserRoleStatements(DemoDatabase::rolePassword());
            for (const char *user : {kClerk, kIntruder, kGuesser})
                statements << serverUserStatements(QString::fromLatin1(user),
                                                   DemoDatabase::password());
            statements << serverRoleGuardStatements(DemoDatabase::rolePassword());
            s_server->build(statements);
        });
        // A clerk whose session sets no wait of its own gives up after 20 s,
        // so that a wait the programs should not have fails these tests
        // rather than hangs them.
        s_server->build({QStringLiteral("ALTER ROLE caixa IN DATABASE %1 SET lock_timeout = '20s'")
                             .arg(s_server->name())});
    }
    static void TearDownTestSuite() { s_server.reset(); }

    // A session of user through the data layer, as the programs open one;
    // with the role enabled by its password when rolePassword is given.
    static std::unique_ptr<db::Session> login(const char *user, const QString &rolePassword = {})
    {
        auto session = db::Session::connect(s_server->address(), QString::fromLatin1(user),
                                            DemoDatabase::password());
        if (!rolePassword.isEmpty())
            session->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + rolePassword);
        return session;
    }

    static QString errorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const db::DbError &error) {
            return error.message();
        }
        return QString();
    }

    // Waits (at most 10 s) until a session other than the owner's holds an
    // exclusive lock on relation.
    static bool lockHeldOn(const QString &relation)
    {
        for (int i = 0; i < 100; ++i) {
            if (s_server
                    ->asOwner(QStringLiteral("SELECT count(*) FROM pg_locks"
                                             " WHERE relation = '%1'::regclass AND granted"
                                             " AND mode = 'AccessExclusiveLock'")
                                  .arg(relation))
                    .rows == QLatin1String("1"))
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    // The server's log so far (the cluster of scripts/pg.sh keeps it in its folder).
    static QString serverLog()
    {
        QFile file(qEnvironmentVariable("KORVA_PG_DIR") + QStringLiteral("/server.log"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("the cluster's log cannot be read (KORVA_PG_DIR)");
        return QString::fromUtf8(file.readAll());
    }

    static inline std::unique_ptr<ServerDatabase> s_server;
};

// Without the role's password a login reaches no table behind the session
// rows and stores no large object: what it asked for is refused.
TEST_F(TrustBoundaryTest, ALoginReachesNothingBeyondTheModulesOwnStatements)
{
    const char *const refused[] = {
        "BEGIN; LOCK TABLE korva.korva_session_row IN ACCESS EXCLUSIVE MODE; COMMIT",
        "DELETE FROM korva.korva_session_row",
        "SELECT count(*) FROM korva.korva_session_row",
        "SELECT lo_from_bytea(0, '\\x00')",
        "SELECT lo_create(0)",
        "SELECT lo_creat(-1)",
    };
    for (const char *sql : refused) {
        const ServerDatabase::Result result =
            s_server->as(QString::fromLatin1(kIntruder), QString::fromLatin1(sql));
        EXPECT_FALSE(result.ok) << sql;
        EXPECT_TRUE(result.error.contains(QLatin1String("permission denied")))
            << sql << ": " << result.error.toStdString();
    }
    EXPECT_EQ(
        s_server->asOwner(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).rows,
        QStringLiteral("0"));
}

// A session keeps at most 1000 session rows: a million would slow every
// later login's clean-up.
TEST_F(TrustBoundaryTest, ASessionKeepsAtMostAThousandSessionRows)
{
    const struct
    {
        int rows;
        bool kept;
    } cases[] = {{1000, true}, {1001, false}, {20000, false}};
    for (const auto &c : cases) {
        const ServerDatabase::Result result =
            s_server->as(QString::fromLatin1(kIntruder),
                         QStringLiteral("INSERT INTO korva.korva_session (name, n_value)"
                                        " SELECT 'x', g FROM generate_series(1, %1) g;"
                                        " SELECT count(*) FROM korva.korva_session")
                             .arg(c.rows));
        EXPECT_EQ(result.ok, c.kept) << c.rows << ": " << result.error.toStdString();
        if (c.kept) {
            EXPECT_EQ(result.rows, QString::number(c.rows));
        } else {
            EXPECT_TRUE(result.error.contains(QLatin1String("ORA-01536")))
                << result.error.toStdString();
        }
    }
}

// The clean-up of ended sessions' rows passes over rows another session
// holds: a session left open after writing its rows delays no login.
TEST_F(TrustBoundaryTest, ASessionLeftOpenDelaysNoLogin)
{
    ASSERT_TRUE(s_server
                    ->as(QString::fromLatin1(kIntruder),
                         QStringLiteral("INSERT INTO korva.korva_session (name) VALUES ('ended')"))
                    .ok);
    auto open = login(kIntruder);
    open->execute(QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME) VALUES ('held')"));
    auto clerk = login(kClerk);
    EXPECT_EQ(errorOf([&] {
                  clerk->execute(
                      QStringLiteral("INSERT INTO KORVA.KORVA_SESSION (NAME) VALUES ('mine')"));
                  clerk->commit();
              }),
              QString());
    EXPECT_EQ(clerk->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.KORVA_SESSION")).toInt(),
              1);
    open->rollback();
}

// What the module's own statements need (DELETE on the session rows and on
// the inconsistency listing) lets a login lock those relations; the
// programs wait 5 s at most and then say why.
TEST_F(TrustBoundaryTest, ALockHeldByAnotherLoginEndsTheWaitWithORA00054)
{
    const struct
    {
        const char *relation;
        const char *victim;
    } cases[] = {
        {"korva.korva_session", "INSERT INTO KORVA.KORVA_SESSION (NAME) VALUES ('login')"},
        {"korva_fis.inconsistencia_contabilizacao",
         "BEGIN KORVA_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.relation);
        const std::unique_ptr<QProcess> holder = s_server->startAs(
            QString::fromLatin1(kIntruder),
            QStringLiteral("BEGIN; LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE; SELECT pg_sleep(12);"
                           " COMMIT")
                .arg(QLatin1String(c.relation)));
        ASSERT_TRUE(lockHeldOn(QString::fromLatin1(c.relation)));
        auto clerk = login(kClerk, DemoDatabase::rolePassword());
        const QString error = errorOf([&] { clerk->execute(QString::fromLatin1(c.victim)); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-00054"))) << error.toStdString();
        holder->kill();
        holder->waitForFinished();
        s_server->asOwner(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                         " WHERE usename = '%1'")
                              .arg(QString::fromLatin1(kIntruder).toLower()));
    }
}

// KORVA_USER logs nobody in and has no server password, so a login attempt
// as it says nothing about a guess: right and wrong fail alike.
TEST_F(TrustBoundaryTest, TheRoleHasNoServerPasswordToGuess)
{
    QStringList errors;
    for (const QString &guess : {DemoDatabase::rolePassword(), QStringLiteral("Errada2026")}) {
        s_server->setPasswordOf(QStringLiteral("KORVA_USER"), guess);
        const ServerDatabase::Result result =
            s_server->as(QStringLiteral("KORVA_USER"), QStringLiteral("SELECT 1"));
        EXPECT_FALSE(result.ok);
        errors << result.error.section(QLatin1String("FATAL:"), 1).trimmed();
    }
    EXPECT_TRUE(errors.first().startsWith(QLatin1String("password authentication failed")))
        << errors.first().toStdString();
    EXPECT_EQ(errors.first(), errors.last());
}

// Wrong role passwords are counted per login even when the caller catches
// the error and rolls back, each written to the server's log with the
// login's name; after 5 the login is refused, the right password too, until
// the owner unlocks it.
TEST_F(TrustBoundaryTest, GuessesAreCountedLoggedAndStoppedAfterFive)
{
    const QString guesser = QString::fromLatin1(kGuesser);
    const QString logBefore = serverLog();
    QElapsedTimer clock;
    clock.start();
    const ServerDatabase::Result guesses = s_server->as(
        guesser, QStringLiteral("DO $$ BEGIN FOR i IN 1 .. 8 LOOP BEGIN"
                                " PERFORM korva_ora.enable_role('KORVA_USER', 'Palpite' || i);"
                                " EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END $$"));
    ASSERT_TRUE(guesses.ok) << guesses.error.toStdString();
    // The third, fourth and fifth guesses waited 0.5 s, 1 s and 2 s first.
    EXPECT_GE(clock.elapsed(), 3500);
    const QString enable = QStringLiteral("SELECT korva_ora.enable_role('KORVA_USER', '%1')")
                               .arg(DemoDatabase::rolePassword());
    const ServerDatabase::Result locked = s_server->as(guesser, enable);
    EXPECT_FALSE(locked.ok);
    EXPECT_TRUE(locked.error.contains(QLatin1String("ORA-28000"))) << locked.error.toStdString();
    // The data layer's way in is held by the same count.
    EXPECT_TRUE(errorOf([&] {
                    login(kGuesser, DemoDatabase::rolePassword());
                }).startsWith(QLatin1String("ORA-28000")));

    const QString log = serverLog().mid(logBefore.size());
    EXPECT_EQ(
        log.count(QStringLiteral("wrong password for role KORVA_USER given by login adivinha")), 5)
        << log.toStdString();
    EXPECT_GE(log.count(QStringLiteral("refused to login adivinha")), 3);

    ASSERT_TRUE(s_server->asOwner(QStringLiteral("SELECT korva_ora.unlock_login('adivinha')")).ok);
    EXPECT_TRUE(s_server->as(guesser, enable).ok);

    // A member made by hand, whose failures nobody counts, is refused.
    korva::test::TestCluster::withRolesLocked([] {
        korva::test::TestCluster::createLoginRole(QStringLiteral("korva_sem_contador"),
                                                  DemoDatabase::password());
        s_server->build({QStringLiteral("GRANT korva_user TO korva_sem_contador")});
    });
    const ServerDatabase::Result uncounted =
        s_server->as(QStringLiteral("KORVA_SEM_CONTADOR"), enable);
    EXPECT_TRUE(uncounted.error.contains(QLatin1String("ORA-28000")))
        << uncounted.error.toStdString();
}

// With every statement logged, neither a right nor a wrong role password
// given through the data layer appears in the server's log.
TEST_F(TrustBoundaryTest, NoStatementLogShowsTheRolePassword)
{
    s_server->build(
        {QStringLiteral("ALTER DATABASE %1 SET log_statement = 'all'").arg(s_server->name())});
    const QString logBefore = serverLog();
    const QString wrong = QStringLiteral("Errada8Xq3Zt");
    EXPECT_TRUE(errorOf([&] { login(kClerk, wrong); }).startsWith(QLatin1String("ORA-01979")));
    EXPECT_EQ(errorOf([&] { login(kClerk, DemoDatabase::rolePassword()); }), QString());
    s_server->build(
        {QStringLiteral("ALTER DATABASE %1 RESET log_statement").arg(s_server->name())});
    const QString log = serverLog().mid(logBefore.size());
    EXPECT_TRUE(log.contains(QLatin1String("enable_role"))) << "statements were logged";
    EXPECT_FALSE(log.contains(wrong));
    EXPECT_FALSE(log.contains(DemoDatabase::rolePassword()));

    // What the log shows (the proof of the right password) fits no other
    // session's challenge.
    const QRegularExpressionMatch logged =
        QRegularExpression(QStringLiteral("\\$2 = '([A-Za-z0-9+/=]{44})'")).match(log);
    ASSERT_TRUE(logged.hasMatch()) << log.toStdString();
    const ServerDatabase::Result replayed =
        s_server->as(QString::fromLatin1(kIntruder),
                     QStringLiteral("SELECT 1 FROM korva_ora.role_challenge('KORVA_USER');"
                                    " SELECT korva_ora.enable_role_proof('KORVA_USER', '%1')")
                         .arg(logged.captured(1)));
    EXPECT_FALSE(replayed.ok);
    EXPECT_TRUE(replayed.error.contains(QLatin1String("ORA-01979")))
        << replayed.error.toStdString();
}

} // namespace
} // namespace korva::hostdb::test
