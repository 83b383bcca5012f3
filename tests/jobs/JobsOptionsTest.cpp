// korva-jobs' command line: one job by options, or a job file.
#include "jobs/JobsOptions.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korva::jobs {
namespace {

// The cases put these words last on purpose: an option left without its value then meets "--db",
// which is how "--region" comes to complain that "--db" is not a whole number.
QStringList login()
{
    return {"--db", "demo.db", "--user", "DEMO"};
}

TEST(JobsOptionsTest, ReadsOneJobWithKorvaExpedicaosOptions)
{
    // A real folder is needed, because parse refuses one that does not exist.
    QTemporaryDir folder;
    // The first word is the program's name, as in argv, so the options start at the second.
    const JobsOptions o = JobsOptions::parse(
        QStringList{"korva-jobs", "--each-load-list", "--window", "01/12/2026", "15/12/2026"} +
        login() +
        QStringList{"--company", "2", "--region", "3", "--reports", "synthetic xlsx", "--folder",
                    folder.path(), "--pattern", "{load_list}-{type}.{ext}", "--quiet-if-empty"});
    EXPECT_EQ(o.mode, JobsOptions::Mode::EachLoadList);
    EXPECT_EQ(o.job.windowWords, (QStringList{"01/12/2026", "15/12/2026"}));
    EXPECT_EQ(o.job.login.company, 2);
    EXPECT_EQ(o.job.outputs, (QList<JobOutput>{{true, JobOutput::Format::Xlsx}}));
    // Synthetic comes from "--reports synthetic xlsx"; the --synthetic option itself is refused on
    // this command line.
    const auto filters = o.job.filtersFor(o.job.outputs.first());
    EXPECT_TRUE(filters.region);
    EXPECT_TRUE(filters.synthetic());
    // No --title is given, so this is the title a synthetic report gets by itself.
    EXPECT_EQ(filters.title, "Conferência de Expedição - Sintético");
    EXPECT_EQ(o.job.folder, folder.path());
    EXPECT_TRUE(o.job.quietIfEmpty);

    // The other mode: the test makes no jobs.conf, and expects back just its name and the wish to
    // check it.
    const JobsOptions file = JobsOptions::parse({"korva-jobs", "--jobs", "jobs.conf", "--check"});
    EXPECT_EQ(file.mode, JobsOptions::Mode::Jobs);
    EXPECT_EQ(file.jobFile, "jobs.conf");
    EXPECT_TRUE(file.checkOnly);
}

TEST(JobsOptionsTest, RefusesACommandLineItCannotRun)
{
    struct Case
    {
        QStringList arguments;
        // A part of the message, enough to tell which rule refused the line.
        const char *reason;
    };
    // Each line breaks one rule and is otherwise complete, so that the reason found is the one
    // meant. The --db case, for example, leaves out only --user.
    const Case cases[] = {
        {login(), "give --each-load-list or --jobs FILE"},
        {QStringList{"--each-load-list"} + login(), "--each-load-list needs --window"},
        {QStringList{"--each-load-list", "--window", "tomorrow"} + login(), "--window: "},
        {QStringList{"--each-load-list", "--window", "today", "--folder", "/no/such/folder"} +
             login(),
         "is not an existing folder"},
        {QStringList{"--each-load-list", "--window", "today", "--pdf", "x.pdf"} + login(),
         "--pdf is not taken here"},
        {QStringList{"--each-load-list", "--window", "today", "--synthetic"} + login(),
         "--synthetic is not taken here"},
        {QStringList{"--each-load-list", "--window", "today", "--pattern", "x.{ext}"} + login(),
         "needs {load_list}"},
        {QStringList{"--each-load-list", "--window", "today", "--db", "demo.db"},
         "--db and --user are required"},
        {QStringList{"--each-load-list", "--window", "today", "--region"} + login(),
         "--region: \"--db\" is not a whole number"},
        {QStringList{"--each-load-list", "--window", "today", "--check"} + login(),
         "--check goes with --jobs FILE"},
        {QStringList{"--jobs", "jobs.conf", "--window", "today"}, "--jobs takes everything"},
        {QStringList{"--jobs", "jobs.conf", "--each-load-list"}, "not both"},
    };
    for (const Case &c : cases) {
        const std::string label = c.arguments.join(' ').toStdString();
        try {
            // The program's name is added here, so the cases list just what a user would type
            // after it.
            JobsOptions::parse(QStringList{"korva-jobs"} + c.arguments);
            ADD_FAILURE() << "accepted: " << label;
        } catch (const batch::InvalidOption &invalid) {
            // The message is searched for the reason rather than compared whole, so its wording
            // around that part may change.
            EXPECT_TRUE(invalid.message().contains(QString::fromUtf8(c.reason)))
                << label << ": " << invalid.message().toStdString();
        }
    }
}

} // namespace
} // namespace korva::jobs
