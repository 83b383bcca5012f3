// korva-jobs on the server database and on the file of the same seed: the
// reports of every load list of a day, as files, under the user's rights.
#include "KorvaJobsRun.h"
#include "tests/batch/ServerDemoDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace korva::test {
namespace {

// In the demo of 15,000 boxes (seed 1), company 1 has three load lists on
// 06/10/2026, all with dispatched boxes: 19 (region Sul), 27 and 83
// (Nordeste); REGIONAL sees the regions Sul and Sudeste only. None is dated
// 01/01/2026.
constexpr int kBoxes = 15000;
const QString kDay = QStringLiteral("06/10/2026");
const QString kEmptyDay = QStringLiteral("01/01/2026");
const QStringList kLoadLists = {"19", "27", "83"};

QString fileName(const QString &loadList)
{
    return QStringLiteral("romaneio-%1-2026-10-06-analitico.pdf").arg(loadList);
}

enum class Engine
{
    File,
    Server
};

class KorvaJobsTest : public ::testing::TestWithParam<Engine>
{
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<ServerDemoDatabase>(QStringLiteral(KORVA_DEMODB), kBoxes, 1);
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    void SetUp() override { ASSERT_TRUE(m_out.isValid()); }

    static bool server() { return GetParam() == Engine::Server; }
    static QString database() { return server() ? s_demo->serverAddress() : s_demo->file(); }
    static QString credentials()
    {
        return server() ? s_demo->serverCredentials() : s_demo->fileCredentials();
    }

    ProgramRun eachLoadList(const QString &user, const QStringList &options) const
    {
        return runJobs(QStringList{"--each-load-list", "--db", database(), "--user", user,
                                   "--password-file", credentials(), "--folder", m_out.path()} +
                       options);
    }

