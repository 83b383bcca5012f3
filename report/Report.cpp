#include "report/Report.h"

#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportOutput.h"

#include <QPrinter>

#include <stdexcept>

namespace korva::report {

Report::Report(ReportTemplate &report, DataCursor &cursor) : m_report(report), m_cursor(cursor) {}

std::unique_ptr<ReportDocument> Report::generate()
{
    ReportGenerator generator(m_report, m_cursor);
    generator.generateAll();
    return generator.releaseDocument();
}

bool Report::print(QWidget *parent)
{
    switch (m_device) {
    case ReportDevice::Screen:
        throw std::logic_error("the Screen device is shown by ReportViewer");
    case ReportDevice::PDFFile: {
        if (m_outputFileName.isEmpty())
            throw std::logic_error("no PDF file name was given");
        const auto document = generate();
        ReportOutput::writePdf(*document, m_outputFileName);
        return true;
    }
    case ReportDevice::Printer: {
        const auto document = generate();
        if (m_showPrintDialog)
            return ReportOutput::printWithDialog(*document, parent);
        QPrinter printer(QPrinter::HighResolution);
        ReportOutput::print(*document, printer);
        return true;
    }
    }
    return false;
}

} // namespace korva::report
