// korva-expedicao on the server database and on the file of the same seed:
// for each filter state the composed statement and binds, the spreadsheet's
// cells and the PDF's text are the same on both engines.
#include "ProgramRun.h"
#include "ServerDemoDatabase.h"

#include <QDir>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace korva::test {
namespace {

class CrossEngineTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_demo = std::make_unique<ServerDemoDatabase>(QStringLiteral(KORVA_DEMODB), 600, 1);
    }
    static void TearDownTestSuite() { s_demo.reset(); }

    enum class Engine
    {
        File,
        Server
    };

    static ProgramRun run(Engine engine, const QString &user, const QStringList &options)
    {
        const bool server = engine == Engine::Server;
        return runProgram(
            QStringLiteral(KORVA_EXPEDICAO),
            QStringList{QStringLiteral("--db"), server ? s_demo->serverAddress() : s_demo->file(),
                        QStringLiteral("--user"), user, QStringLiteral("--password-file"),
                        server ? s_demo->serverCredentials() : s_demo->fileCredentials()} +
                options,
            240000);
    }

    static QString tool(const QString &program, const QStringList &arguments)
    {
        return runProgram(program, arguments, 60000).out;
    }

    // The report's lines as pdftotext -layout reads them, the moment of
    // printing in the footers masked, sorted. The report's statements order
    // rows only so far as their ORDER BY goes (the slaughter summary by lot,
    // the synthetic report by product and production date): rows equal in
    // those keys come in the engine's own order. Every line, header, footer
    // and total must be there on both engines, as often, with its words in
    // its order.
    static QString pdfText(const QString &pdf)
    {
        QString text = tool(QStringLiteral("pdftotext"),
                            {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        static const QRegularExpression printed(
            QStringLiteral("\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d( +Pág\\.)"));
        text.replace(printed, QStringLiteral("<printed>\\1"));
        // pdftotext places words by their neighbours on the page: spacing is
        // compared as one blank.
        QStringList lines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            lines << line.simplified();
        std::sort(lines.begin(), lines.end());
        return lines.join(QLatin1Char('\n'));
    }

    // The rows of the spreadsheet's sheet, one per line, their cells without
    // their references, sorted (as the report's lines above). Numbers carry
    // 15 significant digits, as a spreadsheet shows them: the file engine
    // sums weights as binary floating point, the server as exact decimals,
    // and the two may differ past that.
    static QString xlsxRows(const QString &xlsx)
    {
        const QString sheet =
            tool(QStringLiteral("unzip"),
                 {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
        static const QRegularExpression row(QStringLiteral("<row[^>]*>(.*?)</row>"));
        static const QRegularExpression cell(QStringLiteral("<c( [^>]*)?>(.*?)</c>"));
        static const QRegularExpression reference(QStringLiteral(" r=\"[A-Z]+[0-9]+\""));
        static const QRegularExpression number(QStringLiteral("^<v>([^<]*)</v>$"));
        QStringList rows;
        for (const auto &r : row.globalMatch(sheet)) {
            QStringList cells;
            for (const auto &c : cell.globalMatch(r.captured(1))) {
                QString attributes = c.captured(1);
                attributes.remove(reference);
                QString value = c.captured(2);
                const auto n = number.match(value);
                bool ok = false;
                const double v = n.hasMatch() ? n.captured(1).toDouble(&ok) : 0.0;
                if (ok)
                    value = QString::number(v, 'g', 15);
                cells << attributes + QLatin1Char('|') + value;
            }
            rows << cells.join(QLatin1Char('\t'));
        }
        std::sort(rows.begin(), rows.end());
        return rows.join(QLatin1Char('\n'));
    }

    static inline std::unique_ptr<ServerDemoDatabase> s_demo;
};

struct FilterState
{
    const char *user;
    QStringList options;
    // Where the server's row rules stop the run at the dispatched-items
    // check: the server's message (exit 2), while the file finds no row.
    const char *serverStop = nullptr;
};

TEST_F(CrossEngineTest, TheSameReportOnBothEngines)
{
    const QString from = QStringLiteral("01/10/2026"), to = QStringLiteral("30/11/2026");
    const FilterState states[] = {
        {"DEMO", {"--load-list", "1"}},
        {"DEMO", {"--load-list", "1", "--synthetic"}},
        {"DEMO", {"--load-list", "1", "--synthetic", "--break", "order", "--traceability"}},
        {"DEMO", {"--load-list", "1", "--traceability", "--remarks"}},
        {"DEMO", {"--order", "1"}},
        {"DEMO", {"--agent", "1", "--synthetic"}},
        {"DEMO", {"--client", "11"}},
        {"DEMO", {"--product", "1287", "--synthetic", "--break", "order"}},
        {"DEMO", {"--lines", "10,20", "--synthetic"}},
        {"DEMO", {"--box", "012611230000001002"}},
        {"DEMO", {"--load-list", "1", "--unit", "001"}},
        {"DEMO", {"--production-order", "1"}},
        {"DEMO", {"--production", "20/11/2026", "22/11/2026", "--synthetic"}},
        {"DEMO", {"--packing", "20/11/2026", "21/11/2026"}},
        {"DEMO", {"--movement", "29/11/2026 00:00:00", "29/11/2026 23:59:59", "--synthetic"}},
        {"DEMO", {"--billing", "20/11/2026", "29/11/2026"}},
        {"DEMO", {"--region", "1", "--billing", from, to, "--synthetic"}},
        {"DEMO",
         {"--company", "2", "--region", "1", "--billing", from, to, "--synthetic", "--break",
          "order"}},
        {"DEMO", {"--company", "3", "--load-list", "2"}},
        {"REGIONAL", {"--billing", from, to, "--synthetic"}},
        {"EQUIPE", {"--company", "2", "--billing", from, to, "--synthetic"}},
        // SEMREGIAO reads no order on the server: there the load list has
        // no dispatched item; the file's report of it has no row.
        {"SEMREGIAO", {"--load-list", "1"}, "não possui itens expedidos"},
    };
    const QDir dir(s_demo->folder());
    int reports = 0;
    for (const FilterState &state : states) {
        const QString user = QString::fromLatin1(state.user);
        const std::string label =
            (user + QLatin1Char(' ') + state.options.join(QLatin1Char(' '))).toStdString();
        SCOPED_TRACE(label);
        const ProgramRun fileExplain =
            run(Engine::File, user, state.options + QStringList{"--explain"});
        const ProgramRun serverExplain =
            run(Engine::Server, user, state.options + QStringList{"--explain"});
        if (state.serverStop) {
            EXPECT_EQ(serverExplain.exitCode, 2);
            EXPECT_TRUE(serverExplain.err.contains(QString::fromUtf8(state.serverStop)))
                << serverExplain.err.toStdString();
            EXPECT_EQ(fileExplain.exitCode, 0) << fileExplain.err.toStdString();
            EXPECT_TRUE(fileExplain.out.endsWith(QLatin1String("ROWS=0\n")));
            continue;
        }
        EXPECT_EQ(serverExplain.exitCode, fileExplain.exitCode) << serverExplain.err.toStdString();
        EXPECT_EQ(serverExplain.out.toStdString(), fileExplain.out.toStdString());
        EXPECT_EQ(serverExplain.err.toStdString(), fileExplain.err.toStdString());
        if (fileExplain.exitCode != 0 || fileExplain.out.endsWith(QLatin1String("ROWS=0\n")))
            continue; // a stop or nothing to print: the same on both engines

        const QString filePdf = dir.filePath(QStringLiteral("file.pdf"));
        const QString serverPdf = dir.filePath(QStringLiteral("server.pdf"));
        const ProgramRun filePages =
            run(Engine::File, user, state.options + QStringList{"--pdf", filePdf});
        const ProgramRun serverPages =
            run(Engine::Server, user, state.options + QStringList{"--pdf", serverPdf});
        ASSERT_EQ(filePages.exitCode, 0) << filePages.err.toStdString();
        ASSERT_EQ(serverPages.exitCode, 0) << serverPages.err.toStdString();
        const QString text = pdfText(filePdf);
        EXPECT_FALSE(text.trimmed().isEmpty());
        EXPECT_EQ(pdfText(serverPdf).toStdString(), text.toStdString());

        const QString fileXlsx = dir.filePath(QStringLiteral("file.xlsx"));
        const QString serverXlsx = dir.filePath(QStringLiteral("server.xlsx"));
        ASSERT_EQ(run(Engine::File, user, state.options + QStringList{"--xlsx", fileXlsx}).exitCode,
                  0);
        ASSERT_EQ(
            run(Engine::Server, user, state.options + QStringList{"--xlsx", serverXlsx}).exitCode,
            0);
        const QString cells = xlsxRows(fileXlsx);
        EXPECT_FALSE(cells.isEmpty());
        EXPECT_EQ(xlsxRows(serverXlsx).toStdString(), cells.toStdString());
        ++reports;
    }
    // Every state but SEMREGIAO's prints something: the table is no list of stops.
    EXPECT_EQ(reports, int(std::size(states)) - 1);
}

} // namespace
} // namespace korva::test
