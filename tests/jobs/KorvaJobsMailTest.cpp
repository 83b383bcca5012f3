// korva-jobs mailing its files through a real SMTP server on the loopback
// (smtp_server.py, aiosmtpd), with TLS from the start or through STARTTLS,
// a throwaway self-signed certificate and authentication.
#include "KorvaJobsRun.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace korva::test {
namespace {

// In the demo of 15,000 boxes (seed 1), company 1 has three load lists on
// 06/10/2026 (19, 27 and 83), none on 01/01/2026.
const QString kDay = QStringLiteral("06/10/2026");
// Serves as the login the server expects and also as the sender's address in the job file.
const QString kSmtpUser = QStringLiteral("relatorios@korva.test");
const QString kPython = QStringLiteral("/usr/bin/python3"); // Debian's, with aiosmtpd

// The mail server, started in its own folder and stopped when destroyed
// (and by itself when the test dies: it ends when its standard input closes).
class SmtpServer
{
public:
    enum class Tls
    {
        Implicit,
        StartTls,
        None, // no TLS at all
    };

    // Starts the script and waits until it prints "ready PORT", so a test can connect as soon as
    // it holds the object. The script announces its port, and the tests build their address from
    // port().
    SmtpServer(Tls tls, const QString &certificate, const QString &key, const QString &passwordFile,
               const QString &folder)
    {
        m_process.start(kPython, {QStringLiteral(KORVA_SMTP_SERVER),
                                  tls == Tls::Implicit   ? "tls"
                                  : tls == Tls::StartTls ? "starttls"
                                                         : "plain",
                                  certificate, key, kSmtpUser, passwordFile, folder});
        // The wait fails after 20 seconds without output or when the process ends, which leaves
        // the loop with the port still 0. Lines that do not begin with "ready " are skipped.
        while (m_process.waitForReadyRead(20000)) {
            const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
            if (line.startsWith("ready ")) {
                // Skips the six characters of "ready ": a line "ready 2525" gives 2525.
                m_port = line.mid(6).toInt();
                break;
            }
        }
        // A fatal ASSERT cannot be used in a constructor, so a server that did not start is
        // recorded here and the test goes on with port 0. What the script wrote to its standard
        // error tells why.
        EXPECT_GT(m_port, 0) << m_process.readAllStandardError().toStdString();
    }
    ~SmtpServer() { stop(); }
    SmtpServer(const SmtpServer &) = delete;
    SmtpServer &operator=(const SmtpServer &) = delete;

