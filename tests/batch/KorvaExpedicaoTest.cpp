// korva-expedicao as a user runs it: its statement, its files and its stops.

#include "KorvaExpedicaoFixture.h"

namespace korva::dispatch {
namespace {

// Runs korva-expedicao with command-line options and checks its exit code, its two output streams
// and the files it leaves. The expected values are worked out in the test process: filters set by
// hand go through DispatchComposer or ResumoAbate, and the resulting rows are read through
// db::Query and compared with the text of the PDF. For the spreadsheet, the row count that
// --explain prints is the measure. The tests share the fixture's database and folder, so output
// names differ from test to test and searches for leftovers go by name. Load list 1 must exist
// there with boxes, lots and dispatched rows.
TEST_F(KorvaExpedicaoTest, ExplainIsTheComposersStatementForTheSameFilters)
{
    // Pairs the options as typed with a function that sets the same filters directly. The two
    // sides are written separately, so an option read into the wrong field shows up as a different
    // statement.
    struct Case
    {
        QStringList options;
        std::function<void(DispatchFilters &)> state;
    };
    const QList<Case> cases{
        {{"--load-list", "1"},
         [](DispatchFilters &f) {
             f.loadList = true;
             f.loadListNumber = 1;
         }},
        {{"--load-list", "1", "--synthetic", "--break", "order", "--traceability", "--remarks"},
         [](DispatchFilters &f) {
             f.loadList = true;
             f.loadListNumber = 1;
             f.type = DispatchFilters::ReportType::Synthetic;
             f.breakBy = DispatchFilters::Break::Order;
             f.traceability = true;
             f.remarks = true;
         }},
        {{"--lines", "60,61", "--movement", "01/01/2020 00:00:00", "31/12/2030 23:59:59", "--box",
          "123"},
         [](DispatchFilters &f) {
             f.productLines = true;
             // The line codes stay one piece of text, comma included, just as the option carries
             // them.
             f.lineCodesText = QStringLiteral("60,61");
             f.movement = true;
             f.movementFrom = QDateTime(QDate(2020, 1, 1), QTime(0, 0));
             // Both ends carry seconds, so the time 23:59:59 has to survive the parsing of the
             // option for the statements to agree.
             f.movementTo = QDateTime(QDate(2030, 12, 31), QTime(23, 59, 59));
             f.box = true;
             f.boxNumberText = QStringLiteral("123");
         }},
        {{"--load-list", "1", "--unit", "001"},
         [](DispatchFilters &f) {
             f.loadList = true;
             f.loadListNumber = 1;
             f.plantUnit = true;
             // The unit is text: its leading zeros are part of the value.
             f.plantUnitText = QStringLiteral("001");
         }},
        {{"--client", "58", "--region", "0", "--production", "01/01/2020", "31/12/2030",
          "--billing", "01/01/2020", "31/12/2030", "--synthetic"},
         [](DispatchFilters &f) {
             f.customer = true;
             f.customerCode = 58;
             // Only the switch is set here. The region itself stays as initialFilters() gives it,
             // so --region 0 must compose the same statement as that initial value.
             f.region = true;
             f.production = true;
             f.productionFrom = QDate(2020, 1, 1);
             f.productionTo = QDate(2030, 12, 31);
             f.billing = true;
             f.billingFrom = QDate(2020, 1, 1);
             f.billingTo = QDate(2030, 12, 31);
             f.type = DispatchFilters::ReportType::Synthetic;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        // Each case starts from fresh initial filters, so nothing set by the case before carries
        // over and a state function names only what its options change.
        DispatchFilters f = initialFilters();
        c.state(f);
        const ProgramRun result = run(c.options + QStringList{QStringLiteral("--explain")});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // The last ROWS= is the one that counts, so the same text inside the statement would not
        // cut it short. A result of -1 means there is no count, and 0 means no statement stands
        // before it; the assertion below stops on both.
        const qsizetype rows = result.out.lastIndexOf(QStringLiteral("ROWS="));
        ASSERT_GT(rows, 0);
        EXPECT_EQ(result.out.left(rows).toStdString(),
                  expected(DispatchComposer::compose(f)).toStdString());
        // The count must be the end of the output: "ROWS=12" and a line break passes, while a
        // missing number or further text after it does not. Zero rows would pass too.
        EXPECT_TRUE(
            result.out.mid(rows).contains(QRegularExpression(QStringLiteral("^ROWS=\\d+\\n$"))));
    }
}

TEST_F(KorvaExpedicaoTest, PdfHoldsFilterSummaryGrandTotalsAndSlaughterSummary)
{
    const QString pdf = path(QStringLiteral("analitico.pdf"));
    const ProgramRun result =
        run({QStringLiteral("--load-list"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.startsWith(pdf + QStringLiteral(": "))) << result.out.toStdString();
    EXPECT_TRUE(result.out.contains(QRegularExpression(QStringLiteral(": \\d+ pages\\n$"))));

    const QString pages = pdfText(pdf);
    // The load list appears as its number, one word without spaces and a date of the form
    // 05/03/2026, joined by dashes.
    EXPECT_TRUE(pages.contains(
        QRegularExpression(QStringLiteral("Romaneio: 1 - \\S+ - \\d\\d/\\d\\d/\\d{4}"))));
    // No client option was given, so the summary must show the entry for all of them.
    EXPECT_TRUE(pages.contains(QStringLiteral("Cliente: <Todas>")));

    // Grand totals against the rows of the statement --explain shows.
    DispatchFilters f = initialFilters();
    // These must be the same filters as on the command line above, or the sums would cover other
    // rows than the PDF does.
    f.loadList = true;
    f.loadListNumber = 1;
    db::Query query;
    DispatchComposer::apply(query, DispatchComposer::compose(f));
    query.open();
    double weight = 0, gross = 0, lotQuantity = 0, pieces = 0;
    for (query.first(); !query.eof(); query.next()) {
        weight += query.fieldByName(QStringLiteral("PESO")).value().toDouble();
        gross += query.fieldByName(QStringLiteral("PESO_BRUTO")).value().toDouble();
        lotQuantity += query.fieldByName(QStringLiteral("QTDE_LOTE")).value().toDouble();
        pieces += query.fieldByName(QStringLiteral("QUANTIDADE")).value().toDouble();
    }
    query.close();
    // The weights are compared as printed text in Brazilian form: 12345.5 with three decimals
    // becomes 12.345,500.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // The four figures may be parted by any white space, line breaks included, because text taken
    // out of a PDF need not keep the columns on one line.
    const QRegularExpression total(
        QStringLiteral("Total Geral:\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)\\s+(\\S+)"));
    const QRegularExpressionMatch match = total.match(pages);
    ASSERT_TRUE(match.hasMatch());
    EXPECT_EQ(match.captured(1), br.toString(weight, 'f', 3));
    EXPECT_EQ(match.captured(2), br.toString(gross, 'f', 3));
    // The quantities are compared as numbers: without its thousands points, 12.345 reads as 12345.
    // Left in, the point would be taken for a decimal one.
    EXPECT_EQ(match.captured(3).remove(QLatin1Char('.')).toDouble(), lotQuantity);
    EXPECT_EQ(match.captured(4).remove(QLatin1Char('.')).toDouble(), pieces);

    // The slaughter summary: every lot and the expiry range.
    const ResumoAbate::Composition summary = ResumoAbate::compose(f);
    db::Query lots;
    DispatchComposer::apply(lots, summary.lines, summary.binds);
    lots.open();
    // With no lots the loop below would check nothing and still pass.
    ASSERT_FALSE(lots.eof());
    // The date is read from the first row, before the loop moves on, and looked for as day, month
    // and year: 5 March 2026 as 05/03/2026.
    EXPECT_TRUE(pages.contains(lots.fieldByName(QStringLiteral("menor_data_validade"))
                                   .value()
                                   .toDate()
                                   .toString(QStringLiteral("dd/MM/yyyy"))));
    for (lots.first(); !lots.eof(); lots.next()) {
        const QString lot = lots.fieldByName(QStringLiteral("numero_lote")).value().toString();
        // White space is required on both sides, so that lot 12 is not taken as found inside 4123.
        EXPECT_TRUE(pages.contains(QRegularExpression(QStringLiteral("\\s%1\\s").arg(lot))))
            << lot.toStdString();
    }
}

TEST_F(KorvaExpedicaoTest, ThePlantUnitFiltersTheBoxesAndHasItsRowInTheHeader)
{
    // The plant unit of a box of load list 1: the last three characters.
    db::Query box;
    // For a number of 12 characters the cut starts at position 10 and takes 10, 11 and 12. The
    // joins lead from the box through its order item to the order, which holds the load list.
    box.setSql({QStringLiteral("SELECT SUBSTR(IPL.NUMERO_CAIXA, LENGTH(IPL.NUMERO_CAIXA) - 2, 3) "
                               "UNIDADE FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
                               "KORVA_VEN.ITEM_PEDIDO IP, KORVA_VEN.PEDIDO PED"),
                QStringLiteral("WHERE IPL.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO AND "
                               "IP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO AND "
                               "PED.SEQUENCIAL_ROMANEIO = 1")});
    box.open();
    ASSERT_FALSE(box.eof());
    // A unit read from a box of the list gives the filter at least that box to match, whatever
    // units the database holds.
    const QString unit = box.fieldByName(QStringLiteral("UNIDADE")).asString();
    box.close();

    const QString pdf = path(QStringLiteral("unidade.pdf"));
    const ProgramRun result = run({QStringLiteral("--load-list"), QStringLiteral("1"),
                                   QStringLiteral("--unit"), unit, QStringLiteral("--pdf"), pdf});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Unid. Fabril: ") + unit));
}

TEST_F(KorvaExpedicaoTest, XlsxHasOneRowPerResultRowPlusTheHeader)
{
    const QString xlsx = path(QStringLiteral("analitico.xlsx"));
    // The expected row count comes from a separate run with the same filter, so the data must not
    // change between the two runs.
    const ProgramRun explain =
        run({QStringLiteral("--load-list"), QStringLiteral("1"), QStringLiteral("--explain")});
    const QRegularExpressionMatch rows =
        QRegularExpression(QStringLiteral("ROWS=(\\d+)")).match(explain.out);
    ASSERT_TRUE(rows.hasMatch());
    const ProgramRun result =
        run({QStringLiteral("--load-list"), QStringLiteral("1"), QStringLiteral("--xlsx"), xlsx});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, xlsx + QStringLiteral(": %1 rows\n").arg(rows.captured(1)));
    QProcess unzip;
    // An .xlsx file is a zip archive; -p writes the one sheet to standard output without unpacking
    // anything to disk. The unzip program must be installed, or the wait below fails.
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-p"), xlsx, QStringLiteral("xl/worksheets/sheet1.xml")});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    const QString sheet = QString::fromUtf8(unzip.readAllStandardOutput());
    // The space after "<row" keeps other elements whose names begin the same way, such as
    // rowBreaks, out of the count. With ROWS=40 the sheet must have 41 rows.
    EXPECT_EQ(sheet.count(QStringLiteral("<row ")), rows.captured(1).toInt() + 1);
}

TEST_F(KorvaExpedicaoTest, EachStopOfTheRunGivesItsMessageAndExitCode2AndNoFile)
{
    // Each pair holds the options and a part of the message expected on standard error. The ranges
    // run backwards, from the 2nd to the 1st of January, and the first case gives no filter at
    // all.
    const QList<QPair<QStringList, QString>> cases{
        {{}, QStringLiteral("É Necessário escolher uma das opções!!!")},
        {{"--production", "02/01/2026", "01/01/2026"},
         QStringLiteral("Data de Produção Inválida!!!")},
        {{"--packing", "02/01/2026", "01/01/2026"}, QStringLiteral("Data de Produção Inválida!!!")},
        {{"--movement", "02/01/2026 00:00:00", "01/01/2026 00:00:00"},
         QStringLiteral("Data de Movimentação Inválida!!!")},
        {{"--billing", "02/01/2026", "01/01/2026"},
         QStringLiteral("Data de Faturamento Inválida!!!")},
        {{"--load-list", "999999"}, noDispatchedItemsMessage()},
        {{"--lines", "3,x"}, QStringLiteral("\"x\"")},
    };
    // The cases share one target name, so the single listing after the loop finds what any of them
    // left.
    const QString pdf = path(QStringLiteral("parada.pdf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.first.join(QLatin1Char(' ')).toStdString());
        const ProgramRun result = run(c.first + QStringList{QStringLiteral("--pdf"), pdf});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains(c.second)) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    // The pattern also catches hidden files and temporary ones that have the target's name inside
    // their own.
    const QStringList left =
        QDir(s_dir->path()).entryList({QStringLiteral("*parada*")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(KorvaExpedicaoTest, WrongPasswordExitsNonZeroWithAClearMessageAndNoFile)
{
    const QString wrong = path(QStringLiteral("wrong"));
    QFile file(wrong);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("NotThePassword1\n");
    // Closing writes the buffered text out; the program started below would otherwise read an
    // empty file.
    file.close();
    const QString pdf = path(QStringLiteral("senha.pdf"));
    const ProgramRun result = run(
        {QStringLiteral("--load-list"), QStringLiteral("1"), QStringLiteral("--pdf"), pdf}, wrong);
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot log in as DEMO")))
        << result.err.toStdString();
    // The message may name the user but must not repeat the password that was tried.
    EXPECT_FALSE(result.err.contains(QStringLiteral("NotThePassword1")));
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(KorvaExpedicaoTest, AFailureWhileWritingLeavesNoFile)
{
    // The target is a folder: the rename at the end fails after the PDF was written.
    const QString target = path(QStringLiteral("pasta.pdf"));
    // The inner folder x keeps the target from being empty, so it could not be removed as an empty
    // folder to make room for the file.
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/x")));
    const ProgramRun result =
        run({QStringLiteral("--load-list"), QStringLiteral("1"), QStringLiteral("--pdf"), target});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("cannot write"))) << result.err.toStdString();
    // The search covers the whole shared folder, hidden names included, so a .tmp file left by
    // another test would fail this one too.
    const QStringList left =
        QDir(s_dir->path()).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST_F(KorvaExpedicaoTest, AMessageOfTwoLinesPrintsEachOnItsOwnLine)
{
    // Load list 0 matches nothing: the form's message breaks its line with a
    // bare carriage return, which on a terminal overwrites the first line.
    const ProgramRun result = run({QStringLiteral("--load-list"), QStringLiteral("0"),
                                   QStringLiteral("--pdf"), path(QStringLiteral("vazio.pdf"))});
    EXPECT_EQ(result.exitCode, 2);
    // The whole of standard error is compared, so a carriage return left in or any extra line
    // fails. The text has two line breaks, one after "permissões!" and one at the end; the other
    // breaks are only in the source.
    EXPECT_EQ(result.err,
              QStringLiteral("Não há nada para Imprimir ou Usuário sem permissões!\nPor favor "
                             "verifique se seu usuário pode visualizar todas as regiões de venda "
                             "ou se tem permissão em pelo menos uma!\n"));
}

TEST_F(KorvaExpedicaoTest, WithoutARuntimeFolderItPrintsOnlyItsOwnLinesAndLeavesNothing)
{
    QTemporaryDir temporary;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These would otherwise be inherited from the session that runs the tests, and the run would
    // no longer show what happens without a display and a runtime folder.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    // Temporary files that follow TMPDIR land in a folder of this test's own, where whatever is
    // left can be seen.
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    const QString pdf = path(QStringLiteral("sem-runtime.pdf"));
    // The program is started directly, with the full login options, because the changed
    // environment has to be set on the process before it starts.
    const ProgramRun result = test::runProgram(
        QStringLiteral(KORVA_EXPEDICAO),
        {QStringLiteral("--db"), database(), QStringLiteral("--user"), QStringLiteral("DEMO"),
         QStringLiteral("--password-file"), passwordFile(), QStringLiteral("--load-list"),
         QStringLiteral("1"), QStringLiteral("--pdf"), pdf},
        240000, [&](QProcess &process) { process.setProcessEnvironment(env); });
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, QString());
    EXPECT_TRUE(result.out.startsWith(pdf + QStringLiteral(": "))) << result.out.toStdString();
    // Without NoDotAndDotDot the list would always hold "." and ".." and could never be empty.
    const QStringList left =
        QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

} // namespace
} // namespace korva::dispatch
