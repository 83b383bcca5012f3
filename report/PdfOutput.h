#pragma once

#include "report/ReportOutput.h"

#include <QString>

namespace korva::report {

// Writes a report to a PDF file (replacing it only once the new file is
// complete, see SafeFileWriter), one sheet per page at the document's paper
// size, without any dialog. Needs only Qt Gui.
class PdfOutput : public ReportOutput
{
public:
    explicit PdfOutput(const QString &fileName);

    QString fileName() const { return m_fileName; }

    // Always true. Throws std::runtime_error when the file cannot be written.
    bool write(const ReportDocument &document) override;

    // Writes the document to fileName. Throws std::runtime_error, naming the
    // file and the reason, when it cannot be written completely; an existing
    // file is then left as it was.
    static void writePdf(const ReportDocument &document, const QString &fileName);

private:
    QString m_fileName;
};

} // namespace korva::report
