/*
 * Picks the output that matches the report's device type and lets the report print itself through
 * it.
 */
#include "report/widgets/PrintReport.h"

#include "report/PdfOutput.h"
#include "report/Report.h"
#include "report/widgets/PrinterOutput.h"
#include "report/widgets/PrinterSetup.h"

#include <stdexcept>

namespace korva::report {

bool printReport(Report &report, QWidget *parent)
{
    switch (report.deviceType()) {
    case ReportDevice::Screen:
        throw std::logic_error("the Screen device is shown by ReportViewer");
    case ReportDevice::PDFFile: {
        // Checked before PdfOutput exists, so no output is opened without a name.
        if (report.outputFileName().isEmpty())
            throw std::logic_error("no PDF file name was given");
        PdfOutput output(report.outputFileName());
        return report.print(output);
    }
    case ReportDevice::Printer: {
        PrinterSetup *setup = PrinterSetup::find(parent);
        // A null printer makes PrinterOutput create its own; a setup's printer keeps the dialog's
        // choices for the next print.
        PrinterOutput output(parent, setup ? &setup->printer() : nullptr);
        output.setShowDialog(report.showPrintDialog());
        return report.print(output);
    }
    }
    return false;
}

} // namespace korva::report
