#pragma once

#include "report/ReportPage.h"
#include "report/ReportPageStore.h"
#include "report/ReportTypes.h"

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QObject>
#include <QRawFont>

#include <array>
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
    // Advance of the glyph of each Latin-1 character (1/100 mm), taken from
    // rawFont by fillAdvances(): the widths of most texts without asking the
    // font again.
    std::array<double, 256> latin1Advances{};

    // Width of a single-line text in 1/100 mm.
    double textWidth(const QString &text) const;
    // Fills latin1Advances from rawFont.
    void fillAdvances();
};

// A generated report: its pages (filled while the generator runs), the text
// styles and pictures they refer to, and the sheet size. Pages are appended
// by ReportGenerator; pageAdded is emitted for each, completed at the end
// (from then on pageCount() is the final total). Finished pages beyond a
// memory budget wait in a temporary file (ReportPageStore) and are read back
// when asked for, so a long report's memory stays flat.
class ReportDocument : public QObject
{
    Q_OBJECT
public:
    explicit ReportDocument(double pageWidthMm, double pageHeightMm, QObject *parent = nullptr);
    ~ReportDocument() override;

    double pageWidthMm() const { return m_pageWidthMm; }
    double pageHeightMm() const { return m_pageHeightMm; }

    int pageCount() const { return m_pages.count(); }
    // Page by 1-based number; nullptr when out of range or when a page kept
    // in the temporary file cannot be read back. Hold the pointer while the
    // page is used: a page read back lives as long as someone holds it.
    std::shared_ptr<const ReportPage> page(int number) const;
    // Bytes of finished pages kept in memory before older ones go to the
    // temporary file (ReportPageStore::kDefaultResidentBytes by default).
    void setResidentPageLimit(qsizetype bytes) { m_pages.setResidentLimit(bytes); }
    // false: finished pages beyond the memory budget are dropped instead of
    // going to the temporary file, for an output that has taken them already
    // (page() returns nullptr for them); the newest page always stays.
    void setOverflowPagesKept(bool kept) { m_pages.setOverflowKept(kept); }
    // Pages kept in the temporary file.
    int storedPageCount() const { return m_pages.storedPageCount(); }
    // Pages dropped after setOverflowPagesKept(false).
    int droppedPageCount() const { return m_pages.droppedPageCount(); }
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

    // Approximate heap bytes of the pages held in memory.
    qsizetype memoryBytes() const;

signals:
    void pageAdded(int pageNumber);
    void completed();

private:
    double m_pageWidthMm;
    double m_pageHeightMm;
    ReportPageStore m_pages;
    std::vector<ReportTextStyle> m_styles;
    std::vector<QImage> m_images;
    bool m_complete = false;
    bool m_cancelled = false;
};

} // namespace korva::report
