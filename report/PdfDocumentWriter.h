#pragma once

#include "report/PdfBuffer.h"
#include "report/PdfObjectWriter.h"
#include "report/ReportTypes.h"

#include <QImage>
#include <QRgb>
#include <QString>

#include <memory>
#include <string>
#include <vector>

class QIODevice;

namespace korva::report {

class PdfFont;
class ReportPage;
struct TextRun;

// What the PDF writer needs of a document's text style, copied out of it so
// that pages can be written on another thread.
struct PdfTextStyle
{
    int font = 0;          // index of the PdfFont given to addFont()
    double sizePt = 10.0;  // the font's size as laid out
    double ascentMm = 0.0; // baseline below the top of a text box
    QRgb color = 0xff000000;
    TextAlignment alignment = TextAlignment::Left;
};

// Writes the pages of a report as a PDF document: each page as it comes
// (texts, rules and pictures as the generator placed them, at the same
// positions as on screen), and at the end the fonts, the page tree and the
// texts that name the page total ("Página 3 de 120"), each drawn through a
// small form object per page that is filled in once the total is known.
// Nothing waits for the whole document: memory holds the fonts, the page
// list and those few texts.
//
// Used by one thread at a time. Every writing method throws
// std::runtime_error when the device fails; the file is then incomplete.
class PdfDocumentWriter
{
public:
    // device: open for writing, not owned. Sheet size in millimetres.
    PdfDocumentWriter(QIODevice &device, double pageWidthMm, double pageHeightMm,
                      int deflateLevel = PdfObjectWriter::defaultLevel());
    ~PdfDocumentWriter();
    PdfDocumentWriter(const PdfDocumentWriter &) = delete;
    PdfDocumentWriter &operator=(const PdfDocumentWriter &) = delete;

    // Takes the next font (index = fonts given before).
    void addFont(std::unique_ptr<PdfFont> font);
    // Defines a document style index (any order; before a page uses it).
    void setStyle(quint16 index, const PdfTextStyle &style);
    // Defines a document picture index; embedded once, when a page first
    // shows it.
    void setImage(quint32 index, const QImage &image);

    // Writes the next page (pages come in order).
    void writePage(const ReportPage &page);
    // Writes what depends on the whole document and closes the file
    // structure. Call once, after the last page.
    void finish();

    int pagesWritten() const { return int(m_pageObjects.size()); }

private:
    // A page-total text, kept until the total is known.
    struct DeferredText
    {
        quint16 style;
        float x, y, w;
        QString text; // with %1 / %2
    };
    struct DeferredPage
    {
        int object;
        int number;
        std::vector<DeferredText> texts;
    };

    int imageObject(quint32 index);
    // Draws text with its top-left corner at (xMm, yMm); glyphs holds its
    // encoding already, or is empty to have it encoded here.
    void appendText(PdfBuffer &content, const PdfTextStyle &style, double xMm, double yMm,
                    const QString &text, std::string &glyphs);
    void writeDeferred(const DeferredPage &page, int pageCount);
    double xPt(double mm) const;
    double yPt(double mm) const;

    PdfObjectWriter m_out;
    double m_widthPt;
    double m_heightPt;
    std::vector<std::unique_ptr<PdfFont>> m_fonts;
    std::vector<PdfTextStyle> m_styles;
    std::vector<bool> m_hasStyle;
    std::vector<QImage> m_images;
    std::vector<int> m_imageObjects; // 0 until written
    std::vector<int> m_pageObjects;
    std::vector<DeferredPage> m_deferred;
    int m_pagesObject = 0;
    int m_fontsObject = 0;
    bool m_begun = false;
    bool m_finished = false;
    // Reused between pages.
    PdfBuffer m_content;
    std::string m_glyphs;
    // Text state while a page's content is built.
    int m_currentFont = -1;
    double m_currentSize = 0.0;
    QRgb m_currentColor = 0;
    double m_lineX = 0.0;
    double m_lineY = 0.0;
};

} // namespace korva::report
