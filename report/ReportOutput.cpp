/*
 * Gives outputs their shared steps: running the generator to its end before writing, describing
 * the paper, and painting a range of pages on a paged device. Failures of the device or of reading
 * a page back leave as exceptions.
 */
#include "report/ReportOutput.h"

#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportPainter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>

#include <algorithm>
#include <stdexcept>

namespace korva::report {

QPageLayout ReportOutput::pageLayout(const ReportDocument &document)
{
    const bool landscape = document.pageWidthMm() > document.pageHeightMm();
    const QSizeF portrait = landscape ? QSizeF(document.pageHeightMm(), document.pageWidthMm())
                                      : QSizeF(document.pageWidthMm(), document.pageHeightMm());
    // The size is given upright and the orientation turns it: a 297 x 210 mm sheet becomes 210 x
    // 297 mm plus Landscape.
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

bool ReportOutput::generateAndWrite(ReportGenerator &generator)
{
    generator.generateAll();
    return write(*generator.document());
}

void ReportOutput::paintPages(const ReportDocument &document, QPagedPaintDevice &device,
                              double resolutionDpi, int fromPage, int toPage)
{
    if (fromPage <= 0 && toPage <= 0) {
        fromPage = 1;
        toPage = document.pageCount();
    }
    // Asking for pages 3 to 9 of a 5-page document paints 3 to 5.
    fromPage = std::max(1, fromPage);
    toPage = std::min(document.pageCount(), toPage);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the output device could not be opened");
    // Dots per millimetre: 300 dpi gives about 11.81.
    const double scale = resolutionDpi / 25.4;
    for (int number = fromPage; number <= toPage; ++number) {
        // Beginning the painter already opened the first device page, so a new one is needed only
        // between pages.
        if (number > fromPage)
            device.newPage();
        const std::shared_ptr<const ReportPage> page = document.page(number);
        if (!page)
            throw std::runtime_error("a page of the report could not be read back from its "
                                     "temporary file");
        paintPage(painter, *page, scale);
    }
    if (!painter.end())
        throw std::runtime_error("the report could not be finished on its output device");
}

} // namespace korva::report
