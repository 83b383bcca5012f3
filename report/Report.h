#pragma once

#include "report/ReportTypes.h"

#include <QString>

#include <memory>

class QWidget;

namespace korva::report {

class DataCursor;
class ReportDocument;
class ReportTemplate;

// A template bound to its rows and to an output device, as report forms use
// it: choose the device, then print(). The Screen device is shown by a
// ReportViewer (bound to a ReportGenerator) instead. Holds references only:
// the template and the cursor must outlive it.
class Report
{
public:
    Report(ReportTemplate &report, DataCursor &cursor);

    ReportTemplate &reportTemplate() const { return m_report; }
    DataCursor &cursor() const { return m_cursor; }

    ReportDevice deviceType() const { return m_device; }
    void setDeviceType(ReportDevice device) { m_device = device; }

    // The PDF file the PDFFile device writes.
    QString outputFileName() const { return m_outputFileName; }
    void setOutputFileName(const QString &fileName) { m_outputFileName = fileName; }

    // Whether the Printer device asks for printer and page range first (default true).
    bool showPrintDialog() const { return m_showPrintDialog; }
    void setShowPrintDialog(bool on) { m_showPrintDialog = on; }

    // Generates every page now.
    std::unique_ptr<ReportDocument> generate();

    // Generates and sends to the device: PDFFile writes outputFileName();
    // Printer prints on the default printer or the one chosen in the dialog.
    // Returns false when the user cancels the dialog. Throws std::runtime_error
    // when the output fails and std::logic_error for the Screen device or a
    // PDF without file name.
    bool print(QWidget *parent = nullptr);

private:
    ReportTemplate &m_report;
    DataCursor &m_cursor;
    ReportDevice m_device = ReportDevice::Screen;
    QString m_outputFileName;
    bool m_showPrintDialog = true;
};

} // namespace korva::report
