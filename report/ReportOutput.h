#pragma once

class QPageLayout;
class QPagedPaintDevice;

namespace korva::report {

class ReportDocument;
class ReportGenerator;

// Where a generated report goes: a PDF file (PdfOutput), a printer
// (widgets/PrinterOutput) or a spreadsheet. Report::print() calls prepare()
// before any page is generated, then generateAndWrite(), which by default
// generates the whole document and calls write() with it.
//
// A new output implements write(), and prepare() when it must ask the user
// something first. Paged outputs paint with paintPages().
class ReportOutput
{
public:
    virtual ~ReportOutput() = default;

    // Runs before the document is generated (a dialog that chooses the
    // destination belongs here). false: the user cancelled, nothing is
    // generated or written. The default accepts.
    virtual bool prepare() { return true; }

    // Sends the generated document. false when the user cancels at this
    // point. Throws std::runtime_error when the output fails.
    virtual bool write(const ReportDocument &document) = 0;

    // Runs the generator to the end and sends the document. An output that
    // takes pages as they come overrides it. false when the user cancels.
    // Throws what generation or the output throws.
    virtual bool generateAndWrite(ReportGenerator &generator);

protected:
    // The document's paper as a page layout (mm, no margins; landscape when
    // the page is wider than high).
    static QPageLayout pageLayout(const ReportDocument &document);

    // Paints pages fromPage..toPage (1-based, inclusive; 0 for both means
    // every page) on the device, one device page per report page, at the
    // device's resolution in dots per inch. Throws std::runtime_error when
    // the device cannot be opened or the painting cannot be finished.
    static void paintPages(const ReportDocument &document, QPagedPaintDevice &device,
                           double resolutionDpi, int fromPage = 0, int toPage = 0);
};

} // namespace korva::report
