#pragma once

#include <QColor>
#include <QString>

namespace korva::report {

// Horizontal placement of a text inside its box.
enum class TextAlignment
{
    Left,
    Center,
    Right
};

enum class PaperSize
{
    A4,
    Letter,
    Custom
};
enum class PageOrientation
{
    Portrait,
    Landscape
};

// How a picture fills its box: stretched to the box (aspect ratio lost) or
// scaled to fit and centred (aspect ratio kept).
enum class ImageMode
{
    Stretch,
    Center
};

enum class LineOrientation
{
    Horizontal,
    Vertical
};

// The values a system variable prints. Page number and page count are
// resolved when a page is painted or dumped, so they always hold the final
// total; PageDescription prints its caption with "%1" replaced by the page
// number and "%2" by the page count.
enum class SystemVariableKind
{
    PrintDate,
    PrintTime,
    DateTime,
    PageNumber,
    PageCount,
    PageDescription
};

// Where a report goes. Screen: the viewer widget; Printer: a printer chosen in
// the print dialog; PDFFile: a PDF file written without any dialog.
enum class ReportDevice
{
    Screen,
    Printer,
    PDFFile
};

// A text font. Sizes in points; "Arial" is drawn with Liberation Sans.
struct ReportFont
{
    QString family = QStringLiteral("Arial");
    double sizePt = 10.0;
    bool bold = false;
    bool italic = false;
    QColor color = Qt::black;

    bool operator==(const ReportFont &other) const = default;

    // An Arial font of sizePt points, black.
    static ReportFont arial(double sizePt, bool bold = false, bool italic = false)
    {
        ReportFont font;
        font.sizePt = sizePt;
        font.bold = bold;
        font.italic = italic;
        return font;
    }
};

} // namespace korva::report
