// The PDF the report core writes itself: what pdftotext, pdffonts, pdfimages
// and qpdf read back from it.

#include "FixtureReport.h"

#include "report/PdfOutput.h"
#include "report/ReportDBText.h"
#include "report/ReportDocument.h"
#include "report/ReportFonts.h"
#include "report/ReportGenerator.h"
#include "report/ReportImage.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace korva::report;
using namespace korva::report::test;

namespace {

// A PDF point is 1/72 inch, so 72 points make 25.4 mm.
constexpr double kMmPerPt = 25.4 / 72.0;

// Standard output of a tool, empty when it fails.
QString run(const QString &program, const QStringList &arguments, int *exitCode = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that does not start or runs longer than a minute gives an empty string and leaves
    // exitCode untouched. One that ends with an error code still has its output returned, so
    // callers that care must look at exitCode.
    if (!process.waitForFinished(60000))
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A fixture of a few pages: two orders, a remark per box, lots.
void fill(FixtureReport &fixture, int rows, const QString &product = QStringLiteral("Produto"))
{
    // Integer division splits the rows into two orders: with 150 rows, 0 to 74 go to order 1 and
    // 75 to 149 to order 2. With 5 rows, 0 to 2 go to order 1 and the other two to order 2. The
    // row number ends the product name, so a test can look for the first and the last row.
    for (int row = 0; row < rows; ++row)
        fixture.addBox(1 + row * 2 / rows, QStringLiteral("Bovinos"),
                       QStringLiteral("%1 %2").arg(product).arg(row), 1000.0 + row * 1.25);
    fixture.addLot(501, QStringLiteral("Fazenda Boa Vista"));
}

QString writeFile(FixtureReport &fixture, const QTemporaryDir &dir)
{
    const QString fileName = dir.filePath(QStringLiteral("relatorio.pdf"));
    ReportGenerator generator(fixture.report, fixture.boxes);
    // The result is true when the whole document was written; a cancelled run returns false.
    EXPECT_TRUE(PdfOutput::writePdf(generator, fileName));
    return fileName;
}

// A device that takes `limit` bytes and then refuses.
class FullDisk : public QIODevice
{
public:
    // Opened here, so the device is ready to be written to as soon as it exists.
    explicit FullDisk(qint64 limit) : m_limit(limit) { open(QIODevice::WriteOnly); }

protected:
    // QIODevice requires this function; nothing can be read from this device.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        // A write that would pass the limit is refused whole and not counted. With a limit of 100
        // and 60 bytes taken, a write of 50 fails and the count stays at 60.
        if (m_written + size > m_limit) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        m_written += size;
        return size;
    }

private:
    qint64 m_limit;
    qint64 m_written = 0;
};

TEST(PdfWriterTest, TextOutsideLatin1PrintsAndExtractsAsWritten)
{
    // Mixes Polish, Greek and Cyrillic letters with a dash, all in one text. It serves as the
    // product name, so the five rows read as this text followed by 0 to 4.
    const QString client = QStringLiteral("Łódź Żywiec — Ελλάδα — Москва");
    FixtureReport fixture;
    fill(fixture, 5, client);
    QTemporaryDir dir;
    const QString fileName = writeFile(fixture, dir);

    // The final "-" makes pdftotext write to standard output, which is what run() returns.
    const QString text = run(QStringLiteral("pdftotext"), {fileName, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(client + QStringLiteral(" 0"))) << qPrintable(text);
    EXPECT_TRUE(text.contains(client + QStringLiteral(" 4")));
    EXPECT_TRUE(text.contains(QStringLiteral("Relatório de Teste")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 1")));
}

TEST(PdfWriterTest, FontsAreEmbeddedSubsetsWithUnicodeMapsAndTheFileIsClean)
{
    FixtureReport fixture;
    fill(fixture, 150);
    QTemporaryDir dir;
    const QString fileName = writeFile(fixture, dir);

    // name type encoding emb sub uni object ID: every font "yes yes yes".
    const QStringList fonts = run(QStringLiteral("pdffonts"), {fileName})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                  .mid(2);
    // The two heading lines of the table are already cut off by mid(2). If pdffonts is not
    // installed the list is empty, and the test stops here.
    ASSERT_EQ(fonts.size(), 2) << "regular and bold"; // Liberation Sans, Liberation Sans Bold
    for (const QString &font : fonts) {
        // An embedded subset carries a tag of six capitals and a plus sign before its name, as in
        // ABCDEF+LiberationSans-Bold. The \S* lets the regular and the bold name both match.
        EXPECT_TRUE(font.contains(QRegularExpression(QStringLiteral(
            "^[A-Z]{6}\\+LiberationSans\\S* +CID TrueType +Identity-H +yes yes yes "))))
            << qPrintable(font);
    }

    // Starts at -1 so that a qpdf that never ran fails the check below.
    int exitCode = -1;
    const QString check =
        run(QStringLiteral("qpdf"), {QStringLiteral("--check"), fileName}, &exitCode);
    EXPECT_EQ(exitCode, 0) << qPrintable(check);
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors")));
    const QString info = run(QStringLiteral("pdfinfo"), {fileName});
    // A4 in points: 210 mm / 25.4 * 72 = 595.276 and 297 mm gives 841.89. The pattern leaves the
    // last digits of the width open.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size: +595.2\\d* x 841.89"))))
        << qPrintable(info);
}

// Words as pdftotext -bbox places them, in mm from the top-left corner.
struct PlacedWord
{
    double left, top, right;
    QString text;
};

std::vector<PlacedWord> placedWords(const QString &fileName, int page)
{
    // The text is kept as it stands in the HTML, entities included, so callers escape the text
    // they expect before comparing. yMax is matched but not captured.
    static const QRegularExpression pattern(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"[\\d.]+\">(.*)</word>"));
    // The same number for -f and -l limits the output to one page, so the words need no page
    // number of their own.
    const QString html =
        run(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), fileName, QStringLiteral("-")});
    std::vector<PlacedWord> words;
    auto it = pattern.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        // pdftotext gives points; the layout is in millimetres.
        words.push_back({match.captured(1).toDouble() * kMmPerPt,
                         match.captured(2).toDouble() * kMmPerPt,
                         match.captured(3).toDouble() * kMmPerPt, match.captured(4)});
    }
    return words;
}

