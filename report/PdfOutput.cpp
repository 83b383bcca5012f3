#include "report/PdfOutput.h"

#include "report/SafeFileWriter.h"

#include <QPdfWriter>

namespace korva::report {

PdfOutput::PdfOutput(const QString &fileName) : m_fileName(fileName) {}

bool PdfOutput::write(const ReportDocument &document)
{
    writePdf(document, m_fileName);
    return true;
}

void PdfOutput::writePdf(const ReportDocument &document, const QString &fileName)
{
    // The old file stays untouched unless the new one is complete.
    SafeFileWriter file(fileName);
    {
        QPdfWriter writer(&file.device());
        writer.setPageLayout(pageLayout(document));
        writer.setResolution(1200);
        writer.setCreator(QStringLiteral("korva report"));
        paintPages(document, writer, writer.resolution());
    }
    file.commit();
}

} // namespace korva::report
