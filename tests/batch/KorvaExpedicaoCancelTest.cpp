// korva-expedicao stopped by SIGINT or SIGTERM in the middle of a long
// statement, on a file and on a server database: it ends as a stop (exit
// 2), writes no file, and the server is left running no statement of it.
// The statement is made endless by a traceability routine that never
// returns, which only the synthetic report with the traceability code calls.
#include "ProgramRun.h"
#include "ServerDemoDatabase.h"

#include "db/Session.h"

#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <signal.h>
#include <tuple>
#include <unistd.h>

namespace korva::test {
namespace {

using Case = std::tuple<bool /*server*/, int /*signal*/>;

class KorvaExpedicaoCancelTest : public ::testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<ServerDemoDatabase>(QStringLiteral(KORVA_DEMODB), 200, 5);
        s_demo->superuser(QStringLiteral(
            "CREATE OR REPLACE FUNCTION "
            "korva_pcp_pkg_parametros.reformata_cod_rastreabilidade(empresa numeric, codigo text)"
            " RETURNS text LANGUAGE plpgsql VOLATILE"
            " AS $$ BEGIN PERFORM pg_catalog.pg_sleep(3600); RETURN codigo; END $$"));
        QString join = QStringLiteral("KORVA_VEN.PRODUTO P0");
        for (int i = 1; i < 8; ++i)
            join += QStringLiteral(", KORVA_VEN.PRODUTO P%1").arg(i);
        std::unique_ptr<db::Session> owner = db::Session::createAsOwner(s_demo->file());
        owner->createFunction(
            QStringLiteral("KORVA_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE"),
            {QStringLiteral("EMPRESA"), QStringLiteral("CODIGO")},
            QStringLiteral("(SELECT :CODIGO FROM DUAL WHERE (SELECT COUNT(*) FROM %1) >= 0)")
                .arg(join));
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    // Backends of the demo user in the server database (state: any when empty).
    static int serverStatements(const QString &state)
    {
        QString sql = QStringLiteral("SELECT count(*) FROM pg_catalog.pg_stat_activity"
                                     " WHERE datname = current_database() AND usename = 'demo'");
        if (!state.isEmpty())
            sql += QStringLiteral(" AND state = '%1'").arg(state);
        return s_demo->superuser(sql).trimmed().toInt();
    }

    // CPU seconds the process has used.
    static double cpuSeconds(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return 0;
        const QByteArray line = stat.readAll();
        // Fields after the command's closing parenthesis; utime and stime
        // are the 14th and 15th of the line.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13)
            return 0;
        return double(fields[11].toLongLong() + fields[12].toLongLong()) /
               double(::sysconf(_SC_CLK_TCK));
    }

    static inline std::unique_ptr<ServerDemoDatabase> s_demo;
};

TEST_P(KorvaExpedicaoCancelTest, ASignalStopsTheStatementAndTheProgram)
{
    const auto [server, signal] = GetParam();
    const QString pdf = s_demo->folder() + QStringLiteral("/stopped.pdf");
    QProcess program;
    program.start(
        QStringLiteral(KORVA_EXPEDICAO),
        {QStringLiteral("--db"), server ? s_demo->serverAddress() : s_demo->file(),
         QStringLiteral("--user"), QStringLiteral("DEMO"), QStringLiteral("--password-file"),
         server ? s_demo->serverCredentials() : s_demo->fileCredentials(),
         QStringLiteral("--company"), QStringLiteral("1"), QStringLiteral("--synthetic"),
         QStringLiteral("--traceability"), QStringLiteral("--billing"),
         QStringLiteral("01/01/2000"), QStringLiteral("31/12/2099"), QStringLiteral("--pdf"), pdf});
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForStarted());
    // Inside the endless statement: the server runs it, or the process has
    // spent more time than a login and the statements before it take.
    bool running = false;
    for (int i = 0; i < 600 && !running && program.state() == QProcess::Running; ++i) {
        QThread::msleep(100);
        running = server ? serverStatements(QStringLiteral("active")) == 1
                         : cpuSeconds(program.processId()) > 2.0;
    }
    ASSERT_TRUE(running) << program.readAllStandardError().toStdString();

    ::kill(pid_t(program.processId()), signal);
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2) << program.readAllStandardError().toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    if (server) {
        // The server let go of the statement (and of the session) too.
        int left = -1;
        for (int i = 0; i < 100 && left != 0; ++i) {
            left = serverStatements(QString());
            if (left != 0)
                QThread::msleep(100);
        }
        EXPECT_EQ(left, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, KorvaExpedicaoCancelTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(SIGINT, SIGTERM)),
                         [](const ::testing::TestParamInfo<Case> &test) {
                             return std::string(std::get<0>(test.param) ? "Server" : "File") +
                                    (std::get<1>(test.param) == SIGINT ? "Sigint" : "Sigterm");
                         });

} // namespace
} // namespace korva::test
