// Report engine benchmark (not a test): a 20,000-row layout shaped like the
// analytic dispatch report (12 columns of 7-pt text, four nested groups with
// sums, page header and footer) generated and written to PDF, beside a bare
// loop that draws the same texts with QPdfWriter and nothing else, and
// beside the same texts and rules drawn with ReportLab's canvas
// (bench_reportlab.py, python3-reportlab, compression on).
// Prints pages per second of the engine (generating while the PDF is
// written, as the program does), of its PDF stage alone, of the bare loop
// and of ReportLab, the ratios, peak memory, bytes per page and the time
// until page 1 is available to a viewer.
//
// Usage: bench_report [rows] [--png page1.png]

#include "report/DataCursor.h"
#include "report/PdfOutput.h"
#include "report/PdfStreamWriter.h"
#include "report/ReportDBText.h"
#include "report/ReportDocument.h"
#include "report/ReportFonts.h"
#include "report/ReportGenerator.h"
#include "report/ReportLabel.h"
#include "report/ReportLine.h"
#include "report/ReportPainter.h"
#include "report/ReportSum.h"
#include "report/ReportSystemVariable.h"
#include "report/ReportTemplate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace korva::report;

namespace {

// Builds the report template in code, feeds it rows computed from the row number and times the
// engine against two other writers. main() generates one complete document and keeps its generator
// alive, because the PDF stage, the bare loop and the ReportLab input all read their texts and
// positions from it. Only the streamed run generates its pages a second time. The names below are
// the cursor's fields: a name's place in the list is the index that SyntheticCursor::value()
// switches on, so list and switch must change together.
const QStringList kFields = {"NUMERO_PEDIDO", "DESCRICAO_LINHA", "COD_PRODUTO", "DESC_PRODUTO",
                             "PRODUCAO",      "VALIDADE",        "PESO",        "PESO_BRUTO",
                             "QTDE_LOTE",     "QUANTIDADE",      "CAIXA",       "ID_TABELA_PCP",
                             "HORA_PRODUCAO", "MOVIMENTACAO",    "CLIENTE"};

// Rows generated on the fly, grouped like the analytic query's ordering.
class SyntheticCursor : public DataCursor
{
public:
    explicit SyntheticCursor(int rows) : m_rows(rows) {}
    void first() override { m_row = 0; }
    void next() override { ++m_row; }
    // With zero or negative rows the cursor is at its end from the start.
    bool eof() const override { return m_row >= m_rows; }
    // Ignores case and gives -1 for an unknown name, for which value() then returns an invalid
    // QVariant.
    int fieldIndex(const QString &name) const override
    {
        for (int i = 0; i < kFields.size(); ++i) {
            if (kFields.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }
    // Index 13 is MOVIMENTACAO, the one field whose value carries both date and time. PRODUCAO is
    // a plain QDate and VALIDADE already formatted text, so neither is reported here.
    bool isDateTimeField(int field) const override { return field == 13; }
    QVariant value(int field) const override
    {
        // Group keys change every 400 (order), 100 (line), 25 (product) and 5 rows (production
        // date). Each size divides the next larger one, so an outer break always falls on an inner
        // break. Row 400, for example, starts order 100001, LINHA 4, product 1016 and day 80 after
        // the first.
        const int r = m_row;
        switch (field) {
        case 0:
            return qint64(100000 + r / 400);
        case 1:
            // The remainder repeats only seven line names, but neighbouring blocks of 100 rows
            // still differ, so each block starts a new group: LINHA 6 is followed by LINHA 0.
            return QStringLiteral("LINHA %1").arg(r / 100 % 7);
        case 2:
            return qint64(1000 + r / 25);
        case 3:
            return QStringLiteral("PRODUTO CONGELADO %1").arg(r / 25);
        case 4:
            return QDate(2026, 1, 1).addDays(r / 5);
        case 5:
            return QDate(2027, 1, 1).addDays(r / 5).toString(QStringLiteral("dd/MM/yyyy"));
        case 6:
            // The weights cycle with periods 97 and 89, which do not divide the group sizes, so
            // the group totals vary. PESO runs from 10.0 to 10.0 + 96 * 0.137 = 23.152.
            return 10.0 + (r % 97) * 0.137;
        case 7:
            return 10.5 + (r % 89) * 0.141;
        case 8:
            return qint64(1);
        case 9:
            return qint64(1 + r % 12);
        case 10:
            // The row number is padded with zeros to nine digits, so the text has 13 characters
            // for rows below a billion: row 42 gives 7891000000042.
            return QStringLiteral("7891%1").arg(r, 9, 10, QLatin1Char('0'));
        case 11:
            return qint64(50000 + r / 300);
        case 12:
            // The hour runs from 6 to 17 without padding and the minute has two digits: row 13
            // gives 7:13.
            return QStringLiteral("%1:%2").arg(6 + r % 12).arg(r % 60, 2, 10, QLatin1Char('0'));
        case 13:
            return QDateTime(QDate(2026, 6, 1).addDays(r / 1000), QTime(8, r % 60, 0));
        case 14:
            return QStringLiteral("CLIENTE ATACADISTA %1 LTDA").arg(r / 400);
        default:
            return {};
        }
    }

private:
    int m_rows;
    int m_row = 0;
};

// Sets no family, so the font keeps the one ReportFont starts with.
ReportFont arial(double size, bool bold = false, bool italic = false)
{
    ReportFont font;
    font.sizePt = size;
    font.bold = bold;
    font.italic = italic;
    return font;
}

// The box height is fixed at 3.0 whatever the font size, so callers choose only position and
// width.
void text(ReportBand *band, const QString &caption, double x, double y, double w, double size,
          bool bold = false, TextAlignment align = TextAlignment::Left)
{
    auto *label = band->add<ReportLabel>();
    label->setCaption(caption);
    label->setGeometry(x, y, w, 3.0);
    label->setFont(arial(size, bold));
    label->setAlignment(align);
}

// A horizontal line is a ReportLine of zero height. The width 197.3 is also the right edge to
// which the page number in the footer is aligned.
void rule(ReportBand *band, double y)
{
    band->add<ReportLine>()->setGeometry(0.0, y, 197.3, 0.0);
}

// One entry serves the heading, the detail field and, for the summed columns, the totals, which
// keeps them aligned with one another. An empty format string stands for a column without a
// display format.
struct Column
{
    const char *field;
    double left;
    double width;
    bool right;
    const char *format;
};

// The order matters: sums() addresses entries 3 to 6 by index, and the heading captions in
// buildAnalytic() are matched by position. Inserting a column means adjusting both.
const Column kColumns[] = {
    {"COD_PRODUTO", 0.5, 8.2, true, ""},
    {"DESC_PRODUTO", 9.5, 25.1, false, ""},
    {"VALIDADE", 34.7, 25.7, false, ""},
    {"PESO", 60.9, 11.1, true, "#,0.000;-#,0.000"},
    {"PESO_BRUTO", 72.8, 14.0, true, "#,0.000;-#,0.000"},
    {"QTDE_LOTE", 87.6, 7.1, true, ""},
    {"QUANTIDADE", 96.3, 8.7, true, ""},
    {"CAIXA", 105.3, 28.0, false, ""},
    {"ID_TABELA_PCP", 134.1, 14.0, false, ""},
    {"PRODUCAO", 148.4, 13.2, false, ""},
    {"HORA_PRODUCAO", 162.5, 10.3, false, ""},
    {"MOVIMENTACAO", 173.0, 22.8, false, ""},
};

// Adds the caption and four totals, for PESO, PESO_BRUTO, QTDE_LOTE and QUANTIDADE, to a footer
// band. The group passed in is the one the sums reset on; the summary passes null for the grand
// total. The bold flag affects only the figures, since the caption is always bold.
void sums(ReportBand *band, const ReportGroup *group, const QString &caption, bool bold)
{
    // The caption box ends at 20.0 + 36.1 = 56.1, short of the first summed column at 60.9, so the
    // two do not overlap.
    text(band, caption, 20.0, 1.5, 36.1, 7, true, TextAlignment::Right);
    for (int i = 3; i <= 6; ++i) {
        auto *sum = band->add<ReportSum>();
        sum->setField(QString::fromLatin1(kColumns[i].field));
        sum->setResetGroup(group);
        // Takes the format of the detail column, so that a total shows the same decimals as the
        // values above it.
        sum->setDisplayFormat(QString::fromLatin1(kColumns[i].format));
        sum->setGeometry(kColumns[i].left, 1.5, kColumns[i].width, 3.0);
        sum->setAlignment(TextAlignment::Right);
        sum->setFont(arial(7, bold));
    }
}

// Fills an empty template; the cursor is not needed yet, because fields are bound by name only.
// Groups are added from the outermost to the innermost, in the order in which SyntheticCursor
// nests its keys. Changing one side without the other would break groups at the wrong rows.
void buildAnalytic(ReportTemplate &report)
{
    ReportBand *header = report.pageHeader();
    header->setHeight(46.6);
    text(header, QStringLiteral("Conferência de Expedição - Analítico"), 76.3, 7.9, 120.0, 14, true,
         TextAlignment::Right);
    rule(header, 14.8);
    const QStringList left = {
        "Empresa:", "Região:", "Romaneio:", "Pedido:", "Agente:", "Cliente:", "Produto:", "O.P.:"};
    const QStringList right = {"Linha:",     "Nº Caixa:",    "Produção:",    "Data Etiqueta:",
                               "Movimento:", "Faturamento:", "Unid. Fabril:"};
    // Eight lines at a step of 3.7 start at 16.4, so the last one starts at 16.4 + 7 * 3.7 = 42.3
    // and ends at 45.3, inside the header height of 46.6.
    for (int i = 0; i < left.size(); ++i) {
        text(header, left.at(i), 0.0, 16.4 + i * 3.7, 16.5, 7, false, TextAlignment::Right);
        text(header, QStringLiteral("<Todas>"), 16.9, 16.4 + i * 3.7, 88.9, 7);
    }
    // Starts one step lower than the left block, at 19.8, so its seven entries stand close to the
    // left block's last seven and end at 45.0.
    for (int i = 0; i < right.size(); ++i) {
        text(header, right.at(i), 100.0, 19.8 + i * 3.7, 23.7, 7, false, TextAlignment::Right);
        text(header, QStringLiteral("<Todas>"), 124.1, 19.8 + i * 3.7, 60.0, 7);
    }

    // Outermost group, 400 rows each. CLIENTE is computed from the same r / 400 as the order
    // number, so the client shown in the header holds for the whole order.
    ReportGroup *order = report.addGroup(QStringLiteral("NUMERO_PEDIDO"));
    order->header()->setHeight(12.0);
    rule(order->header(), 0.0);
    text(order->header(), QStringLiteral("Pedido:"), 0.0, 2.9, 20.0, 9, true, TextAlignment::Right);
    auto *orderNo = order->header()->add<ReportDBText>();
    orderNo->setField(QStringLiteral("NUMERO_PEDIDO"));
    orderNo->setGeometry(21.0, 2.9, 20.0, 4.0);
    orderNo->setFont(arial(9, true));
    text(order->header(), QStringLiteral("Cliente:"), 0.0, 7.1, 20.0, 9, true,
         TextAlignment::Right);
    auto *client = order->header()->add<ReportDBText>();
    client->setField(QStringLiteral("CLIENTE"));
    client->setGeometry(21.0, 7.1, 120.0, 4.0);
    client->setFont(arial(9, true));
    order->footer()->setHeight(5.8);
    sums(order->footer(), order, QStringLiteral("Total do Pedido:"), false);

    // The column headings sit in this group's header, not in the page header, so they belong to
    // each block of 100 rows.
    ReportGroup *line = report.addGroup(QStringLiteral("DESCRICAO_LINHA"));
    line->header()->setHeight(13.2);
    rule(line->header(), 0.0);
    auto *lineName = line->header()->add<ReportDBText>();
    lineName->setField(QStringLiteral("DESCRICAO_LINHA"));
    lineName->setGeometry(10.0, 2.1, 80.0, 4.0);
    lineName->setFont(arial(9, true, true));
    rule(line->header(), 8.5);
    // One caption per entry of kColumns, in the same order. The empty one at index 10 keeps the
    // list aligned, as HORA_PRODUCAO has no heading of its own.
    const QStringList captions = {"Prod.",      "Descrição",     "Validade", "Peso",
                                  "Peso Bruto", "Qtde.",         "Nº Peças", "No. Etiqueta",
                                  "O.P.",       "Data Produção", "",         "Data Expedição"};
    for (int i = 0; i < 12; ++i)
        text(line->header(), captions.at(i), kColumns[i].left, 9.3, kColumns[i].width, 7, false,
             kColumns[i].right ? TextAlignment::Right : TextAlignment::Left);
    rule(line->header(), 12.7);
    line->footer()->setHeight(8.2);
    sums(line->footer(), line, QStringLiteral("Total da Linha:"), false);

    // The two inner groups set up only a footer, so a new product or date adds no heading between
    // the detail rows.
    ReportGroup *product = report.addGroup(QStringLiteral("COD_PRODUTO"));
    product->footer()->setHeight(5.0);
    sums(product->footer(), product, QStringLiteral("Total do Produto"), false);

    ReportGroup *production = report.addGroup(QStringLiteral("PRODUCAO"));
    production->footer()->setHeight(7.1);
    sums(production->footer(), production, QStringLiteral("Total da Data Produção"), false);

    // By the heights set here, five rows with their date footer take 5 * 3.4 + 7.1 = 24.1, and a
    // product of 25 rows with all its footers takes 5 * 24.1 + 5.0 = 125.5. Changing a height
    // therefore changes the page count and every pages-per-second figure.
    ReportBand *detail = report.detail();
    detail->setHeight(3.4);
    for (const Column &column : kColumns) {
        auto *field = detail->add<ReportDBText>();
        field->setField(QString::fromLatin1(column.field));
        field->setDisplayFormat(QString::fromLatin1(column.format));
        field->setGeometry(column.left, 0.0, column.width, 3.4);
        field->setFont(arial(7));
        field->setAlignment(column.right ? TextAlignment::Right : TextAlignment::Left);
    }

    ReportBand *summary = report.summary();
    summary->setHeight(8.0);
    rule(summary, 1.6);
    // Null instead of a group: these sums belong to no group and run over the whole report.
    sums(summary, nullptr, QStringLiteral("Total Geral:"), true);

    ReportBand *footer = report.pageFooter();
    footer->setHeight(9.5);
    rule(footer, 4.8);
    text(footer, QStringLiteral("VELTRANO - Software"), 0.0, 5.8, 40.0, 8);
    text(footer, QStringLiteral("Usuário: KORVA"), 66.7, 5.8, 64.6, 8);
    auto *printed = footer->add<ReportSystemVariable>();
    printed->setVariable(SystemVariableKind::DateTime);
    printed->setGeometry(154.8, 5.8, 28.0, 3.5);
    printed->setFont(arial(8));
    auto *page = footer->add<ReportSystemVariable>();
    page->setVariable(SystemVariableKind::PageDescription);
    page->alignRightAt(197.3, 5.8, 25.0, 3.5);
    page->setFont(arial(8));
}

// CPU seconds of this process: the machine is shared, so wall time alone misleads.
double cpuMs()
{
    // This clock adds up all threads of the process, so the CPU figure can exceed the wall time
    // when pages are written on a second thread. Child processes such as the Python run are not in
    // it.
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

long peakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux this is in KiB and is a high-water mark that never falls, so it covers everything
    // the process did before the call.
    return usage.ru_maxrss;
}

long currentRssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    // The second number in statm is the resident size in pages. With pages of 4096 bytes, 25000
    // pages give 25000 * 4 = 100000 KiB. An unreadable file or a short line gives 0.
    return parts.size() > 1 ? parts.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// Time until page 1 of a run over `rows` rows exists (what a viewer waits for).
double firstPageMs(int rows)
{
    // Template and cursor are built before the clock starts; the generator's constructor is inside
    // the measured span, since any preparation it does also delays page 1.
    ReportTemplate report;
    buildAnalytic(report);
    SyntheticCursor cursor(rows);
    QElapsedTimer timer;
    timer.start();
    ReportGenerator generator(report, cursor);
    generator.generateNextPage();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The point is the left end of the baseline in hundredths of a millimetre, and the font is an
// index into the fonts vector, equal to the document's style number.
struct PlacedText
{
    QPointF at;
    QString text;
    int font;
};

// The bare loop: the same texts at the same places, straight into QPdfWriter.
double bareLoopMs(const ReportDocument &document, const QString &fileName, double &cpu)
{
    // Everything up to the timer is preparation: texts, positions and fonts are collected first so
    // that the measured part contains drawing only.
    std::vector<std::vector<PlacedText>> pages;
    std::vector<QFont> fonts;
    for (int i = 0;; ++i) {
        // Styles are dense from 0; stop at the first index the pages never used.
        bool used = false;
        // Page numbers start at 1 in ReportDocument. The search ends at the first page that uses
        // the style, so only the final, unused index is looked for on all pages.
        for (int p = 1; p <= document.pageCount() && !used; ++p) {
            const std::shared_ptr<const ReportPage> page = document.page(p);
            for (const TextRun &run : page->texts())
                used = used || run.style == i;
        }
        if (!used)
            break;
        fonts.push_back(document.style(quint16(i)).paintFont);
    }
    for (int p = 1; p <= document.pageCount(); ++p) {
        // The shared pointer must stay in scope as long as the reference taken from it on the next
        // line.
        const std::shared_ptr<const ReportPage> held = document.page(p);
        const ReportPage &page = *held;
        std::vector<PlacedText> texts;
        for (const TextRun &run : page.texts()) {
            const QString value = page.text(run);
            const double ascent = document.style(run.style).metrics.ascent();
            // drawText() with a point expects the baseline, while run.y is the top of the text, so
            // the ascent is added. Millimetres are multiplied by 100 because the metrics are in
            // hundredths: a top of 16.4 becomes 1640 plus the ascent.
            texts.push_back({QPointF(page.textLeft(run, value) * 100.0, run.y * 100.0 + ascent),
                             value, run.style});
        }
        pages.push_back(std::move(texts));
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    QPdfWriter writer(fileName);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    writer.setResolution(1200);
    QPainter painter(&writer);
    // Maps hundredths of a millimetre to device dots: 2540 units, one inch, become 1200 dots, the
    // resolution set above.
    painter.scale(1200 / 25.4 / 100.0, 1200 / 25.4 / 100.0);
    for (size_t p = 0; p < pages.size(); ++p) {
        // The writer starts with its first page open, so a call for page 0 would put an empty page
        // in front.
        if (p > 0)
            writer.newPage();
        // The font is set only when the style changes, which avoids a needless setFont() per text.
        // The reset to -1 makes each page set its font with its first text.
        int current = -1;
        for (const PlacedText &t : pages[p]) {
            if (t.font != current) {
                painter.setFont(fonts[size_t(t.font)]);
                current = t.font;
            }
            painter.drawText(t.at, t.text);
        }
    }
    // Ending the painter completes the PDF, so it has to happen before the clocks are read or that
    // work would be missing from the figures.
    painter.end();
    cpu = cpuMs() - cpuStart;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The placed texts and rules of every page, for bench_reportlab.py.
void writePrimitives(const ReportDocument &document, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return;
    QTextStream out(&file);
    // Points per millimetre, about 2.835. PDF measures y upwards from the bottom edge, hence the
    // subtractions from the page height below: on a page 297 mm high, a line at 14.8 mm lands at
    // 841.89 - 41.95 = 799.94 points.
    const double k = 72.0 / 25.4;
    const double height = document.pageHeightMm() * k;
    for (int p = 1; p <= document.pageCount(); ++p) {
        const std::shared_ptr<const ReportPage> page = document.page(p);
        // Each record is one line of fields separated by tabs. P opens a page with its size, T and
        // L add a text or a line to it, so a P must come before the records of its page.
        out << "P\t" << document.pageWidthMm() * k << '\t' << height << '\n';
        for (const TextRun &run : page->texts()) {
            const ReportTextStyle &style = document.style(run.style);
            const QString value = page->text(run);
            out << "T\t" << (style.font.bold ? "bold" : "regular") << '\t'
                << style.rawFont.pixelSize() / 100.0 * k << '\t' << page->textLeft(run, value) * k
                << '\t' << height - (run.y + style.metrics.ascent() / 100.0) * k << '\t' << value
                << '\n';
        }
        // Coordinates are converted to points; the weight is already in points and goes out
        // unchanged.
        for (const LineRun &line : page->lines())
            out << "L\t" << line.x1 * k << '\t' << height - line.y1 * k << '\t' << line.x2 * k
                << '\t' << height - line.y2 * k << '\t' << line.weightPt << '\n';
    }
}

// Runs bench_reportlab.py over the primitives; false when ReportLab is missing.
bool reportLabMs(const QString &primitives, const QString &pdf, double &wall, double &cpu)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(KORVA_BENCH_DIR "/bench_reportlab.py"), primitives, pdf});
    // Waits without a time limit, as a large run may take long. A missing interpreter, an error
    // exit and, further down, output with fewer than two fields all return false and leave wall
    // and cpu untouched.
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        std::fprintf(stderr, "bench_reportlab.py: %s\n",
                     process.readAllStandardError().constData());
        return false;
    }
    // The script reports its own wall and CPU milliseconds as the first two numbers. simplified()
    // turns line breaks and repeated blanks into single spaces, so the split yields no empty
    // fields.
    const QList<QByteArray> fields = process.readAllStandardOutput().simplified().split(' ');
    if (fields.size() < 2)
        return false;
    wall = fields.at(0).toDouble();
    cpu = fields.at(1).toDouble();
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is constructed, so the default must
    // be set before that. It lets the benchmark run without a display; a value already set by the
    // user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rows = 20000;
    QString pngFile;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        // The extra increment consumes the file name, so that it is not read as a row count in the
        // next turn.
        if (arg == QLatin1String("--png") && i + 1 < argc)
            pngFile = QString::fromLocal8Bit(argv[++i]);
        else
            rows = arg.toInt();
    }
    // Holds every PDF and the primitives file and is deleted when main() returns; only the
    // optional PNG is kept.
    QTemporaryDir dir;
    ReportFonts::installSubstitutions();

