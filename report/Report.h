#pragma once

#include "report/ReportTypes.h"

#include <QString>

#include <functional>
#include <memory>

namespace korva::report {

class DataCursor;
class ReportDocument;
class ReportOutput;
class ReportTemplate;

// A template bound to its rows and to an output device, as report forms use
// it: choose the device, then print it with widgets/PrintReport.h, or send
// it to an output of your own with print(output). The Screen device is shown
// by a ReportViewer (bound to a ReportGenerator) instead. Holds references
// only: the template and the cursor must outlive it.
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

    // Called with each page's number as print() makes it; what it throws
    // ends the generation and leaves print() (nothing is written).
    void setPageHook(std::function<void(int page)> hook) { m_pageHook = std::move(hook); }

    // Generates every page now.
    std::unique_ptr<ReportDocument> generate();

    // Asks the output to prepare, generates every page and writes them to
    // it. false when the user cancels (before generation, or at the output's
    // own dialog). Throws what the generation or the output throws.
    bool print(ReportOutput &output);

private:
    ReportTemplate &m_report;
    DataCursor &m_cursor;
    ReportDevice m_device = ReportDevice::Screen;
    QString m_outputFileName;
    bool m_showPrintDialog = true;
    std::function<void(int page)> m_pageHook;
};

} // namespace korva::report