// A description cut at its box stays apart from the column that starts
// right after the box: a reader (and pdftotext) sees two words, not
// "Con23/11/2027".
TEST(PdfWriterTest, ACutTextStaysApartFromTheNextColumn)
{
    FixtureReport fixture;
    const QString product = QStringLiteral("Músculo Dianteiro Congelado");
    fixture.addBox(1, QStringLiteral("Bovinos"), product, 7.0);
    auto *field = fixture.report.element<ReportDBText>(QStringLiteral("fldPRODUTO"));
    auto *weight = fixture.report.element<ReportDBText>(QStringLiteral("fldPESO"));
    // The box holds "Músculo Dianteiro Con" exactly; the next column starts
    // a tenth of a millimetre after it, as in the analytic layout.
    {
        // A first document is generated only to learn the style of the product text. Its measured
        // width, turned from font units into millimetres, becomes the new box width, so the box
        // ends right after "Con".
        const auto measured = fixture.generate();
        const QString fits = QStringLiteral("Músculo Dianteiro Con");
        for (const TextRun &run : measured->page(1)->texts()) {
            if (measured->page(1)->text(run) == product)
                field->setWidth(measured->style(run.style).textWidth(fits) /
                                ReportFonts::kUnitsPerMm);
        }
    }
    // Left alignment makes the weight start at the edge of its box, next to the cut text, and the
    // position computed further down relies on that.
    weight->setLeft(field->left() + field->width() + 0.1);
    weight->setAlignment(TextAlignment::Left);
    // Generated again, because the first document was laid out with the old widths.
    const auto document = fixture.generate();
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("corte.pdf"));
    PdfOutput::writePdf(*document, fileName);

    QString cut;
    QString weightText;
    const auto page = document->page(1);
    double weightX = -1.0; // on the sheet: the boxes' left margin added
    for (const TextRun &run : page->texts()) {
        const QString text = page->text(run);
        // An empty string is a prefix of every text, and a very short one could match by chance,
        // so the cut text must have more than five characters.
        if (product.startsWith(text) && text.size() > 5) {
            cut = text;
            // The run's x is on the sheet, while the elements' left values are relative to their
            // band. The difference between the two left values needs no margin, so adding it to x
            // gives the place of the weight.
            weightX = run.x + weight->left() - field->left();
        }
    }
    for (const TextRun &run : page->texts()) {
        // Compared with a small tolerance because both positions are sums of floating-point
        // numbers.
        if (std::abs(run.x - weightX) < 0.01)
            weightText = page->text(run);
    }
    // Without a text that was really cut and a weight beside it, the checks on the words below
    // would prove nothing.
    ASSERT_FALSE(cut.isEmpty());
    ASSERT_LT(cut.size(), product.size());
    ASSERT_FALSE(weightText.isEmpty());
    // The cut may end in a space, so it is trimmed before the last word is taken: "Músculo
    // Dianteiro Con" gives "Con".
    const QString lastWord = cut.trimmed().section(QLatin1Char(' '), -1);
    bool apart = false;
    for (const PlacedWord &word : placedWords(fileName, 1)) {
        // Neither half of the test is enough alone: the joined word must be absent, and the weight
        // must also be found as a word of its own.
        EXPECT_NE(word.text.toStdString(), (lastWord + weightText).toHtmlEscaped().toStdString());
        apart = apart || word.text == weightText.toHtmlEscaped();
    }
    EXPECT_TRUE(apart) << qPrintable(cut + QLatin1Char('|') + weightText);
}

