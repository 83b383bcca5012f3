#pragma once

class QWidget;

namespace korva::report {

class Report;

// Sends the report to the device it names: PDFFile writes outputFileName()
// without a dialog; Printer prints on the default printer or, with
// showPrintDialog(), on the one chosen in the print dialog (parented to
// parent). false when the user cancels. Throws std::runtime_error when the
// output fails, std::logic_error for the Screen device or a PDF without a
// file name.
bool printReport(Report &report, QWidget *parent = nullptr);

} // namespace korva::report
