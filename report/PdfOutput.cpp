#include "report/PdfOutput.h"

#include "report/PdfStreamWriter.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/SafeFileWriter.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace korva::report {

namespace {

// Runs write on the temporary file of a SafeFileWriter: the target is
// replaced only by a complete file; a failure, or write returning false (a
// cancel), leaves the old target as it was and no temporary file behind.
template <typename Write> bool writeFile(const QString &fileName, Write write)
{
    SafeFileWriter file(fileName);
    try {
        if (!write(file.device()))
            return false;
    } catch (const std::runtime_error &) {
        file.checkWrites(); // the device's error names the path and the reason
        throw;
    }
    file.commit();
    return true;
}

// Hands the writer the document's pages after the first 'sent' ones, and
// counts them in 'sent'. Throws std::runtime_error when a page that went to
// the page store cannot be read back.
void sendPages(const ReportDocument &document, PdfStreamWriter &writer, int &sent)
{
    while (sent < document.pageCount()) {
        std::shared_ptr<const ReportPage> page = document.page(++sent);
        if (!page)
            throw std::runtime_error("a page of the report could not be read back from its "
                                     "temporary file");
        writer.addPage(std::move(page));
    }
}

} // namespace

PdfOutput::PdfOutput(const QString &fileName) : m_fileName(fileName) {}

bool PdfOutput::write(const ReportDocument &document)
{
    writePdf(document, m_fileName);
    return true;
}

bool PdfOutput::generateAndWrite(ReportGenerator &generator)
{
    return writePdf(generator, m_fileName);
}

void PdfOutput::writePdf(const ReportDocument &document, const QString &fileName)
{
    writeFile(fileName, [&](QIODevice &device) {
        writePdf(document, device);
        return true;
    });
}

void PdfOutput::writePdf(const ReportDocument &document, QIODevice &device)
{
    PdfStreamWriter writer(device, document);
    int sent = 0;
    sendPages(document, writer, sent);
    writer.finish();
}

bool PdfOutput::writePdf(ReportGenerator &generator, QIODevice &device,
                         const std::function<void()> &afterPage, Timing *timing)
{
    QElapsedTimer clock;
    clock.start();
    ReportDocument &document = *generator.document();
    PdfStreamWriter writer(device, document);
    int sent = 0;
    sendPages(document, writer, sent); // pages generated before the call
    // Each page goes to the writer as soon as it is made: the document need
    // not keep it, in memory or in its temporary file.
    document.setResidentPageLimit(0);
    document.setOverflowPagesKept(false);
    while (generator.generateNextPage()) {
        sendPages(document, writer, sent);
        if (afterPage)
            afterPage();
    }
    sendPages(document, writer, sent);
    const double generated = double(clock.nsecsElapsed()) / 1e6;
    if (document.isCancelled())
        return false;
    writer.finish();
    if (timing) {
        timing->generation = generated;
        timing->tail = double(clock.nsecsElapsed()) / 1e6 - generated;
        timing->writer = writer.busyMs();
        timing->writerCpu = writer.cpuMs();
    }
    return true;
}

bool PdfOutput::writePdf(ReportGenerator &generator, const QString &fileName,
                         const std::function<void()> &afterPage, Timing *timing)
{
    return writeFile(fileName, [&](QIODevice &device) {
        return writePdf(generator, device, afterPage, timing);
    });
}

} // namespace korva::report
