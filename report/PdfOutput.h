#pragma once

#include "report/ReportOutput.h"

#include <QString>

namespace korva::report {

// Writes a report to a PDF file (overwriting it), one sheet per page at the
// document's paper size, without any dialog. Needs only Qt Gui.
class PdfOutput : public ReportOutput
{
public:
    explicit PdfOutput(const QString &fileName);

    QString fileName() const { return m_fileName; }

    // Always true. Throws std::runtime_error when the file cannot be written.
    bool write(const ReportDocument &document) override;

    // Writes the document to fileName. Throws std::runtime_error when the
    // file cannot be written.
    static void writePdf(const ReportDocument &document, const QString &fileName);

private:
    QString m_fileName;
};

} // namespace korva::report