TEST(PdfWriterTest, TextsStandWhereTheScreenDrawsThemWithinATenthOfAMillimetre)
{
    FixtureReport fixture;
    fill(fixture, 150);
    const auto document = fixture.generate();
    // With at least two pages, the first and the last page compared below are different ones.
    ASSERT_GE(document->pageCount(), 2);
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("posicoes.pdf"));
    PdfOutput::writePdf(*document, fileName);

    for (int number : {1, document->pageCount()}) {
        const auto page = document->page(number);
        const std::vector<PlacedWord> words = placedWords(fileName, number);
        int compared = 0;
        for (const TextRun &run : page->texts()) {
            const QString text = page->text(run);
            if (text.isEmpty() || text.contains(QLatin1Char(' ')))
                continue; // one word per run: pdftotext splits at spaces
            const ReportTextStyle &style = document->style(run.style);
            // The expected edges come from the document's own measurements, the left one from
            // textLeft() and the right one by adding the text width in millimetres.
            const double left = page->textLeft(run, text);
            const double right = left + style.textWidth(text) / ReportFonts::kUnitsPerMm;
            const PlacedWord *best = nullptr;
            // The same word can stand on a page many times, as group captions do. The one nearest
            // to the expected place is taken, by the sum of the horizontal and vertical distances.
            for (const PlacedWord &word : words) {
                if (word.text == text.toHtmlEscaped() &&
                    (!best || std::abs(word.top - run.y) + std::abs(word.left - left) <
                                  std::abs(best->top - run.y) + std::abs(best->left - left)))
                    best = &word;
            }
            ASSERT_NE(best, nullptr) << qPrintable(text);
            EXPECT_NEAR(best->left, left, 0.1) << qPrintable(text);
            EXPECT_NEAR(best->right, right, 0.1) << qPrintable(text);
            // The top is allowed a whole millimetre, while the left and right edges must agree
            // within a tenth.
            EXPECT_NEAR(best->top, run.y, 1.0) << qPrintable(text);
            ++compared;
        }
        // Guards against a loop that skipped nearly everything. The last page may hold few rows,
        // so it needs only 3 compared texts against 40 on the first.
        EXPECT_GE(compared, number == 1 ? 40 : 3);
    }
}

TEST(PdfWriterTest, APictureOnEveryPageIsEmbeddedOnce)
{
    FixtureReport fixture;
    QImage logo(40, 15, QImage::Format_ARGB32);
    // Half-transparent on purpose, so the picture has an alpha channel to be written as well.
    logo.fill(QColor(200, 30, 30, 128));
    auto *image = fixture.report.pageHeader()->add<ReportImage>();
    image->setImage(logo);
    image->setGeometry(0.3, 0.8, 36.5, 13.2);
    fill(fixture, 150);
    QTemporaryDir dir;
    const QString fileName = writeFile(fixture, dir);

    // page num type width height color comp bpc enc interp object ID ...
    const QStringList rows = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), fileName})
                                 .split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                 .mid(2);
    QSet<QString> objects;
    QSet<QString> pages;
    for (const QString &row : rows) {
        const QStringList fields = row.simplified().split(QLatin1Char(' '));
        // The object number is read at index 10, so a shorter row must stop the test first.
        ASSERT_GE(fields.size(), 12) << qPrintable(row);
        // pdfimages lists a soft mask in a row of its own with another type; only the picture
        // itself is counted.
        if (fields.at(2) != QLatin1String("image"))
            continue;
        EXPECT_EQ(fields.at(3), QStringLiteral("40"));
        EXPECT_EQ(fields.at(4), QStringLiteral("15"));
        pages.insert(fields.at(0));
        objects.insert(fields.at(10));
    }
    // One object proves sharing only if the picture was found on more than one page.
    EXPECT_GE(pages.size(), 2) << qPrintable(rows.join('\n'));
    EXPECT_EQ(objects.size(), 1) << "one image object for every page";
}

