// korva-rastreio as a user runs it, on a demo database made once for the
// test program: exit codes, stops, and the regulator's file checked column
// by column with openpyxl against its CSV.

#include "../batch/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using korva::test::ProgramRun;

// The tests share one temporary folder and one slaughter lot, held in static members that
// SetUpTestSuite fills before the first test runs. Making the demo database is the slow part, so
// it happens once. A test may add files to the folder, but it must not change the database the
// others still read.
class KorvaRastreioTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder has to exist before anything else here, because database() and credentials()
        // build their paths through s_dir.
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        QProcess demo;
        // The box count and the seed are fixed so that repeated runs ask for the same demo data.
        demo.start(QStringLiteral(KORVA_DEMODB),
                   {database(), QStringLiteral("--boxes"), QStringLiteral("2000"),
                    QStringLiteral("--seed"), QStringLiteral("1")});
        // waitForFinished also returns false when the program could not be started, so the exit
        // code below is read only after a real end. The limit is four minutes.
        ASSERT_TRUE(demo.waitForFinished(240000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
        // The slaughter lot of the most dispatched boxes of company 1.
        const ProgramRun lot = korva::test::runProgram(
            QStringLiteral(KORVA_SQL),
            {QStringLiteral("--db"), database(), QStringLiteral("--user"), QStringLiteral("DEMO"),
             QStringLiteral("--password-file"), credentials(), QStringLiteral("--csv"),
             QStringLiteral(
                 "SELECT LA.NUMERO_LOTE, TO_CHAR(LA.DATA_ABATE,'DD/MM/YYYY') DIA, COUNT(*) N "
                 "FROM KORVA_PEC.LOTE_ABATE LA, KORVA_PEC.REGISTRO_ABATE RA, KORVA_PCP.QUARTEIO "
                 "Q, KORVA_PCP.LOTE_ENTRADA LE, KORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
                 "KORVA_VEN.ITEM_PEDIDO ITP, KORVA_VEN.PEDIDO PED WHERE RA.ID_LOTE_ABATE = "
                 "LA.ID_LOTE_ABATE AND Q.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE AND "
                 "LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA AND IPL.ID_ITEM_PEDIDO_LOTE = "
                 "LE.ID_ITEM_PEDIDO_LOTE AND ITP.SEQUENCIAL_ITEM_PEDIDO = "
                 "IPL.SEQUENCIAL_ITEM_PEDIDO AND PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO "
                 "AND PED.CODIGO_EMPRESA = 1 GROUP BY LA.NUMERO_LOTE, LA.DATA_ABATE "
                 "ORDER BY 3 DESC, 1")},
            60000);
        ASSERT_EQ(lot.exitCode, 0) << lot.err.toStdString();
        // The statement puts the lot with the most boxes first, ties going by lot number, and
        // index 1 takes the second line of the output. value() gives an empty string for a missing
        // line, so a query without rows ends at the size check below, with one part instead of
        // three, and not in an index out of range.
        const QStringList first = lot.out.split(QLatin1Char('\n')).value(1).split(QLatin1Char(','));
        ASSERT_GE(first.size(), 3) << lot.out.toStdString();
        // Line-end characters and CSV quotes would otherwise travel into the --lot option as part
        // of the number and the day.
        s_lot = first.at(0).trimmed().remove(QLatin1Char('"'));
        s_day = first.at(1).trimmed().remove(QLatin1Char('"'));
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with the database and every file the
        // tests wrote there.
        delete s_dir;
        s_dir = nullptr;
    }

    // Usable only between SetUpTestSuite and TearDownTestSuite, since s_dir is null outside them.
    // The same holds for credentials() and path().
    static QString database() { return s_dir->filePath(QStringLiteral("demo.db")); }
    // Nothing in this class writes this file; it has to lie beside the database once the demo
    // program has ended.
    static QString credentials() { return database() + QStringLiteral(".credentials"); }
    static QString path(const QString &name) { return s_dir->filePath(name); }

    // Runs korva-rastreio as DEMO of company 1 with the options.
    static ProgramRun run(const QStringList &options)
    {
        // The sign-in options come first and the test's own options after them, with two minutes
        // for the whole run.
        return korva::test::runProgram(
            QStringLiteral(KORVA_RASTREIO),
            QStringList{QStringLiteral("--db"), database(), QStringLiteral("--user"),
                        QStringLiteral("DEMO"), QStringLiteral("--password-file"), credentials()} +
                options,
            120000);
    }

    static QTemporaryDir *s_dir;
    // Kept as text exactly as the query printed them, the day as DD/MM/YYYY, which is the form the
    // tests hand to --lot.
    static QString s_lot;
    static QString s_day;
};