    // Warm the font caches so neither run pays for the first font load.
    firstPageMs(100);
    const double first = firstPageMs(rows);
    // Ten times the rows, to show whether page 1 depends on the length of the data. A generator
    // that read all rows first would take about ten times as long here.
    const double firstLarge = firstPageMs(rows * 10);

    // Read before template and generator exist, and again right after generating while both are
    // still alive, so the difference is mostly the finished document.
    const long rssBefore = currentRssKb();
    ReportTemplate report;
    buildAnalytic(report);
    SyntheticCursor cursor(rows);
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuMs();
    ReportGenerator generator(report, cursor);
    generator.generateAll();
    const double generateMs = double(timer.nsecsElapsed()) / 1e6;
    const double generateCpu = cpuMs() - cpuStart;
    const long rssAfterGenerate = currentRssKb();
    // A reference into the generator, which therefore has to outlive every later stage that uses
    // the document.
    const ReportDocument &document = *generator.document();
    // The PDF stage alone, from the finished document.
    const QString engineFile = dir.filePath(QStringLiteral("engine.pdf"));
    timer.restart();
    const double pdfCpuStart = cpuMs();
    PdfOutput::writePdf(document, engineFile);
    const double pdfMs = double(timer.nsecsElapsed()) / 1e6;
    const double pdfCpu = cpuMs() - pdfCpuStart;
    const int pages = document.pageCount();

