#pragma once

class QWidget;

namespace korva::report {

class Report;

// Sends the report to the device it names: PDFFile writes outputFileName()
// without a dialog; Printer prints on the printer of parent's window (the
// PrinterSetup of parent or of its nearest parent that has one: the printer,
// page range and settings chosen there), else on the default printer. With
// showPrintDialog() the print dialog (parented to parent) comes first,
// before any page is generated. false when the user cancels. Throws
// std::runtime_error when the output fails, std::logic_error for the Screen
// device or a PDF without a file name.
bool printReport(Report &report, QWidget *parent = nullptr);

} // namespace korva::report
