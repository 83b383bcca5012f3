// korva-host on a server database: it logs in with the server's
// authentication, hands its session over, the module adopts that one
// connection, and the report form opens.
#include "tests/batch/ServerDemoDatabase.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(HostServerTest, TheModuleWorksOnTheHostsOneConnection)
{
    const korva::test::ServerDemoDatabase demo(QStringLiteral(KORVA_DEMODB), 200, 7);
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    host.setProcessEnvironment(environment);
    host.start(QStringLiteral(KORVA_HOST),
               {QStringLiteral("--db"), demo.serverAddress(), QStringLiteral("--user"),
                QStringLiteral("DEMO"), QStringLiteral("--password-file"), demo.serverCredentials(),
                QStringLiteral("--open-report"), QStringLiteral("nonmodal"),
                QStringLiteral("--quit-after-ms"), QStringLiteral("5000")});
    ASSERT_TRUE(host.waitForStarted());
    // The server sessions of the demo user in this database while the host
    // runs: the host's, which the module adopted, and no other.
    const QString sessions =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE datname = '%1'"
                       " AND usename = 'demo'")
            .arg(demo.name());
    int most = 0;
    bool attached = false;
    QString out;
    while (!host.waitForFinished(200)) {
        out += QString::fromUtf8(host.readAllStandardOutput());
        attached = attached || out.contains(QLatin1String("module attached"));
        if (attached)
            most = std::max(most, demo.psql(QString(), sessions).toInt());
    }
    out += QString::fromUtf8(host.readAllStandardOutput());
    const QString err = QString::fromUtf8(host.readAllStandardError());
    EXPECT_EQ(host.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(out.contains(
        QStringLiteral("korva-host: module attached to %1 as DEMO").arg(demo.serverAddress())))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("open window: F_RExpedicao")))
        << out.toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("korva-host: closed")));
    EXPECT_EQ(most, 1);
}

} // namespace
