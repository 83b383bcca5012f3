// Job files: what a plant writes once, read whole and refused whole.
#include "jobs/JobFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korva::jobs {
namespace {

// Gives each test a folder of its own with the password files and the output folder that a job
// names. They must be real files, because parse refuses a missing folder, a missing password file
// and one that other users may read. Tests build their text from goodJob() and mailSection(),
// change one thing and hand it to parse().
class JobFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        write("user.password", "s3cret\n", QFile::ReadOwner | QFile::WriteOwner);
        write("smtp.password", "m41l\n", QFile::ReadOwner | QFile::WriteOwner);
        // Same content as user.password but readable by group and others, so a case that swaps one
        // name for the other is refused for its permissions alone.
        write("open.password", "s3cret\n",
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        ASSERT_TRUE(QDir(m_dir.path()).mkdir("out"));
    }

    // An ASSERT here returns from this helper, not from the test that called it; the failure is
    // still recorded. The permissions are set after the content is written, and must keep
    // WriteOwner if the same name is to be written again, as jobs.conf is.
    void write(const QString &name, const QByteArray &content, QFile::Permissions permissions)
    {
        QFile file(m_dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        file.setPermissions(permissions);
    }

    // Relative paths in the text are taken from m_dir, and the day is fixed, so "yesterday" means
    // 17/12/2026 whenever the test runs.
    JobFile parse(const QString &text) const
    {
        return JobFile::parse(text, m_dir.path(), QDate(2026, 12, 18));
    }

    static QString goodJob(const QString &extra = {})
    {
        return QStringLiteral("[job expedicao]\n"
                              "db = demo.db\n"
                              "user = DEMO\n"
                              "password_file = user.password\n"
                              "window = yesterday\n"
                              "folder = out\n") +
               extra;
    }

    static QString mailSection()
    {
        return QStringLiteral("[mail]\n"
                              "server = smtps://mail.example.com\n"
                              "user = relatorios@example.com\n"
                              "password_file = smtp.password\n"
                              "from = relatorios@example.com\n");
    }

    QTemporaryDir m_dir;
};

TEST_F(JobFileTest, ReadsEveryJobWithItsSettings)
{
    // Mixes what a file may hold: both comment signs, blank lines, a quoted title with spaces,
    // lists with commas, and a second job with other settings, which must not take over anything
    // from the first.
    const JobFile file =
        parse("# every evening\n" + mailSection() + "\n" +
              goodJob("company = 2\n"
                      "filters = --region 3 --lines 3,12,40 --title \"Expedição do dia\"\n"
                      "reports = analytic pdf, synthetic xlsx\n"
                      "pattern = E{company}-{load_list}-{type}.{ext}\n"
                      "mail_to = a@example.com, b@example.com\n"
                      "mail_per = load-list\n"
                      "subject = Romaneio {load_list}\n") +
              "\n; the second\n[job mensal]\n"
              "db = postgresql:///korva?host=/run/postgresql\nuser = REGIONAL\n"
              "password_file = user.password\nwindow = 01/11/2026 30/11/2026\nfolder = out\n"
              "quiet_if_empty = yes\n");
    ASSERT_TRUE(file.hasMail);
    EXPECT_EQ(file.mail.url, "smtps://mail.example.com");
    EXPECT_EQ(file.mail.passwordFile, m_dir.filePath("smtp.password"));
    ASSERT_EQ(file.jobs.size(), 2);
    const JobSettings &daily = file.jobs.at(0);
    EXPECT_EQ(daily.name, "expedicao");
    EXPECT_EQ(daily.login.databaseFile, m_dir.filePath("demo.db"));
    EXPECT_EQ(daily.login.user, "DEMO");
    EXPECT_EQ(daily.login.company, 2);
    // The filters line is shared by the reports of a job; filtersFor adds what belongs to one
    // output. Output 1 is "synthetic xlsx", so the result is synthetic although the filters line
    // does not say so.
    const auto synthetic = daily.filtersFor(daily.outputs.at(1));
    EXPECT_TRUE(synthetic.synthetic());
    EXPECT_TRUE(synthetic.region);
    EXPECT_EQ(synthetic.regionCode, 3);
    EXPECT_EQ(synthetic.lineCodesText, "3,12,40");
    EXPECT_EQ(synthetic.title, "Expedição do dia");
    // The first member tells synthetic from analytic, and the order is that of the "reports" line.
    EXPECT_EQ(daily.outputs,
              (QList<JobOutput>{{false, JobOutput::Format::Pdf}, {true, JobOutput::Format::Xlsx}}));
    // Load list 9 of company 2, not synthetic, through the job's own pattern. The day is passed
    // but the pattern has no {date}, so it does not show.
    EXPECT_EQ(daily.pattern.fileName(9, QDate(2026, 12, 17), 2, false, "pdf"),
              "E2-9-analitico.pdf");
    EXPECT_EQ(daily.mailTo, (QStringList{"a@example.com", "b@example.com"}));
    EXPECT_EQ(daily.mailPer, JobSettings::MailPer::LoadList);
    const JobSettings &monthly = file.jobs.at(1);
    EXPECT_EQ(monthly.login.databaseFile, "postgresql:///korva?host=/run/postgresql");
    // The window is kept as words here, not as dates; DateWindow::parse turns such words into
    // days.
    EXPECT_EQ(monthly.windowWords, (QStringList{"01/11/2026", "30/11/2026"}));
    EXPECT_TRUE(monthly.quietIfEmpty);
    EXPECT_TRUE(monthly.mailTo.isEmpty());
}

TEST_F(JobFileTest, RefusesABadFileWholeWithTheLineAndTheReason)
{
    struct Case
    {
        QString text;
        // The line to blame, counted from 1. It is 0 when no line can be named, as for an empty
        // text, and the line of the section's header when a key is missing from it.
        int line;
        // A part of the message that must appear. An empty one marks a text that must be accepted.
        const char *reason;
    };
    const Case cases[] = {
        {"", 0, "no [job NAME] section"},
        {"user = DEMO\n", 1, "a key before any section"},
        {"[jobs]\n", 1, "unknown section"},
        {goodJob("colour = red\n"), 7, "unknown key \"colour\""},
        {goodJob("window = today\n"), 7, "\"window\" is given twice (first on line 5)"},
        {goodJob("just words\n"), 7, "not a \"key = value\" line"},
        {goodJob() + goodJob(), 7, "[job expedicao] is given twice"},
        {"[job x]\ndb = demo.db\nuser = DEMO\npassword_file = user.password\nfolder = out\n", 1,
         "needs \"window =\""},
        {goodJob("company = 12345\n"), 1, "--company: 12345 is out of range"},
        {goodJob("filters = --region\n"), 7, "--region needs a value"},
        {goodJob("filters = --box 123 --order 5\n"), 0, ""}, // accepted: analytic only
        {goodJob("reports = synthetic pdf\nfilters = --box 123\n"), 8,
         "--box cannot be used with --synthetic"},
        {goodJob("filters = --pdf x.pdf\n"), 7, "--pdf is not taken here"},
        {goodJob("reports = analytic html\n"), 7, "\"analytic html\" is not a report"},
        {goodJob("reports = analytic pdf, analytic pdf\n"), 7, "named twice"},
        {goodJob("pattern = ../{load_list}-{type}.{ext}\n"), 7, "must name a file in the folder"},
        {goodJob("quiet_if_empty = maybe\n"), 7, "quiet_if_empty takes yes or no"},
        {goodJob("mail_per = truck\n"), 7, "mail_per takes job or load-list"},
        {goodJob("mail_to = nobody\n"), 7, "\"nobody\" is not a mail address"},
        {goodJob("mail_to = a@example.com\n"), 7, "mail_to needs a [mail] section"},
        {goodJob().replace("yesterday", "tomorrow"), 5, "\"tomorrow\" is not today"},
        {goodJob().replace("folder = out", "folder = missing"), 6, "is not an existing folder"},
        {goodJob().replace("user.password", "open.password"), 4, "other users"},
        {goodJob().replace("user.password", "none.password"), 4, "none.password"},
        {goodJob().replace("user.password", "-"), 4, "cannot be standard input"},
        {mailSection().replace("smtps://", "http://") + goodJob(), 2, "must begin with smtps://"},
        {mailSection().replace("from = relatorios@example.com\n", "") + goodJob(), 1,
         "[mail] needs \"from =\""},
        {mailSection().replace("smtp.password", "open.password") + goodJob(), 4, "other users"},
    };
    for (const Case &c : cases) {
        const std::string label = c.text.toStdString();
        // The accepted case has to leave the loop here, since the code below counts a parse
        // without an exception as a failure.
        if (c.reason[0] == '\0') {
            EXPECT_NO_THROW(parse(c.text)) << label;
            continue;
        }
        try {
            parse(c.text);
            // Records the failure without leaving the test, so the remaining cases still run. It
            // is not an exception, so the catch below does not see it.
            ADD_FAILURE() << "accepted:\n" << label;
        } catch (const JobFileError &error) {
            EXPECT_EQ(error.line(), c.line) << label << error.reason().toStdString();
            EXPECT_TRUE(error.reason().contains(QString::fromUtf8(c.reason)))
                << label << "reason: " << error.reason().toStdString();
            // A refused file never shows a password.
            EXPECT_FALSE(error.reason().contains("s3cret")) << label;
        }
    }
}

TEST_F(JobFileTest, RefusesAJobFileOthersMayChange)
{
    // Others may read a job file, since it holds the names of password files and not the
    // passwords; this first reading shows that reading rights alone do not refuse it.
    write("jobs.conf", goodJob().toUtf8(),
          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    EXPECT_EQ(JobFile::read(m_dir.filePath("jobs.conf"), QDate(2026, 12, 18)).jobs.size(), 1);
    // Group and others are tried one at a time, so a check that looks at just one of the two bits
    // fails the test.
    for (const auto writable : {QFile::WriteGroup, QFile::WriteOther}) {
        write("jobs.conf", goodJob().toUtf8(), QFile::ReadOwner | QFile::WriteOwner | writable);
        try {
            JobFile::read(m_dir.filePath("jobs.conf"), QDate(2026, 12, 18));
            ADD_FAILURE() << "accepted a job file others may change";
        } catch (const JobFileError &error) {
            // The fault lies with the file as a whole, so no line is named.
            EXPECT_EQ(error.line(), 0);
            EXPECT_TRUE(error.reason().contains("may be changed by other users"));
        }
    }
}

} // namespace
} // namespace korva::jobs