QTemporaryDir *KorvaRastreioTest::s_dir = nullptr;
QString KorvaRastreioTest::s_lot;
QString KorvaRastreioTest::s_day;

TEST_F(KorvaRastreioTest, TheRegulatorsFileHoldsTheDocumentedColumnsInXlsxAndCsv)
{
    // Two separate runs trace the same lot, one for each format, and the Python script then gets
    // both files to compare.
    const QString xlsx = path(QStringLiteral("regulador.xlsx"));
    const QString csv = path(QStringLiteral("regulador.csv"));
    const ProgramRun spreadsheet =
        run({QStringLiteral("--lot"), s_lot, s_day, QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(spreadsheet.exitCode, 0) << spreadsheet.err.toStdString();
    const ProgramRun text =
        run({QStringLiteral("--lot"), s_lot, s_day, QStringLiteral("--csv"), csv});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith(csv + QStringLiteral(": "))) << text.out.toStdString();

    const ProgramRun check = korva::test::runProgram(
        QStringLiteral(KORVA_PYTHON), {QStringLiteral(KORVA_CHECK_REGULATOR), xlsx, csv}, 60000);
    EXPECT_EQ(check.exitCode, 0) << check.out.toStdString() << check.err.toStdString();
    EXPECT_TRUE(check.out.startsWith(QStringLiteral("rows="))) << check.out.toStdString();
    // Two files without rows would agree with each other, so the comparison means something only
    // when rows were counted.
    EXPECT_NE(check.out.trimmed(), QStringLiteral("rows=0"));
}

TEST_F(KorvaRastreioTest, ExitCodesFollowTheDispatchProgram)
{
    struct Case
    {
        const char *name;
        QStringList options;
        // In the cases below 0 is a written file, 2 a run stopped by what it found or by the
        // user's rights, and 3 options that do not fit together.
        int exitCode;
        QString stderrPart;
        bool fileWritten;
    };
    const QString target = path(QStringLiteral("stop.pdf"));
    const QList<Case> cases = {
        {"a lot that reaches nothing",
         {"--lot", "9999", "01/01/2020", "--pdf", target},
         2,
         QStringLiteral("O rastreio não alcançou nenhuma caixa expedida"),
         false},
        {"a company the user may not see",
         {"--company", "77", "--lot", s_lot, s_day, "--pdf", target},
         2,
         QStringLiteral("não está entre as empresas"),
         false},
        {"starts of both directions",
         {"--lot", s_lot, s_day, "--client", "1", "01/01/2026", "31/12/2026", "--pdf", target},
         3,
         QStringLiteral("give one direction"),
         false},
        {"no output", {"--lot", s_lot, s_day}, 3, QStringLiteral("--explain"), false},
        {"a lot that reaches boxes", {"--lot", s_lot, s_day, "--pdf", target}, 0, QString(), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one target path. Removing it first makes the existence check at the end
        // speak of this run and not of an earlier one.
        QFile::remove(target);
        const ProgramRun result = run(c.options);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.stderrPart)) << result.err.toStdString();
        EXPECT_EQ(QFile::exists(target), c.fileWritten);
    }
}

TEST_F(KorvaRastreioTest, ExplainPrintsTheStatementTheBindsAndTheRows)
{
    // The box text holds a quote, a semicolon and SQL words, so it would show up in the statement
    // if it were pasted there.
    const ProgramRun result =
        run({QStringLiteral("--lot"), s_lot, s_day, QStringLiteral("--box"),
             QStringLiteral("X'; DROP TABLE T --"), QStringLiteral("--explain")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // The binds are matched as whole lines, NAME=value without added quotes. The statement ends at
    // a line holding nothing but two dashes; the CAIXA line also ends in two dashes but has text
    // before them, so it does not count as that separator.
    const QStringList lines = result.out.split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("CAIXA=X'; DROP TABLE T --")));
    EXPECT_TRUE(lines.contains(QStringLiteral("LOTE_ABATE=") + s_lot));
    EXPECT_TRUE(lines.contains(QStringLiteral("DATA_ABATE=") + s_day));
    // The lot alone reaches boxes, but the starts narrow each other and no box has this number.
    EXPECT_TRUE(lines.contains(QStringLiteral("ROWS=0")));
    // The box number travels as a bind, never in the statement text.
    EXPECT_FALSE(
        result.out.section(QStringLiteral("\n--\n"), 0, 0).contains(QStringLiteral("DROP")));
}

} // namespace
