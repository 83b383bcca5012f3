#pragma once

#include "report/ReportOutput.h"

#include <QString>

#include <functional>

class QIODevice;

namespace korva::report {

class ReportGenerator;

// Writes a report to a PDF file, one sheet per page at the document's paper
// size, without any dialog. Needs only Qt Gui. The file is written directly
// from the generated pages (PdfStreamWriter), not through a paint device;
// texts carry embedded subset fonts and extract as printed. An existing
// file is replaced only once the new one is complete (see SafeFileWriter):
// when writing fails or generation is cancelled, it is left as it was.
class PdfOutput : public ReportOutput
{
public:
    explicit PdfOutput(const QString &fileName);

    QString fileName() const { return m_fileName; }

    // Always true. Throws std::runtime_error when the file cannot be written.
    bool write(const ReportDocument &document) override;
    // Writes each page while the next ones are generated. false when the
    // generation is cancelled. Throws what generation throws, and
    // std::runtime_error when the file cannot be written.
    bool generateAndWrite(ReportGenerator &generator) override;

    // Writes the document to fileName. Throws std::runtime_error, naming the
    // file and the reason, when it cannot be written completely; an existing
    // file is then left as it was.
    static void writePdf(const ReportDocument &document, const QString &fileName);
    // Writes the document to an open device. Throws std::runtime_error when
    // the device does not take every byte.
    static void writePdf(const ReportDocument &document, QIODevice &device);

    // Wall-clock times of a generate-and-write run, in milliseconds.
    struct Timing
    {
        double generation = 0; // until the last page was generated
        double tail = 0;       // from then until the file was complete
        double writer = 0;     // busy time of the writing thread, overlapping both
        double writerCpu = 0;  // CPU time of the writing thread
    };
    // Generates the rest of the report with generator while a second thread
    // writes the finished pages to device; afterPage runs on the caller's
    // thread after each page is generated (it may cancel the generator).
    // The generator's document keeps only its newest page from then on
    // (ReportDocument::setOverflowPagesKept(false)): the pages are in the
    // file. Returns false when the generation was cancelled (the device then holds
    // an incomplete file). Throws what generation throws, and
    // std::runtime_error when the device fails.
    static bool writePdf(ReportGenerator &generator, QIODevice &device,
                         const std::function<void()> &afterPage = {}, Timing *timing = nullptr);
    // The same to a file: on failure or cancel an existing file is left as
    // it was and no new one is made.
    static bool writePdf(ReportGenerator &generator, const QString &fileName,
                         const std::function<void()> &afterPage = {}, Timing *timing = nullptr);

private:
    QString m_fileName;
};

} // namespace korva::report
