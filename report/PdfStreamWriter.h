#pragma once

#include "report/PdfObjectWriter.h"

#include <QHash>
#include <QString>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class QIODevice;

namespace korva::report {

class PdfDocumentWriter;
class ReportDocument;
class ReportPage;

// Writes a report's pages to a PDF on a second thread while the caller goes
// on generating: addPage() hands a finished page over (with the styles,
// fonts and pictures it is the first to use, copied on the caller's
// thread), a bounded queue keeps memory flat, and finish() waits for the
// file to be complete. The document is read only by the caller's thread.
//
// Errors of the writing thread (a device that fails) surface as the
// std::runtime_error they were, from the next addPage() or from finish().
// Destroyed before finish(), the writer stops and leaves the device with an
// incomplete file, which the caller discards.
class PdfStreamWriter
{
public:
    // Pages waiting for the writing thread before addPage() blocks.
    static constexpr size_t kQueuedPages = 32;

    // device: open for writing, not owned, used by the writing thread until
    // finish() returns or the writer is destroyed.
    PdfStreamWriter(QIODevice &device, const ReportDocument &document,
                    int deflateLevel = PdfObjectWriter::defaultLevel());
    ~PdfStreamWriter();
    PdfStreamWriter(const PdfStreamWriter &) = delete;
    PdfStreamWriter &operator=(const PdfStreamWriter &) = delete;

    // Queues the next page of the document (pages in order). Blocks while
    // the queue is full. Throws what the writing thread failed with.
    void addPage(std::shared_ptr<const ReportPage> page);
    // Writes the end of the file after the last page and waits for the
    // thread. Throws what the writing thread failed with.
    void finish();

    int pagesQueued() const { return m_pagesQueued; }
    // Time the writing thread spent writing, in milliseconds (valid after
    // finish()).
    double busyMs() const { return double(m_busyNs) / 1e6; }
    // CPU time of the writing thread, in milliseconds (valid after finish()).
    double cpuMs() const { return double(m_cpuNs) / 1e6; }

private:
    struct Job;

    void run();
    void push(std::unique_ptr<Job> job);
    void stop();
    void rethrowFailure();

    const ReportDocument &m_document;
    std::unique_ptr<PdfDocumentWriter> m_writer;
    // Caller's side: what has been handed over already.
    QHash<QString, int> m_fontIndex;
    std::vector<bool> m_styleSent;
    std::vector<bool> m_imageSent;
    int m_pagesQueued = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Job>> m_queue;
    std::exception_ptr m_failure;
    bool m_stopping = false;
    bool m_finished = false;
    qint64 m_busyNs = 0;
    qint64 m_cpuNs = 0;
    std::thread m_thread;
};

} // namespace korva::report
