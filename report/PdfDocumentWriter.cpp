/*
 * Turns placed report pages into PDF objects as they arrive and adds at the end what depends on
 * the whole document. Fonts must be added before the styles that name them, and both before the
 * pages. Each page's content is built in memory while the pictures it needs go to m_out, so no
 * object is written inside another. The font table and the page tree get their numbers before the
 * first page and their bodies in finish(), which lets pages point to them early.
 */
#include "report/PdfDocumentWriter.h"

#include "report/PdfFont.h"
#include "report/ReportPage.h"

#include <QDateTime>

#include <cmath>
#include <stdexcept>

namespace korva::report {

namespace {

// 72 points and 25.4 mm to the inch: a page height of 297 mm becomes about 841.89 points.
constexpr double kPtPerMm = 72.0 / 25.4;

// A coordinate as the content stream writes it (three decimals), so that
// relative moves add up to exactly the positions intended.
double rounded(double value)
{
    return double(std::llround(value * 1000.0)) / 1000.0;
}

// Writes the channels as fractions of 1: (255, 128, 0) with "rg" gives "1 0.502 0 rg". The
// operator rg sets the colour of text, RG that of rules. Alpha is dropped.
void appendColor(PdfBuffer &out, QRgb color, const char *op)
{
    out << qRed(color) / 255.0 << ' ' << qGreen(color) / 255.0 << ' ' << qBlue(color) / 255.0 << ' '
        << op << '\n';
}

} // namespace

PdfDocumentWriter::PdfDocumentWriter(QIODevice &device, double pageWidthMm, double pageHeightMm,
                                     int deflateLevel)
    : m_out(device, deflateLevel), m_widthPt(pageWidthMm * kPtPerMm),
      m_heightPt(pageHeightMm * kPtPerMm)
{}

// Defined here because destroying the font pointers needs the complete PdfFont. It does not call
// finish().
PdfDocumentWriter::~PdfDocumentWriter() = default;

double PdfDocumentWriter::xPt(double mm) const
{
    return mm * kPtPerMm;
}

// PDF measures y upwards from the bottom edge, the report downwards from the top: on a 297 mm
// page, 10 mm from the top is 841.89 - 28.35 = 813.54 points.
double PdfDocumentWriter::yPt(double mm) const
{
    return m_heightPt - mm * kPtPerMm;
}

void PdfDocumentWriter::addFont(std::unique_ptr<PdfFont> font)
{
    m_fonts.push_back(std::move(font));
}

void PdfDocumentWriter::setStyle(quint16 index, const PdfTextStyle &style)
{
    if (style.font < 0 || size_t(style.font) >= m_fonts.size())
        throw std::logic_error("a PDF text style names an unknown font");
    // Indices may arrive with gaps. m_hasStyle tells a defined style from one that resize() filled
    // in with defaults, which writePage() refuses.
    if (m_styles.size() <= index) {
        m_styles.resize(size_t(index) + 1);
        m_hasStyle.resize(size_t(index) + 1, false);
    }
    m_styles[index] = style;
    m_hasStyle[index] = true;
}

void PdfDocumentWriter::setImage(quint32 index, const QImage &image)
{
    if (m_images.size() <= index) {
        m_images.resize(size_t(index) + 1);
        m_imageObjects.resize(size_t(index) + 1, 0);
    }
    m_images[index] = image;
}

// Returns the picture's object number, writing it on first use, or 0 when the index is undefined
// or the picture is null; writePage() then leaves it out. The number is tested before the pixels
// because embedding empties the QImage.
int PdfDocumentWriter::imageObject(quint32 index)
{
    if (index >= m_images.size())
        return 0;
    if (m_imageObjects[index] != 0)
        return m_imageObjects[index];
    if (m_images[index].isNull())
        return 0;
    const QImage &image = m_images[index];
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int width = rgb.width();
    const int height = rgb.height();
    std::string pixels;
    pixels.reserve(size_t(width) * size_t(height) * 3);
    // QImage pads scan lines to a multiple of four bytes, which PDF samples must not contain: a
    // row 5 pixels wide takes 16 bytes in memory, of which 15 are copied.
    for (int y = 0; y < height; ++y)
        pixels.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), size_t(width) * 3);
    PdfBuffer dictionary;
    dictionary << "/Type/XObject/Subtype/Image/Width " << width << "/Height " << height
               << "/ColorSpace/DeviceRGB/BitsPerComponent 8";
    std::string alpha;
    bool translucent = false;
    if (image.hasAlphaChannel()) {
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
        alpha.reserve(size_t(width) * size_t(height));
        for (int y = 0; y < height; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                alpha.push_back(char(qAlpha(line[x])));
                translucent = translucent || qAlpha(line[x]) != 255;
            }
        }
    }
    if (translucent) { // an opaque picture needs no mask
        PdfBuffer mask;
        mask << "/Type/XObject/Subtype/Image/Width " << width << "/Height " << height
             << "/ColorSpace/DeviceGray/BitsPerComponent 8";
        const int maskObject = m_out.writeStream(mask.data(), alpha);
        dictionary << "/SMask " << maskObject << " 0 R";
    }
    m_imageObjects[index] = m_out.writeStream(dictionary.data(), pixels);
    m_images[index] = QImage(); // embedded: the pixels are no longer needed
    return m_imageObjects[index];
}

