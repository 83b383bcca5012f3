#pragma once

#include <QString>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace korva::report {

class ReportDocument;

// Sends a generated document to a paged device with paintPage(). Page
// numbers are 1-based and inclusive; 0 for both means every page.
class ReportOutput
{
public:
    // Writes the document to a PDF file (overwriting it), one sheet per page
    // at the document's paper size, no dialog. Throws std::runtime_error when
    // the file cannot be written.
    static void writePdf(const ReportDocument &document, const QString &fileName);

    // Prints pages fromPage..toPage on an already set-up printer. Throws
    // std::runtime_error when the printer cannot start.
    static void print(const ReportDocument &document, QPrinter &printer, int fromPage = 0,
                      int toPage = 0);

    // Shows the print dialog (printer choice and page range) and prints the
    // chosen pages; false when the user cancels.
    static bool printWithDialog(const ReportDocument &document, QWidget *parent = nullptr);

private:
    static void paintRange(const ReportDocument &document, QPagedPaintDevice &device,
                           double resolutionDpi, int fromPage, int toPage);
};

} // namespace korva::report
