/*
 * Prints a report document on a borrowed or an own QPrinter. prepare() settles printer and range,
 * write() works out which pages apply, and the static print() sets the page layout and paints
 * them.
 */
#include "report/widgets/PrinterOutput.h"

#include "report/ReportDocument.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>

namespace korva::report {

PrinterOutput::PrinterOutput(QWidget *dialogParent, QPrinter *printer)
    : m_dialogParent(dialogParent),
      m_ownPrinter(printer ? nullptr : std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_printer(printer ? printer : m_ownPrinter.get())
{}

PrinterOutput::~PrinterOutput() = default;

void PrinterOutput::setPageRange(int fromPage, int toPage)
{
    m_explicitRange = true;
    m_fromPage = fromPage;
    m_toPage = toPage;
}

bool PrinterOutput::prepare()
{
    if (!m_showDialog)
        return true;
    QPrintDialog dialog(m_printer, m_dialogParent.data());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (m_pageCount > 0)
        dialog.setMinMax(1, m_pageCount);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // An accepted dialog overrides an earlier setPageRange().
    m_explicitRange = false; // the dialog's range, now on the printer
    return true;
}

bool PrinterOutput::write(const ReportDocument &document)
{
    int from = m_fromPage;
    int to = m_toPage;
    if (!m_explicitRange) {
        from = 0;
        to = 0;
        // Any other print range leaves 0 and 0, which means every page.
        if (m_printer->printRange() == QPrinter::PageRange) {
            from = m_printer->fromPage();
            to = m_printer->toPage();
        }
    }
    print(document, *m_printer, from, to);
    return true;
}

void PrinterOutput::print(const ReportDocument &document, QPrinter &printer, int fromPage,
                          int toPage)
{
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout(document));
    paintPages(document, printer, printer.resolution(), fromPage, toPage);
}

} // namespace korva::report