// Td moves relative to the start of the previous line, so positions are written as differences.
// The rounded differences themselves are summed, so the next move makes up for a rounding error
// instead of adding to it. The m_line members must be zero at each BT, where PDF starts at the
// origin too.
void PdfDocumentWriter::appendText(PdfBuffer &content, const PdfTextStyle &style, double xMm,
                                   double yMm, const QString &text, std::string &glyphs)
{
    if (text.isEmpty())
        return;
    // writeDeferred() has already encoded the text to measure it; encoding again would append the
    // glyphs twice.
    if (glyphs.empty())
        m_fonts[size_t(style.font)]->encode(text, glyphs);
    if (style.font != m_currentFont || style.sizePt != m_currentSize) {
        content << "/F" << style.font << ' ' << style.sizePt << " Tf\n";
        m_currentFont = style.font;
        m_currentSize = style.sizePt;
    }
    if (style.color != m_currentColor) {
        appendColor(content, style.color, "rg");
        m_currentColor = style.color;
    }
    const double dx = rounded(xPt(xMm) - m_lineX);
    const double dy = rounded(yPt(yMm + style.ascentMm) - m_lineY);
    m_lineX += dx;
    m_lineY += dy;
    content << dx << ' ' << dy << " Td";
    content.appendLiteral(glyphs);
    content << "Tj\n";
}

void PdfDocumentWriter::writePage(const ReportPage &page)
{
    // Runs on the first page only; finish() does the same for a document without pages, so the
    // header comes first either way.
    if (!m_begun) {
        m_out.begin();
        m_pagesObject = m_out.reserve();
        m_fontsObject = m_out.reserve();
        m_begun = true;
    }
    PdfBuffer &content = m_content;
    content.clear();
    PdfBuffer xobjects;

    for (const ImageRun &run : page.images()) {
        const int object = imageObject(run.image);
        if (object == 0)
            continue;
        // cm maps the unit square of a PDF image onto the sheet, its lower left corner at (x, y +
        // h) in report terms. q and Q keep that matrix from affecting what follows.
        content << "q " << rounded(run.w * kPtPerMm) << " 0 0 " << rounded(run.h * kPtPerMm) << ' '
                << rounded(xPt(run.x)) << ' ' << rounded(yPt(run.y + run.h)) << " cm/I"
                << int(run.image) << " Do Q\n";
        // The trailing space keeps "/I1 " from matching "/I12 "; a picture shown twice on a page
        // gets one resource entry.
        const std::string name = "/I" + std::to_string(run.image) + ' ';
        if (xobjects.data().find(name) == std::string::npos)
            xobjects << name << object << " 0 R";
    }

    double weight = -1.0;
    QRgb stroke = 0xff000000;
    for (const LineRun &run : page.lines()) {
        if (run.weightPt != weight) {
            content << double(run.weightPt) << " w\n";
            weight = run.weightPt;
        }
        if (run.color != stroke) {
            appendColor(content, run.color, "RG");
            stroke = run.color;
        }
        content << rounded(xPt(run.x1)) << ' ' << rounded(yPt(run.y1)) << " m "
                << rounded(xPt(run.x2)) << ' ' << rounded(yPt(run.y2)) << " l S\n";
    }

    DeferredPage deferred{0, page.number(), {}};
    bool inText = false;
    for (const TextRun &run : page.texts()) {
        if (run.style >= m_hasStyle.size() || !m_hasStyle[run.style])
            throw std::logic_error("a page uses a text style the PDF writer was not given");
        // The width of this text is not known yet, so its box (x and w) is kept for aligning it
        // later, not textX.
        if (run.flags & TextRun::PageDependent) {
            deferred.texts.push_back({run.style, run.x, run.y, run.w, page.rawText(run)});
            continue;
        }
        if (!inText) {
            content << "BT\n";
            inText = true;
            // No defined style has font -1, so the first text always writes Tf, without which no
            // font would be selected. That also covers m_currentSize, which is not reset.
            m_currentFont = -1;
            m_currentColor = 0xff000000;
            m_lineX = m_lineY = 0.0;
        }
        m_glyphs.clear();
        appendText(content, m_styles[run.style], run.textX, run.y, page.rawText(run), m_glyphs);
    }
    if (inText)
        content << "ET\n";
    // The page refers to the form by number while it has no body yet. It is drawn after the other
    // content, in the page's own coordinates.
    if (!deferred.texts.empty()) {
        deferred.object = m_out.reserve();
        content << "/T Do\n";
        xobjects << "/T " << deferred.object << " 0 R";
        m_deferred.push_back(std::move(deferred));
    }

    const int contents = m_out.writeStream({}, content.data());
    PdfBuffer dictionary;
    dictionary << "<</Type/Page/Parent " << m_pagesObject << " 0 R/MediaBox[0 0 "
               << rounded(m_widthPt) << ' ' << rounded(m_heightPt) << "]/Resources<</Font "
               << m_fontsObject << " 0 R";
    if (!xobjects.empty())
        dictionary << "/XObject<<" << xobjects.data() << ">>";
    dictionary << ">>/Contents " << contents << " 0 R>>";
    m_pageObjects.push_back(m_out.writeObject(dictionary.data()));
}