    static inline std::unique_ptr<ServerDemoDatabase> s_demo;
    QTemporaryDir m_out;
};

TEST_P(KorvaJobsTest, ADayWithThreeLoadListsGivesThreeFilesWithTheirNamesAndTotals)
{
    const ProgramRun run = eachLoadList("DEMO", {"--window", kDay});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList expected;
    for (const QString &loadList : kLoadLists)
        expected << fileName(loadList);
    EXPECT_EQ(entriesOf(m_out.path()), expected); // nothing else, no temporary file left

    // A line per file with its pages as the PDF has them, then the total.
    int total = 0;
    QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    for (qsizetype i = 0; i < kLoadLists.size(); ++i) {
        const QString path = m_out.filePath(fileName(kLoadLists.at(i)));
        const int pages = pdfPages(path);
        EXPECT_GT(pages, 0);
        total += pages;
        EXPECT_EQ(lines.at(i), QStringLiteral("%1: %2 pages (load list %3, %4)")
                                   .arg(path)
                                   .arg(pages)
                                   .arg(kLoadLists.at(i), kDay));
    }
    EXPECT_EQ(lines.at(3), QStringLiteral("total: 3 file(s) written (%1 pages, 0 rows), 0 failed; "
                                          "3 load list(s) of %2, 0 with nothing to print")
                               .arg(total)
                               .arg(kDay));

    // Each file is the report korva-expedicao writes for its load list.
    const QString single = m_out.filePath("single.pdf");
    const ProgramRun expedicao =
        runProgram(QStringLiteral(KORVA_EXPEDICAO),
                   {"--db", database(), "--user", "DEMO", "--password-file", credentials(),
                    "--load-list", kLoadLists.at(1), "--pdf", single},
                   240000);
    ASSERT_EQ(expedicao.exitCode, 0) << expedicao.err.toStdString();
    const auto text = [](const QString &pdf) {
        QString out = runProgram("pdftotext", {"-layout", pdf, "-"}, 60000).out;
        static const QRegularExpression printed("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d");
        return out.replace(printed, "<printed>");
    };
    EXPECT_EQ(text(m_out.filePath(fileName(kLoadLists.at(1)))).toStdString(),
              text(single).toStdString());
}

TEST_P(KorvaJobsTest, EachUserGetsTheLoadListsItMaySee)
{
    // REGIONAL sees the Sul region's load list of the day only.
    const ProgramRun regional = eachLoadList("REGIONAL", {"--window", kDay});
    ASSERT_EQ(regional.exitCode, 0) << regional.err.toStdString();
    EXPECT_EQ(entriesOf(m_out.path()), QStringList{fileName("19")});
    // The file lists the day's other load lists and finds nothing of them to
    // print; the server does not show REGIONAL a load list of another region.
    const char *const summary = GetParam() == Engine::Server
                                    ? "1 load list(s) of 06/10/2026, 0 with nothing to print"
                                    : "3 load list(s) of 06/10/2026, 2 with nothing to print";
    EXPECT_TRUE(regional.out.contains(QLatin1String(summary))) << regional.out.toStdString();
    // SEMREGIAO sees no region: nothing at all, as for a day without load lists.
    QDir(m_out.path()).remove(fileName("19"));
    const ProgramRun none = eachLoadList("SEMREGIAO", {"--window", kDay});
    EXPECT_EQ(none.exitCode, 2) << none.err.toStdString();
    EXPECT_TRUE(entriesOf(m_out.path()).isEmpty());
}

TEST_P(KorvaJobsTest, ADayWithoutLoadListsExitsTwoAndWritesNothing)
{
    const ProgramRun run = eachLoadList("DEMO", {"--window", kEmptyDay});
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_EQ(run.out.toStdString(), "total: 0 file(s) written (0 pages, 0 rows), 0 failed; 0 "
                                     "load list(s) of 01/01/2026, 0 with nothing to print\n");
    EXPECT_TRUE(entriesOf(m_out.path()).isEmpty());
    const ProgramRun quiet = eachLoadList("DEMO", {"--window", kEmptyDay, "--quiet-if-empty"});
    EXPECT_EQ(quiet.exitCode, 0) << quiet.err.toStdString();
    EXPECT_TRUE(entriesOf(m_out.path()).isEmpty());
}

TEST_P(KorvaJobsTest, AFailingRunInTheMiddleLeavesTheOthersWritten)
{
    // The middle load list's file cannot be written: a folder holds its name.
    ASSERT_TRUE(QDir(m_out.path()).mkdir(fileName(kLoadLists.at(1))));
    const ProgramRun run =
        eachLoadList("DEMO", {"--window", kDay, "--reports", "analytic pdf, synthetic xlsx"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(entriesOf(m_out.path()),
              (QStringList{fileName("19"), "romaneio-19-2026-10-06-sintetico.xlsx", fileName("27"),
                           "romaneio-27-2026-10-06-sintetico.xlsx", fileName("83"),
                           "romaneio-83-2026-10-06-sintetico.xlsx"}));
    EXPECT_TRUE(QFileInfo(m_out.filePath(fileName("27"))).isDir()); // untouched
    EXPECT_TRUE(run.err.contains(QStringLiteral("korva-jobs: %1: load list 27 not written: ")
                                     .arg(m_out.filePath(fileName("27")))))
        << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("total: 5 file(s) written")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(", 1 failed;")) << run.out.toStdString();
}

TEST_P(KorvaJobsTest, ABadJobFileIsRefusedWholeAndAGoodOneRunsEveryJob)
{
    const QString jobs = m_out.filePath("jobs.conf");
    QDir(m_out.path()).mkdir("demo");
    QDir(m_out.path()).mkdir("regional");
    QString text = QStringLiteral("[job demo]\n"
                                  "db = %1\n"
                                  "user = DEMO\n"
                                  "password_file = %2\n"
                                  "window = %3\n"
                                  "reports = analytic pdf\n"
                                  "folder = demo\n"
                                  "\n"
                                  "[job regional]\n"
                                  "db = %1\n"
                                  "user = REGIONAL\n"
                                  "password_file = %2\n"
                                  "window = %3\n"
                                  "reports = synthetic xlsx\n"
                                  "folder = regional\n")
                       .arg(database(), credentials(), kDay);
    // The first job is good; the second asks for a report that does not exist.
    writePrivate(jobs, text.replace("synthetic xlsx", "synthetic html").toUtf8());
    const ProgramRun refused = runJobs({"--jobs", jobs});
    EXPECT_EQ(refused.exitCode, 3);
    // The reason is the last line (Qt may warn about the environment first).
    EXPECT_EQ(refused.err.trimmed().split('\n').last().toStdString(),
              ("korva-jobs: " + jobs +
               ":14: \"synthetic html\" is not a report: analytic|synthetic pdf|xlsx")
                  .toStdString());
    EXPECT_TRUE(entriesOf(m_out.filePath("demo")).isEmpty()); // nothing ran
    EXPECT_TRUE(refused.out.isEmpty());

    writePrivate(jobs, text.replace("synthetic html", "synthetic xlsx").toUtf8());
    const ProgramRun run = runJobs({"--jobs", jobs});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QStringList demo;
    for (const QString &loadList : kLoadLists)
        demo << fileName(loadList);
    EXPECT_EQ(entriesOf(m_out.filePath("demo")), demo);
    EXPECT_EQ(entriesOf(m_out.filePath("regional")),
              QStringList{"romaneio-19-2026-10-06-sintetico.xlsx"});
    EXPECT_TRUE(run.out.contains("job regional total: 1 file(s) written")) << run.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothEngines, KorvaJobsTest,
                         ::testing::Values(Engine::File, Engine::Server), [](const auto &engine) {
                             return engine.param == Engine::File ? "File" : "Server";
                         });

} // namespace
} // namespace korva::test
