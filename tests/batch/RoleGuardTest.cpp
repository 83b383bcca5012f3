// The role KORVA_USER is enabled by its password, and on the server the
// business data are reached only by a server session that gave it: the
// server checks it, whatever client connects.
#include "ProgramRun.h"
#include "ServerDemoDatabase.h"

#include <QFile>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace korva::test {
namespace {

class RoleGuardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<ServerDemoDatabase>(QStringLiteral(KORVA_DEMODB), 200, 3);
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    static QString privateFile(const QString &name, const QByteArray &text)
    {
        const QString path = s_demo->folder() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_TRUE(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        file.write(text);
        return path;
    }

    static QString rolePassword() { return s_demo->rolePassword(); }

    // korva-expedicao as REGIONAL, its password alone in the password file.
    static ProgramRun dispatchRows(bool server, const QStringList &login)
    {
        return runProgram(
            QStringLiteral(KORVA_EXPEDICAO),
            QStringList{QStringLiteral("--db"), server ? s_demo->serverAddress() : s_demo->file(),
                        QStringLiteral("--user"), QStringLiteral("REGIONAL")} +
                login +
                QStringList{QStringLiteral("--billing"), QStringLiteral("01/10/2026"),
                            QStringLiteral("30/11/2026"), QStringLiteral("--explain")},
            120000);
    }

    static QString asRegional(const QString &sql) { return s_demo->psql("REGIONAL", sql); }

    static inline std::unique_ptr<ServerDemoDatabase> s_demo;
};

TEST_F(RoleGuardTest, AWrongRolePasswordIsRefusedAsOnTheFile)
{
    const QString password =
        privateFile(QStringLiteral("user"), QByteArray(ServerDemoDatabase::kPassword) + '\n');
    const QString wrong = privateFile(QStringLiteral("wrong"), "Errada2026\n");
    const QStringList login{QStringLiteral("--password-file"), password,
                            QStringLiteral("--role-password-file"), wrong};
    const ProgramRun file = dispatchRows(false, login);
    const ProgramRun server = dispatchRows(true, login);
    EXPECT_EQ(file.exitCode, 1);
    EXPECT_TRUE(file.err.contains(QLatin1String("ORA-01979"))) << file.err.toStdString();
    EXPECT_EQ(server.exitCode, file.exitCode);
    EXPECT_EQ(server.err.toStdString(), file.err.toStdString());
    EXPECT_FALSE(server.err.contains(QLatin1String("Errada2026")));
}

TEST_F(RoleGuardTest, TheProgramsNeedTheRolePasswordOnTheServer)
{
    const QString password =
        privateFile(QStringLiteral("user"), QByteArray(ServerDemoDatabase::kPassword) + '\n');
    const ProgramRun without = dispatchRows(true, {QStringLiteral("--password-file"), password});
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_TRUE(without.err.contains(QLatin1String("KORVA_USER needs its password")))
        << without.err.toStdString();

    const QString role = privateFile(QStringLiteral("role"), rolePassword().toUtf8() + '\n');
    const ProgramRun with = dispatchRows(true, {QStringLiteral("--password-file"), password,
                                                QStringLiteral("--role-password-file"), role});
    EXPECT_EQ(with.exitCode, 0) << with.err.toStdString();
    EXPECT_FALSE(with.out.endsWith(QLatin1String("ROWS=0\n")));
    // The credentials file serves both passwords, as on the file.
    const ProgramRun credentials =
        dispatchRows(true, {QStringLiteral("--password-file"), s_demo->serverCredentials()});
    EXPECT_EQ(credentials.out.toStdString(), with.out.toStdString());
}

// Any client, the data layer skipped: a plain server session of a member of
// KORVA_USER sees no business row until it enables the role with its
// password, and cannot mark itself or read the role's verifier.
TEST_F(RoleGuardTest, TheServerShowsNoBusinessRowsWithoutTheRole)
{
    const QString counts =
        QStringLiteral("SELECT (SELECT count(*) FROM korva_ven.pedido) || ',' ||"
                       " (SELECT count(*) FROM korva_ven.item_pedido_lote) || ',' ||"
                       " (SELECT count(*) FROM korva_ven.v_lote_abate_romaneio) || ',' ||"
                       " (SELECT count(*) FROM korva_fis.empresa)");
    EXPECT_EQ(asRegional(counts), QStringLiteral("0,0,0,0"));
    EXPECT_THROW(asRegional(QStringLiteral("SELECT korva_ora.enable_role('KORVA_USER', "
                                           "'Errada2026'); ") +
                            counts),
                 std::runtime_error);
    const QString enabled = asRegional(QStringLiteral("SELECT korva_ora.enable_role("
                                                      "'KORVA_USER', '%1'); ")
                                           .arg(rolePassword()) +
                                       counts);
    const QStringList values = enabled.split(QLatin1Char(','));
    ASSERT_EQ(values.size(), 4) << enabled.toStdString();
    for (const QString &value : values)
        EXPECT_GT(value.toInt(), 0) << enabled.toStdString();
    // The mark is the server session's: the next one starts without the role.
    EXPECT_EQ(asRegional(counts), QStringLiteral("0,0,0,0"));

    for (const char *sql :
         {"SELECT verifier FROM korva_ora.role_verifier",
          "INSERT INTO korva_ora.enabled_session SELECT pg_backend_pid(), now(), 'korva_user'",
          "SELECT korva_ora.matches('x', 'y')",
          "ALTER TABLE korva_ven.pedido DISABLE ROW LEVEL"
          " SECURITY"}) {
        try {
            asRegional(QString::fromLatin1(sql));
            ADD_FAILURE() << sql << " was allowed";
        } catch (const std::runtime_error &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String("denied")) ||
                        QString::fromUtf8(error.what()).contains(QLatin1String("owner")))
                << sql << ": " << error.what();
        }
    }
}