    int port() const { return m_port; }
    // May be called by a test to take the server down early; the destructor then calls it again,
    // finds the process not running and returns.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        // The script ends when its standard input closes, so this is the polite way to stop it. It
        // is killed only if it is still there after 10 seconds, and then waited for, so that the
        // QProcess is not destroyed with a running child.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QProcess m_process;
    // Stays 0 until the script has said it is ready.
    int m_port = 0;
};

// Runs the real korva-jobs against a real server. The database, certificate and SMTP password are
// made once for the suite in s_data, and the tests do not change them. Each test gets its own
// m_dir, with "out" for the reports, "mail" for what the server took, and jobs.conf. The usual
// path is startServer(), runJobFile() with the server's address, then received() to see what
// arrived.
class KorvaJobsMailTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_data = std::make_unique<QTemporaryDir>();
        const QString folder = s_data->path();
        // The seed and the number of boxes must stay as they are: the tests name load lists 19, 27
        // and 83, which come from this very data.
        const ProgramRun demo =
            runProgram(QStringLiteral(KORVA_DEMODB),
                       {folder + "/demo.db", "--boxes", "15000", "--seed", "1"}, 300000);
        ASSERT_EQ(demo.exitCode, 0) << demo.err.toStdString();
        // A throwaway certificate for the loopback, trusted through ca_file.
        const ProgramRun openssl =
            runProgram("openssl",
                       {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                        "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                        folder + "/key.pem", "-out", folder + "/cert.pem"},
                       60000);
        ASSERT_EQ(openssl.exitCode, 0) << openssl.err.toStdString();
        // Read by both sides, the server and the job file, so the login succeeds unless a test
        // passes another password file.
        writePrivate(folder + "/smtp.password", "Corr3io-do-dia\n");
    }
    // Removes the shared folder when the suite ends, rather than leaving it to the destruction of
    // statics at exit.
    static void TearDownTestSuite() { s_data.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("out"));
        ASSERT_TRUE(QDir(m_dir.path()).mkpath("mail"));
    }

    static QString data(const QString &name) { return s_data->filePath(name); }
    // Without a name this is the folder itself; with one, the file of that name in it.
    QString out(const QString &name = {}) const
    {
        return name.isEmpty() ? m_dir.filePath("out") : m_dir.filePath("out/" + name);
    }

    std::unique_ptr<SmtpServer> startServer(SmtpServer::Tls tls) const
    {
        return std::make_unique<SmtpServer>(tls, data("cert.pem"), data("key.pem"),
                                            data("smtp.password"), m_dir.filePath("mail"));
    }

    // Writes a job file with the mail server at url and the job's lines,
    // and runs it.
    ProgramRun runJobFile(const QString &url, const QString &jobLines,
                          const QString &smtpPassword = data("smtp.password"),
                          const QString &userPassword = data("demo.db.credentials")) const
    {
        const QString jobs = m_dir.filePath("jobs.conf");
        // The file must keep other users out, or korva-jobs would refuse it. The eight values go
        // in with one call of arg, so a percent sign inside a value is not taken for a place to
        // fill. {load_list} and {window} stay as they are for korva-jobs. The job's lines come
        // last, at %8, so they fall into the [job] section.
        writePrivate(jobs, QStringLiteral("[mail]\n"
                                          "server = %1\n"
                                          "user = %2\n"
                                          "password_file = %3\n"
                                          "from = %2\n"
                                          "ca_file = %4\n"
                                          "\n"
                                          "[job expedicao]\n"
                                          "db = %5\n"
                                          "user = DEMO\n"
                                          "password_file = %6\n"
                                          "folder = %7\n"
                                          "subject = Expedição {load_list} de {window}\n"
                                          "%8")
                               .arg(url, kSmtpUser, smtpPassword, data("cert.pem"), data("demo.db"),
                                    userPassword, out(), jobLines)
                               .toUtf8());
        return runJobs({"--jobs", jobs});
    }

    // The messages the server took, in order.
    QJsonArray received() const
    {
        // Reads the mail folder and not the server, so it also works after the server has been
        // stopped. It returns what the folder holds so far, which in a test with several runs
        // includes the earlier ones.
        const ProgramRun dump =
            runProgram(kPython, {QStringLiteral(KORVA_MAIL_DUMP), m_dir.filePath("mail")}, 60000);
        // Output that is not JSON turns into an empty array, just like an empty mailbox. This
        // check keeps a failed dump from passing as "nothing was sent".
        EXPECT_EQ(dump.exitCode, 0) << dump.err.toStdString();
        return QJsonDocument::fromJson(dump.out.toUtf8()).array();
    }

    // The SHA-256 of a file written, as hex.
    QString digestOf(const QString &name) const
    {
        // If the file cannot be opened the failure is recorded and the digest is that of no bytes,
        // which will not match a real attachment.
        QFile file(out(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return QString::fromLatin1(
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex());
    }

    // Each attachment of message is byte for byte the file of its name.
    void expectAttachmentsAreTheFiles(const QJsonObject &message, const QStringList &names) const
    {
        // Compares digests and not contents: the dump gives a SHA-256 for each attachment, and
        // digestOf works out that of the file on disk with the same name.
        const QJsonArray attachments = message["attachments"].toArray();
        QStringList attached;
        for (const auto &value : attachments) {
            const QJsonObject attachment = value.toObject();
            const QString name = attachment["name"].toString();
            attached << name;
            EXPECT_EQ(attachment["sha256"].toString(), digestOf(name)) << name.toStdString();
            EXPECT_EQ(attachment["type"].toString(),
                      name.endsWith(".pdf")
                          ? "application/pdf"
                          : "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
        }
        // The loop checks just what is attached, so a missing file would slip through it.
        // Comparing the whole list catches missing, extra and reordered files.
        EXPECT_EQ(attached, names);
    }

    // Shared by the tests of the suite and empty until SetUpTestSuite has run.
    static inline std::unique_ptr<QTemporaryDir> s_data;
    QTemporaryDir m_dir;
};

// Goes through the kinds within each load list: {19, 27} and {a, b} give 19-a, 19-b, 27-a, 27-b.
// The same list is compared with the folder and with the attachments, so this order matters. The
// day is that of kDay, written into the name, and must change with it.
QStringList filesOf(const QStringList &loadLists, const QStringList &kinds)
{
    QStringList names;
    for (const QString &loadList : loadLists)
        for (const QString &kind : kinds)
            names << QStringLiteral("romaneio-%1-2026-10-06-%2").arg(loadList, kind);
    return names;
}

TEST_F(KorvaJobsMailTest, OneMessagePerJobOverTlsCarriesEveryFileAsWritten)
{
    const auto server = startServer(SmtpServer::Tls::Implicit);
    const ProgramRun run =
        runJobFile(QStringLiteral("smtps://127.0.0.1:%1").arg(server->port()),
                   "window = " + kDay +
                       "\nreports = analytic pdf, synthetic xlsx\n"
                       "mail_to = expedicao@korva.test, transporte@korva.test\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Three load lists in two reports make the six files that the body and the output count below.
    const QStringList files = filesOf({"19", "27", "83"}, {"analitico.pdf", "sintetico.xlsx"});
    EXPECT_EQ(entriesOf(out()), files);
    const QJsonArray messages = received();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject message = messages.at(0).toObject();
    EXPECT_EQ(message["to"].toString(), "expedicao@korva.test, transporte@korva.test");
    EXPECT_EQ(message["subject"].toString(), "Expedição todos de 06/10/2026");
    expectAttachmentsAreTheFiles(message, files);
    const QString body = message["body"].toString();
    // Each file has its own line in the body, with the load list it belongs to.
    for (const QString &name : files)
        EXPECT_TRUE(body.contains("  " + name + " (romaneio ")) << body.toStdString();
    EXPECT_TRUE(body.contains(", 0 falha(s).")) << body.toStdString();
    EXPECT_TRUE(body.contains("Total: 6 arquivo(s) (")) << body.toStdString();
    EXPECT_TRUE(run.out.contains("mailed \"Expedição todos de 06/10/2026\" to "
                                 "expedicao@korva.test, transporte@korva.test (6 file(s))"))
        << run.out.toStdString();
}

TEST_F(KorvaJobsMailTest, OneMessagePerLoadListOverStartTls)
{
    const auto server = startServer(SmtpServer::Tls::StartTls);
    const ProgramRun run =
        runJobFile(QStringLiteral("smtp://127.0.0.1:%1").arg(server->port()),
                   "window = " + kDay + "\nmail_to = expedicao@korva.test\nmail_per = load-list\n");
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray messages = received();
    ASSERT_EQ(messages.size(), 3);
    // The messages must come in this order, one for each load list, as the loop matches them by
    // position.
    const QStringList loadLists = {"19", "27", "83"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject message = messages.at(i).toObject();
        EXPECT_EQ(message["subject"].toString(),
                  QStringLiteral("Expedição %1 de 06/10/2026").arg(loadLists.at(i)));
        // The job has no "reports" line, so each load list gives just the analytic PDF, and a
        // message carries its own load list's file and no other.
        expectAttachmentsAreTheFiles(message, filesOf({loadLists.at(i)}, {"analitico.pdf"}));
        EXPECT_TRUE(message["body"].toString().contains("Total: 1 arquivo(s)"));
    }
}

TEST_F(KorvaJobsMailTest, AFailingRunIsToldInItsMessage)
{
    const auto server = startServer(SmtpServer::Tls::Implicit);
    // A folder that already bears the report's name keeps that one file from being written, so
    // load list 27 fails while 19 and 83 go through.
    ASSERT_TRUE(QDir(out()).mkdir("romaneio-27-2026-10-06-analitico.pdf"));
    const ProgramRun run = runJobFile(QStringLiteral("smtps://127.0.0.1:%1").arg(server->port()),
                                      "window = " + kDay + "\nmail_to = expedicao@korva.test\n");
    // The mail went out, yet the run ends with 1 because a report failed.
    EXPECT_EQ(run.exitCode, 1);
    const QJsonArray messages = received();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject message = messages.at(0).toObject();
    EXPECT_EQ(message["subject"].toString(), "FALHA: Expedição todos de 06/10/2026");
    // The files that were written are still sent; the failed one appears only in the body, with
    // its reason.
    expectAttachmentsAreTheFiles(message, filesOf({"19", "83"}, {"analitico.pdf"}));
    const QString body = message["body"].toString();
    EXPECT_TRUE(body.contains("romaneio-27-2026-10-06-analitico.pdf (romaneio 27 de 06/10/2026): "
                              "FALHOU: "))
        << body.toStdString();
    EXPECT_TRUE(body.contains(", 1 falha(s).")) << body.toStdString();
}

TEST_F(KorvaJobsMailTest, AJobThatCannotLogInMailsWhy)
{
    const auto server = startServer(SmtpServer::Tls::Implicit);
    writePrivate(m_dir.filePath("wrong.password"), "not-the-password\n");
    // The SMTP password is the right one and the database password the wrong one, so the job fails
    // before any report but can still send its mail.
    const ProgramRun run = runJobFile(QStringLiteral("smtps://127.0.0.1:%1").arg(server->port()),
                                      "window = " + kDay + "\nmail_to = expedicao@korva.test\n",
                                      data("smtp.password"), m_dir.filePath("wrong.password"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("korva-jobs: job expedicao: cannot log in as DEMO: "))
        << run.err.toStdString();
    // No login means no reports, so the message has nothing to attach and carries the reason in
    // its body.
    EXPECT_TRUE(entriesOf(out()).isEmpty());
    const QJsonArray messages = received();
    ASSERT_EQ(messages.size(), 1);
    const QJsonObject message = messages.at(0).toObject();
    EXPECT_EQ(message["subject"].toString(), "FALHA: Expedição todos de 06/10/2026");
    EXPECT_TRUE(message["attachments"].toArray().isEmpty());
    EXPECT_TRUE(
        message["body"].toString().contains("não pôde ser feito:\n\ncannot log in as DEMO: "))
        << message["body"].toString().toStdString();
    // The reason is passed on by mail, so it must not repeat the password that was tried.
    EXPECT_FALSE(message["body"].toString().contains("not-the-password"));
}

TEST_F(KorvaJobsMailTest, NothingToSendSendsNothingUnlessAsked)
{
    const auto server = startServer(SmtpServer::Tls::Implicit);
    const QString url = QStringLiteral("smtps://127.0.0.1:%1").arg(server->port());
    // On this day the demo has no load list. Without mail_when_empty nothing is sent, and exit
    // code 2 tells that there was nothing to do.
    const ProgramRun quiet =
        runJobFile(url, "window = 01/01/2026\nmail_to = expedicao@korva.test\n");
    EXPECT_EQ(quiet.exitCode, 2) << quiet.err.toStdString();
    EXPECT_TRUE(received().isEmpty());
    EXPECT_TRUE(entriesOf(out()).isEmpty());

    const ProgramRun asked = runJobFile(
        url, "window = 01/01/2026\nmail_to = expedicao@korva.test\nmail_when_empty = yes\n");
    // Asking for the mail does not change the exit code.
    EXPECT_EQ(asked.exitCode, 2) << asked.err.toStdString();
    // Both runs share one mail folder. It was empty after the first, so the one message here comes
    // from the second.
    const QJsonArray messages = received();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.at(0).toObject()["attachments"].toArray().isEmpty());
    EXPECT_TRUE(messages.at(0).toObject()["body"].toString().contains("Nenhum romaneio a enviar."));
}

// A server that refuses the message, refuses the login or is not there:
// an error naming the server and why, exit 4, and the files written all the same.
TEST_F(KorvaJobsMailTest, AServerThatRefusesOrIsDownIsAClearErrorAndTheFilesStay)
{
    // Not const, unlike in the other tests, because the last case stops the server.
    auto server = startServer(SmtpServer::Tls::StartTls);
    // Taken while the server runs; once it is stopped, the same address leads to a port where it
    // no longer listens.
    const QString url = QStringLiteral("smtp://127.0.0.1:%1").arg(server->port());
    writePrivate(m_dir.filePath("wrong.password"), "not-the-password\n");
    struct Case
    {
        const char *label;
        QString mailTo;
        QString smtpPassword;
        // Stops the server before the run. It is not started again, so this case has to stay last.
        bool down;
        const char *reason;
    };
    const Case cases[] = {
        {"message refused", "refuse@korva.test", data("smtp.password"), false,
         "the server replied \"554 5.7.1 Message refused by policy\""},
        {"login refused", "expedicao@korva.test", m_dir.filePath("wrong.password"), false,
         "the server replied \"535 5.7.8 Authentication credentials invalid\""},
        {"server down", "expedicao@korva.test", data("smtp.password"), true,
         "Couldn't connect to server"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.down)
            server->stop();
        // Empties the folder, so the files found below are those of this run. This removes the
        // folder itself too, and korva-jobs refuses a job whose folder does not exist, so it is
        // made again.
        QDir(out()).removeRecursively();
        QDir().mkpath(out());
        const ProgramRun run =
            runJobFile(url, "window = " + kDay + "\nmail_to = " + c.mailTo + "\n", c.smtpPassword);
        // 4 tells a mail that failed from a report that failed, which gives 1.
        EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("korva-jobs: job expedicao: mail server " + url +
                                     ": message \"Expedição todos de 06/10/2026\" not sent: "))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << run.err.toStdString();
        // Looks for both passwords, the right one by its first letters, since either may be the
        // one in use.
        EXPECT_FALSE(run.err.contains("Corr3io") || run.err.contains("not-the-password"));
        // The reports are written before the mail is tried, so a failed mail does not cost them.
        EXPECT_EQ(entriesOf(out()), filesOf({"19", "27", "83"}, {"analitico.pdf"}));
        EXPECT_TRUE(received().isEmpty());
    }
}

TEST_F(KorvaJobsMailTest, AServerWithoutTlsIsNotSentTheLoginOrTheFiles)
{
    const auto server = startServer(SmtpServer::Tls::None);
    const ProgramRun run = runJobFile(QStringLiteral("smtp://127.0.0.1:%1").arg(server->port()),
                                      "window = " + kDay + "\nmail_to = expedicao@korva.test\n");
    EXPECT_EQ(run.exitCode, 4) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("not sent: STARTTLS not supported")) << run.err.toStdString();
    // Nothing reached the server's folder, while the reports on disk are complete.
    EXPECT_TRUE(received().isEmpty());
    EXPECT_EQ(entriesOf(out()), filesOf({"19", "27", "83"}, {"analitico.pdf"}));
}

} // namespace
} // namespace korva::test
