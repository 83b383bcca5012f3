#pragma once

#include "report/ReportPage.h"
#include "report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QObject>
#include <QRawFont>

#include <memory>
#include <vector>

namespace korva::report {

// A text style of a document: font, alignment, and what layout and painting
// need of it (font in 1/100 mm, metrics from the fixed measuring device, the
// raw font whose glyphs are painted). Widths are sums of glyph advances, the
// same in layout and painting; characters missing from the font print as
// the font's blank glyph.
struct ReportTextStyle
{
    ReportFont font;
    TextAlignment alignment;
    QFont paintFont;
    QFontMetricsF metrics;
    QRawFont rawFont;

    // Width of a single-line text in 1/100 mm.
    double textWidth(const QString &text) const;
};

// A generated report: its pages (filled while the generator runs), the text
// styles and pictures they refer to, and the sheet size. Pages are appended
// by ReportGenerator; pageAdded is emitted for each, completed at the end
// (from then on pageCount() is the final total).
class ReportDocument : public QObject
{
    Q_OBJECT
public:
    explicit ReportDocument(double pageWidthMm, double pageHeightMm, QObject *parent = nullptr);
    ~ReportDocument() override;

    double pageWidthMm() const { return m_pageWidthMm; }
    double pageHeightMm() const { return m_pageHeightMm; }

    int pageCount() const { return int(m_pages.size()); }
    // Page by 1-based number; nullptr when out of range.
    const ReportPage *page(int number) const;
    bool isComplete() const { return m_complete; }
    bool isCancelled() const { return m_cancelled; }

    const ReportTextStyle &style(quint16 index) const { return m_styles.at(index); }
    // The index of a style, added on first use.
    quint16 styleIndex(const ReportFont &font, TextAlignment alignment);

    const QImage &image(quint32 index) const { return m_images.at(index); }
    // The index of a picture, added on first use (pictures are shared by cache key).
    quint32 imageIndex(const QImage &image);

    // Generator side: a new empty page numbered pageCount() + 1, appended
    // later with appendPage().
    std::unique_ptr<ReportPage> createPage() const;
    void appendPage(std::unique_ptr<ReportPage> page);
    void setComplete(bool cancelled);

    qsizetype memoryBytes() const;

signals:
    void pageAdded(int pageNumber);
    void completed();

private:
    double m_pageWidthMm;
    double m_pageHeightMm;
    std::vector<std::unique_ptr<ReportPage>> m_pages;
    std::vector<ReportTextStyle> m_styles;
    std::vector<QImage> m_images;
    bool m_complete = false;
    bool m_cancelled = false;
};

} // namespace korva::report
