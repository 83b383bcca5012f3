#pragma once

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace korva::report {

class ReportDocument;

// A placed text run. Box (x, y, w, h) in mm from the top-left corner of the
// sheet; textX is where the text starts once aligned in the box; style
// indexes ReportDocument::style(). Kept small: a page holds hundreds of them.
struct TextRun
{
    enum Flag : quint8
    {
        PageDependent = 1
    }; // text holds "%1"/"%2" page tokens

    float x, y, w, h;
    float textX;
    quint32 textOffset;
    quint16 textLength;
    quint16 style;
    quint8 flags;
};

// A rule from (x1, y1) to (x2, y2) in mm, stroke width in points.
struct LineRun
{
    float x1, y1, x2, y2;
    float weightPt;
    QRgb color;
};

// A picture placed in a box in mm; image indexes ReportDocument::image().
struct ImageRun
{
    float x, y, w, h;
    quint32 image;
};

// One generated page: the primitives placed on it. Owned by its document.
class ReportPage
{
public:
    ReportPage(const ReportDocument *document, int number);

    int number() const { return m_number; } // 1-based
    const ReportDocument *document() const { return m_document; }

    const std::vector<TextRun> &texts() const { return m_texts; }
    const std::vector<LineRun> &lines() const { return m_lines; }
    const std::vector<ImageRun> &images() const { return m_images; }

    // The text of a run, page number and page count filled in ("?" for the
    // count while the document is still being generated).
    QString text(const TextRun &run) const;
    // The text of a run as laid out, page tokens ("%1", "%2") left in place.
    // Reads only the page: safe on another thread while the document grows.
    QString rawText(const TextRun &run) const;
    // Left edge in mm of the run's text as printed (alignment applied).
    double textLeft(const TextRun &run, const QString &text) const;

    void addText(const QRectF &box, double textX, const QString &text, quint16 style,
                 bool pageDependent);
    void addLine(const LineRun &line) { m_lines.push_back(line); }
    void addImage(const ImageRun &image) { m_images.push_back(image); }
    // Releases spare capacity once the page is complete.
    void squeeze();
    // Approximate heap bytes held by the page.
    qsizetype memoryBytes() const;

    // The page's primitives as bytes, and a page made again from them
    // (nullptr when the bytes are not a page); for ReportPageStore.
    QByteArray toBytes() const;
    static std::unique_ptr<ReportPage> fromBytes(const ReportDocument *document, int number,
                                                 const QByteArray &bytes);

private:
    const ReportDocument *m_document;
    int m_number;
    std::vector<TextRun> m_texts;
    std::vector<LineRun> m_lines;
    std::vector<ImageRun> m_images;
    QByteArray m_textData; // UTF-8 of every run, back to back
};

} // namespace korva::report
