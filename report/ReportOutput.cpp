#include "report/ReportOutput.h"

#include "report/ReportDocument.h"
#include "report/ReportPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <stdexcept>

namespace korva::report {

namespace {

QPageLayout layoutFor(const ReportDocument &document)
{
    const bool landscape = document.pageWidthMm() > document.pageHeightMm();
    const QSizeF portrait = landscape ? QSizeF(document.pageHeightMm(), document.pageWidthMm())
                                      : QSizeF(document.pageWidthMm(), document.pageHeightMm());
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

} // namespace

void ReportOutput::paintRange(const ReportDocument &document, QPagedPaintDevice &device,
                              double resolutionDpi, int fromPage, int toPage)
{
    if (fromPage <= 0 && toPage <= 0) {
        fromPage = 1;
        toPage = document.pageCount();
    }
    fromPage = std::max(1, fromPage);
    toPage = std::min(document.pageCount(), toPage);
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("the output device could not be opened");
    const double scale = resolutionDpi / 25.4;
    for (int number = fromPage; number <= toPage; ++number) {
        if (number > fromPage)
            device.newPage();
        paintPage(painter, *document.page(number), scale);
    }
    painter.end();
}

void ReportOutput::writePdf(const ReportDocument &document, const QString &fileName)
{
    QPdfWriter writer(fileName);
    writer.setPageLayout(layoutFor(document));
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("korva report"));
    paintRange(document, writer, writer.resolution(), 0, 0);
}

void ReportOutput::print(const ReportDocument &document, QPrinter &printer, int fromPage,
                         int toPage)
{
    printer.setFullPage(true);
    printer.setPageLayout(layoutFor(document));
    paintRange(document, printer, printer.resolution(), fromPage, toPage);
}

bool ReportOutput::printWithDialog(const ReportDocument &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, std::max(1, document.pageCount()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int from = 0;
    int to = 0;
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    }
    print(document, printer, from, to);
    return true;
}

} // namespace korva::report