// The listing of accounting inconsistencies is written by routines with
// their owner's rights, which the row policies do not hold: they check the
// session's mark themselves.
TEST_F(RoleGuardTest, OnlyASessionWithTheRoleWritesTheInconsistencyListing)
{
    const QString enable =
        QStringLiteral("SELECT korva_ora.enable_role('KORVA_USER', '%1'); ").arg(rolePassword());
    for (const char *routine : {"grava_inconsistencia", "zera_inconsistencia"}) {
        const QString call = QStringLiteral("SELECT korva_fis_pkg_inconsistencia_contabil.%1(); ")
                                 .arg(QLatin1String(routine));
        try {
            asRegional(call);
            ADD_FAILURE() << routine << " ran without the role";
        } catch (const std::runtime_error &error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(QLatin1String("ORA-01031")))
                << routine << ": " << error.what();
        }
        EXPECT_NO_THROW(asRegional(enable + call)) << routine;
    }
    EXPECT_EQ(asRegional(enable + QStringLiteral("SELECT count(*) FROM "
                                                 "korva_fis.inconsistencia_contabilizacao")),
              QStringLiteral("0"));
}

// A database without the guard has nothing that could check the password:
// the role is refused there, never taken unchecked.
TEST_F(RoleGuardTest, WithoutTheGuardTheRoleIsRefused)
{
    const QString role = privateFile(QStringLiteral("role"), rolePassword().toUtf8() + '\n');
    const QString password =
        privateFile(QStringLiteral("user"), QByteArray(ServerDemoDatabase::kPassword) + '\n');
    const QStringList login{QStringLiteral("--password-file"), password,
                            QStringLiteral("--role-password-file"), role};
    s_demo->superuser(
        QStringLiteral("ALTER FUNCTION korva_ora.role_challenge(text) RENAME TO put_aside"));
    const ProgramRun refused = dispatchRows(true, login);
    s_demo->superuser(
        QStringLiteral("ALTER FUNCTION korva_ora.put_aside(text) RENAME TO role_challenge"));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.err.contains(QLatin1String("ORA-01031"))) << refused.err.toStdString();
    EXPECT_EQ(dispatchRows(true, login).exitCode, 0);
}

} // namespace
} // namespace korva::test