    // The engine as the programs run it: pages written while the next are generated.
    double engineMs = 0.0;
    double engineCpu = 0.0;
    PdfOutput::Timing streamed;
    {
        // A fresh cursor and generator produce the pages again, from the same template. The block
        // releases them before the bare loop is timed.
        SyntheticCursor streamCursor(rows);
        ReportGenerator streaming(report, streamCursor);
        timer.restart();
        const double streamCpuStart = cpuMs();
        PdfOutput::writePdf(streaming, dir.filePath(QStringLiteral("streamed.pdf")), {}, &streamed);
        engineMs = double(timer.nsecsElapsed()) / 1e6;
        engineCpu = cpuMs() - streamCpuStart;
    }

    double bareCpu = 0.0;
    const double bareMs = bareLoopMs(document, dir.filePath(QStringLiteral("bare.pdf")), bareCpu);

    if (!pngFile.isEmpty()) {
        const double dpi = 150.0;
        // A4 at 150 dpi comes to 1240 by 1753 pixels, and paintPage() receives the matching 150 /
        // 25.4 = 5.9 pixels per millimetre.
        QImage image(int(210 / 25.4 * dpi), int(297 / 25.4 * dpi), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPage(painter, *document.page(1), dpi / 25.4);
        // The painter must let go of the image before it is saved.
        painter.end();
        image.save(pngFile);
    }

    std::printf("rows                       %d\n", rows);
    std::printf("pages                      %d\n", pages);
    std::printf("engine: generate           %.0f ms wall, %.0f ms CPU\n", generateMs, generateCpu);
    std::printf("engine: PDF stage alone    %.0f ms wall, %.0f ms CPU = %.0f pages/s wall\n", pdfMs,
                pdfCpu, pages / (pdfMs / 1000.0));
    std::printf(
        "engine: generate + PDF     %.0f ms wall (last page generated at %.0f, file "
        "complete %.0f later; writer busy %.0f, its CPU %.0f = %.0f pages/s), %.0f ms CPU\n",
        engineMs, streamed.generation, streamed.tail, streamed.writer, streamed.writerCpu,
        pages / (streamed.writerCpu / 1000.0), engineCpu);
    std::printf("engine pages/s             %.0f wall, %.0f CPU   (aim >= 250)\n",
                pages / (engineMs / 1000.0), pages / (engineCpu / 1000.0));
    std::printf("bare QPdfWriter pages/s    %.0f wall, %.0f CPU\n", pages / (bareMs / 1000.0),
                pages / (bareCpu / 1000.0));
    // Time divided by time, so a larger number means a slower engine: 3000 ms against 2000 ms
    // gives 1.50. The engine's side includes generating the pages, while the bare loop starts from
    // finished positions.
    std::printf("engine / bare              %.2f wall, %.2f CPU   (aim <= 2)\n", engineMs / bareMs,
                engineCpu / bareCpu);
    // The deflate level: the writing thread's CPU time and the file size per level.
    for (const int level : {1, 3, 6, 9}) {
        // Every level reuses the same file name. Truncate empties it first, so the size printed
        // belongs to this level alone.
        QFile file(dir.filePath(QStringLiteral("level.pdf")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            break;
        PdfStreamWriter writer(file, document, level);
        for (int p = 1; p <= pages; ++p)
            writer.addPage(document.page(p));
        // Finishing comes before closing, while the file is still open for writing, and the size
        // is read only after both.
        writer.finish();
        file.close();
        std::printf("deflate level %d            writer CPU %.0f ms = %.0f pages/s, %lld bytes\n",
                    level, writer.cpuMs(), pages / (writer.cpuMs() / 1000.0),
                    static_cast<long long>(file.size()));
    }
    const QString primitives = dir.filePath(QStringLiteral("primitives.tsv"));
    writePrimitives(document, primitives);
    double labMs = 0.0;
    double labCpu = 0.0;
    // The two times are filled in only when the call returns true, so the ratios are printed
    // inside this branch.
    if (reportLabMs(primitives, dir.filePath(QStringLiteral("reportlab.pdf")), labMs, labCpu)) {
        std::printf("ReportLab canvas pages/s   %.0f wall, %.0f CPU (%.0f ms, %.0f ms CPU)\n",
                    pages / (labMs / 1000.0), pages / (labCpu / 1000.0), labMs, labCpu);
        std::printf("engine / ReportLab         %.2f wall, %.2f CPU   (aim <= 0.25)\n",
                    engineMs / labMs, engineCpu / labCpu);
        std::printf(
            "ReportLab PDF size         %lld bytes\n",
            static_cast<long long>(QFile(dir.filePath(QStringLiteral("reportlab.pdf"))).size()));
    } else {
        std::printf("ReportLab                  not run (python3-reportlab missing)\n");
    }
    std::printf("first page, %d rows     %.1f ms   (aim < 1000)\n", rows, first);
    std::printf("first page, %d rows    %.1f ms\n", rows * 10, firstLarge);
    std::printf("document bytes/page        %.0f\n", double(document.memoryBytes()) / pages);
    // KiB become MB, then are scaled to 1,000 pages: growth of 20480 KiB over 800 pages is 20.0
    // MB, or 25.0 MB per 1,000 pages.
    std::printf("RSS growth while generating %.1f MB = %.1f MB per 1,000 pages (aim < 30)\n",
                double(rssAfterGenerate - rssBefore) / 1024.0,
                double(rssAfterGenerate - rssBefore) / 1024.0 / pages * 1000.0);
    // Covers the whole process, including the bare loop and the second generation, so it is higher
    // than the engine's own need. The Python child is not counted.
    std::printf("peak RSS                   %.1f MB\n", double(peakRssKb()) / 1024.0);
    std::printf("engine PDF size            %lld bytes\n",
                static_cast<long long>(QFile(engineFile).size()));
    return 0;
}