void PdfDocumentWriter::writeDeferred(const DeferredPage &page, int pageCount)
{
    PdfBuffer content;
    content << "BT\n";
    m_currentFont = -1;
    m_currentColor = 0xff000000;
    m_lineX = m_lineY = 0.0;
    std::string glyphs;
    for (const DeferredText &deferred : page.texts) {
        QString text = deferred.text;
        text.replace(QLatin1String("%1"), QString::number(page.number));
        text.replace(QLatin1String("%2"), QString::number(pageCount));
        const PdfTextStyle &style = m_styles[deferred.style];
        PdfFont &font = *m_fonts[size_t(style.font)];
        glyphs.clear();
        // Font units to millimetres: 5000 units at 10 pt with 1000 units per em are 50 pt, or
        // 17.64 mm. In a box 40 mm wide, centred text then starts 11.18 mm in and right-aligned
        // text 22.36 mm in.
        const double widthMm =
            double(font.encode(text, glyphs)) * style.sizePt / font.unitsPerEm() / kPtPerMm;
        double x = deferred.x;
        if (style.alignment == TextAlignment::Center)
            x = deferred.x + (deferred.w - widthMm) / 2.0;
        else if (style.alignment == TextAlignment::Right)
            x = deferred.x + deferred.w - widthMm;
        appendText(content, style, x, deferred.y, text, glyphs);
    }
    content << "ET\n";
    PdfBuffer dictionary;
    dictionary << "/Type/XObject/Subtype/Form/BBox[0 0 " << rounded(m_widthPt) << ' '
               << rounded(m_heightPt) << "]/Resources<</Font " << m_fontsObject << " 0 R>>";
    m_out.writeStream(dictionary.data(), content.data(), false, page.object);
}

void PdfDocumentWriter::finish()
{
    if (m_finished)
        throw std::logic_error("the PDF document was already finished");
    m_finished = true;
    if (!m_begun) {
        m_out.begin();
        m_pagesObject = m_out.reserve();
        m_fontsObject = m_out.reserve();
        m_begun = true;
    }
    const int pageCount = int(m_pageObjects.size());
    // This still encodes text and marks glyphs as used, so it must come before the fonts are
    // tested and subset below.
    for (const DeferredPage &page : m_deferred)
        writeDeferred(page, pageCount);
    m_deferred.clear();

    PdfBuffer fonts;
    fonts << "<<";
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (!m_fonts[i]->isUsed())
            continue;
        m_fonts[i]->writeTo(m_out);
        fonts << "/F" << int(i) << ' ' << m_fonts[i]->objectNumber(m_out) << " 0 R";
    }
    fonts << ">>";
    m_out.writeObject(fonts.data(), m_fontsObject);

    PdfBuffer pages;
    pages << "<</Type/Pages/Count " << pageCount << "/Kids[";
    for (size_t i = 0; i < m_pageObjects.size(); ++i)
        pages << (i % 10 == 0 ? "\n" : " ") << m_pageObjects[i] << " 0 R";
    pages << "]>>";
    m_out.writeObject(pages.data(), m_pagesObject);

    const int catalog =
        m_out.writeObject("<</Type/Catalog/Pages " + std::to_string(m_pagesObject) + " 0 R>>");
    const QString now = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
    const int info = m_out.writeObject("<</Creator(korva report)/Producer(korva report)"
                                       "/CreationDate(D:" +
                                       now.toStdString() + ")>>");
    // Comes last, since close() throws if a reserved object has no body by then.
    m_out.close(catalog, info);
}

} // namespace korva::report
