/*
 * Sends reports to a PDF file or a printer and reads the result back as text. One route goes from
 * a Report with its device settings through printReport, the other from a finished ReportDocument
 * straight to PrinterOutput or PdfOutput. Files that get written land in a temporary folder that
 * goes away with the test, and reading them back needs the pdftotext program on the search path.
 */
#include "FixtureReport.h"

#include "report/PdfOutput.h"
#include "report/Report.h"
#include "report/ReportDocument.h"
#include "report/widgets/PrintReport.h"
#include "report/widgets/PrinterOutput.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace korva::report;
using namespace korva::report::test;

namespace {

// The text of a PDF file as pdftotext reads it, one entry per line, trimmed.
QStringList pdfLines(const QString &fileName)
{
    // An empty list stands for each kind of failure: the program did not start, took over 30
    // seconds or returned a nonzero code. simplified() also shrinks the spaces that -layout puts
    // between columns, so a row reads "Produto 0 1.234,500".
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split('\n'))
        lines << line.simplified();
    return lines;
}

TEST(ReportOutputTest, PdfDeviceWritesTheReportTextToTheFile)
{
    FixtureReport fixture;
    for (int row = 0; row < 120; ++row)
        fixture.addBox(1 + row / 60, QStringLiteral("Bovinos"),
                       QStringLiteral("Produto %1").arg(row), 1234.5);
    fixture.addLot(501, QStringLiteral("Fazenda Boa Vista"));
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("relatorio.pdf"));

    Report report(fixture.report, fixture.boxes);
    report.setDeviceType(ReportDevice::PDFFile);
    report.setOutputFileName(fileName);
    // With the dialog off, nothing waits for a user during the test.
    report.setShowPrintDialog(false);
    ASSERT_TRUE(printReport(report));

    const QStringList lines = pdfLines(fileName);
    ASSERT_FALSE(lines.isEmpty()) << "pdftotext could not read the file";
    const QString text = lines.join('\n');
    // The title prints once per page, so counting it gives the number of pages in the file itself.
    const int pages = int(text.count(QStringLiteral("Relatório de Teste")));
    EXPECT_GE(pages, 2);
    for (int page = 1; page <= pages; ++page)
        EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(pages))) << page;
    EXPECT_TRUE(lines.contains(QStringLiteral("Produto 0 1.234,500")));
    // Each order has 60 rows of 1234.5, which make 74070, and the two orders together 148140.
    EXPECT_TRUE(lines.contains(QStringLiteral("Total do Pedido: 74.070,000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Total Geral: 148.140,000")));
    EXPECT_TRUE(lines.contains(QStringLiteral("501 Fazenda Boa Vista")));
}

TEST(ReportOutputTest, PrinterPrintsOnlyTheChosenPageRange)
{
    FixtureReport fixture;
    for (int row = 0; row < 200; ++row)
        fixture.addBox(1, QStringLiteral("Bovinos"), QStringLiteral("Produto %1").arg(row), 1.0);
    const auto document = fixture.generate();
    // At least three pages are needed so that page 2 has a neighbour on each side that must stay
    // out.
    ASSERT_GE(document->pageCount(), 3);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("impressora.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);

    PrinterOutput::print(*document, printer, 2, 2);

    const QString text = pdfLines(fileName).join('\n');
    const QString pages = QString::number(document->pageCount());
    // The printed page keeps its number and total from the full report instead of becoming page 1
    // of 1.
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de ") + pages));
    EXPECT_FALSE(text.contains(QStringLiteral("Página 1 de ") + pages));
    EXPECT_FALSE(text.contains(QStringLiteral("Página 3 de ") + pages));
    EXPECT_EQ(text.count(QStringLiteral("Relatório de Teste")), 1);
}

TEST(ReportOutputTest, UnwritablePdfPathAndScreenDeviceFail)
{
    FixtureReport fixture;
    fixture.addBox(1, QStringLiteral("Aves"), QStringLiteral("Coxa"), 1.0);
    const auto document = fixture.generate();
    EXPECT_THROW(PdfOutput::writePdf(*document, QStringLiteral("/nonexistent/dir/x.pdf")),
                 std::runtime_error);

    Report report(fixture.report, fixture.boxes);
    report.setDeviceType(ReportDevice::Screen);
    EXPECT_THROW(printReport(report), std::logic_error);
    report.setDeviceType(ReportDevice::PDFFile);
    // The device is now valid, but no output file name was set on this report, which is refused as
    // well.
    EXPECT_THROW(printReport(report), std::logic_error);
}

} // namespace
