#include "report/ReportDocument.h"

#include "report/ReportFonts.h"

namespace korva::report {

double ReportTextStyle::textWidth(const QString &text) const
{
    if (text.isEmpty())
        return 0.0;
    const QList<quint32> glyphs = rawFont.glyphIndexesForString(text);
    double width = 0.0;
    for (const QPointF &advance : rawFont.advancesForGlyphIndexes(glyphs))
        width += advance.x();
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
    return quint16(m_styles.size() - 1);
}

quint32 ReportDocument::imageIndex(const QImage &image)
{
    for (size_t i = 0; i < m_images.size(); ++i) {
        if (m_images[i].cacheKey() == image.cacheKey())
            return quint32(i);
    }
    m_images.push_back(image);
    return quint32(m_images.size() - 1);
}

std::unique_ptr<ReportPage> ReportDocument::createPage() const
{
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
    m_complete = true;
    m_cancelled = cancelled;
    emit completed();
}

qsizetype ReportDocument::memoryBytes() const
{
    return qsizetype(sizeof(ReportDocument)) + m_pages.residentBytes();
}

} // namespace korva::report