TEST(PdfWriterTest, WrittenWhileGeneratedItIsTheWholeDocumentsFileAndNoPageIsKept)
{
    FixtureReport fixture;
    fill(fixture, 400);
    const auto document = fixture.generate();
    ASSERT_GE(document->pageCount(), 4);
    QTemporaryDir dir;
    const QString whole = dir.filePath(QStringLiteral("inteiro.pdf"));
    // The reference file, written from a document that was complete before the output began.
    PdfOutput::writePdf(*document, whole);

    const QString streamed = dir.filePath(QStringLiteral("gerando.pdf"));
    ReportGenerator generator(fixture.report, fixture.boxes);
    generator.generateUpTo(2); // pages made before the output starts go too
    ASSERT_TRUE(PdfOutput::writePdf(generator, streamed));
    // The generator still owns this document, so the reference is valid only while the generator
    // lives.
    const ReportDocument &written = *generator.document();
    ASSERT_EQ(written.pageCount(), document->pageCount());
    // Every page but the newest was dropped once written: none went to the
    // temporary file.
    EXPECT_EQ(written.droppedPageCount(), written.pageCount() - 1);
    EXPECT_EQ(written.storedPageCount(), 0);
    // A dropped page comes back as null, while the newest one is still there.
    EXPECT_FALSE(written.page(1));
    EXPECT_TRUE(written.page(written.pageCount()));

    const QString text = run(QStringLiteral("pdftotext"),
                             {QStringLiteral("-layout"), streamed, QStringLiteral("-")});
    // Rows count from 0, so 399 is the last of the 400: the streamed file reaches the end of the
    // data.
    EXPECT_TRUE(text.contains(QStringLiteral("Produto 399")));
    // The extracted texts are compared, not the bytes of the two files.
    EXPECT_EQ(text, run(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), whole, QStringLiteral("-")}));
}

TEST(PdfWriterTest, AFullDeviceThrowsWhetherTheDocumentIsCompleteOrBeingGenerated)
{
    FixtureReport fixture;
    fill(fixture, 400);
    const auto document = fixture.generate();
    // The limits make the device refuse at different depths: at the first bytes, shortly after the
    // start, and well into the file.
    for (const qint64 limit : {qint64(0), qint64(100), qint64(20000)}) {
        // Each round takes a new device, since the count of bytes taken is never reset.
        FullDisk disk(limit);
        EXPECT_THROW(PdfOutput::writePdf(*document, disk), std::runtime_error) << limit;
    }
    FullDisk disk(5000);
    // Here pages are still being made when the device refuses, and the error must reach the caller
    // in the same way.
    ReportGenerator generator(fixture.report, fixture.boxes);
    EXPECT_THROW(PdfOutput::writePdf(generator, disk), std::runtime_error);

    QBuffer whole;
    whole.open(QIODevice::WriteOnly);
    // The document that failed to be written three times is written again in full, so a failed
    // output must leave it usable.
    PdfOutput::writePdf(*document, whole);
    EXPECT_TRUE(whole.data().startsWith("%PDF-1.7"));
    EXPECT_TRUE(whole.data().endsWith("%%EOF\n"));
}

TEST(PdfWriterTest, CancelOrFailureWhileGeneratingLeavesNoFile)
{
    QTemporaryDir dir;
    {
        FixtureReport fixture;
        fill(fixture, 400);
        const QString fileName = dir.filePath(QStringLiteral("cancelado.pdf"));
        ReportGenerator generator(fixture.report, fixture.boxes);
        // The callback cancels the generator as soon as writePdf() calls it. Cancelling is
        // reported by the return value false, not by an exception.
        EXPECT_FALSE(PdfOutput::writePdf(generator, fileName, [&] { generator.cancel(); }));
        EXPECT_FALSE(QFile::exists(fileName));
    }
    {
        FixtureReport fixture;
        fill(fixture, 400);
        int pages = 0;
        // Throws when the footer is about to print for the third time, so the failure comes from
        // inside the generation, after output has had the chance to begin. 400 rows fill at least
        // four pages, as an earlier test asserts, so the third footer is reached.
        fixture.report.pageFooter()->beforePrint = [&] {
            if (++pages == 3)
                throw std::runtime_error("the data source failed");
        };
        const QString fileName = dir.filePath(QStringLiteral("falhou.pdf"));
        ReportGenerator generator(fixture.report, fixture.boxes);
        // The exception must pass through writePdf() to the caller, and the target name must not
        // exist afterwards.
        EXPECT_THROW(PdfOutput::writePdf(generator, fileName), std::runtime_error);
        EXPECT_FALSE(QFile::exists(fileName));
    }
}

} // namespace
