/*
 * Holds the styles, images and pages of a report while it is generated and read. Pages refer to
 * styles and images by index; both tables grow on first use and never shrink or reorder, so an
 * index stays valid for the document's lifetime. A page is created with the next number, filled,
 * then given to appendPage(), which moves it into the page store and announces it; setComplete()
 * closes the run.
 */
#include "report/ReportDocument.h"

#include "report/ReportFonts.h"

namespace korva::report {

namespace {

// The sum of the advances of the font's glyphs for text, in order.
double glyphWidth(const QRawFont &font, const QString &text)
{
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    double width = 0.0;
    for (const QPointF &advance : font.advancesForGlyphIndexes(glyphs))
        width += advance.x();
    return width;
}

} // namespace

void ReportTextStyle::fillAdvances()
{
    // Each of these characters is a glyph of its own: their advances add up,
    // in the same order, to what the font gives for a whole text.
    QString all(qsizetype(latin1Advances.size()), Qt::Uninitialized);
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i] = QChar(char16_t(i));
    const QList<quint32> glyphs = rawFont.glyphIndexesForString(all);
    const QList<QPointF> advances = rawFont.advancesForGlyphIndexes(glyphs);
    for (size_t i = 0; i < latin1Advances.size(); ++i)
        latin1Advances[i] = i < size_t(advances.size()) ? advances[qsizetype(i)].x() : 0.0;
}

double ReportTextStyle::textWidth(const QString &text) const
{
    double width = 0.0;
    for (const QChar c : text) {
        // One character from U+0100 up, such as the euro sign, drops the partial sum and measures
        // the whole text through the font.
        if (c.unicode() >= latin1Advances.size())
            return glyphWidth(rawFont, text);
        width += latin1Advances[c.unicode()];
    }
    return width;
}

ReportDocument::ReportDocument(double pageWidthMm, double pageHeightMm, QObject *parent)
    : QObject(parent), m_pageWidthMm(pageWidthMm), m_pageHeightMm(pageHeightMm), m_pages(this)
{}

ReportDocument::~ReportDocument() = default;

std::shared_ptr<const ReportPage> ReportDocument::page(int number) const
{
    return m_pages.page(number);
}

quint16 ReportDocument::styleIndex(const ReportFont &font, TextAlignment alignment)
{
    for (size_t i = 0; i < m_styles.size(); ++i) {
        if (m_styles[i].alignment == alignment && m_styles[i].font == font)
            return quint16(i);
    }
    const QFont paintFont = ReportFonts::toQFont(font);
    m_styles.push_back({font, alignment, paintFont,
                        QFontMetricsF(paintFont, ReportFonts::measuringDevice()),
                        QRawFont::fromFont(paintFont)});
    // Must run before the first textWidth(): until then the table holds zeros.
    m_styles.back().fillAdvances();
    return quint16(m_styles.size() - 1);
}

quint32 ReportDocument::imageIndex(const QImage &image)
{
    // Copies that share pixels share a key; equal pictures loaded separately get two entries.
    for (size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].cacheKey() == image.cacheKey())
            return quint32(i);
    }
    m_images.push_back(image);
    return quint32(m_images.size() - 1);
}

std::unique_ptr<ReportPage> ReportDocument::createPage() const
{
    // The number is fixed here, so a second page created before this one is appended would get the
    // same number.
    return std::make_unique<ReportPage>(this, pageCount() + 1);
}

void ReportDocument::appendPage(std::unique_ptr<ReportPage> page)
{
    page->squeeze();
    m_pages.append(std::move(page));
    emit pageAdded(pageCount());
}

void ReportDocument::setComplete(bool cancelled)
{
    // Both flags are set before the signal, so a directly connected slot reads the final state.
    m_complete = true;
    m_cancelled = cancelled;
    emit completed();
}

qsizetype ReportDocument::memoryBytes() const
{
    return qsizetype(sizeof(ReportDocument)) + m_pages.residentBytes();
}

} // namespace korva::report
