#include "report/PdfStreamWriter.h"

#include "report/PdfDocumentWriter.h"
#include "report/PdfFont.h"
#include "report/ReportDocument.h"
#include "report/ReportFonts.h"
#include "report/ReportPage.h"

#include <QElapsedTimer>

#include <stdexcept>
#include <time.h>

namespace korva::report {

namespace {

qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

} // namespace

// One hand-over to the writing thread: a page (null for the end of the
// document) and what it is the first to use.
struct PdfStreamWriter::Job
{
    std::shared_ptr<const ReportPage> page;
    std::vector<std::unique_ptr<PdfFont>> fonts;
    std::vector<std::pair<quint16, PdfTextStyle>> styles;
    std::vector<std::pair<quint32, QImage>> images;
};

PdfStreamWriter::PdfStreamWriter(QIODevice &device, const ReportDocument &document,
                                 int deflateLevel)
    : m_document(document),
      m_writer(std::make_unique<PdfDocumentWriter>(device, document.pageWidthMm(),
                                                   document.pageHeightMm(), deflateLevel))
{
    m_thread = std::thread([this] { run(); });
}

PdfStreamWriter::~PdfStreamWriter()
{
    stop();
}

void PdfStreamWriter::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void PdfStreamWriter::rethrowFailure()
{
    std::lock_guard lock(m_mutex);
    if (m_failure)
        std::rethrow_exception(m_failure);
}

void PdfStreamWriter::addPage(std::shared_ptr<const ReportPage> page)
{
    if (m_finished)
        throw std::logic_error("a page was added to a finished PDF");
    auto job = std::make_unique<Job>();
    for (const TextRun &run : page->texts()) {
        if (run.style < m_styleSent.size() && m_styleSent[run.style])
            continue;
        if (m_styleSent.size() <= run.style)
            m_styleSent.resize(size_t(run.style) + 1, false);
        m_styleSent[run.style] = true;
        const ReportTextStyle &style = m_document.style(run.style);
        const QString key =
            style.rawFont.familyName() + QLatin1Char('/') + style.rawFont.styleName();
        auto found = m_fontIndex.constFind(key);
        if (found == m_fontIndex.constEnd()) {
            job->fonts.push_back(std::make_unique<PdfFont>(style.rawFont));
            found = m_fontIndex.insert(key, int(m_fontIndex.size()));
        }
        PdfTextStyle pdfStyle;
        pdfStyle.font = found.value();
        // Laid out in 1/100 mm: the pixel size is the font's size in that unit.
        pdfStyle.sizePt = style.rawFont.pixelSize() / ReportFonts::kUnitsPerMm * 72.0 / 25.4;
        pdfStyle.ascentMm = style.metrics.ascent() / ReportFonts::kUnitsPerMm;
        pdfStyle.color = style.font.color.rgba();
        pdfStyle.alignment = style.alignment;
        job->styles.emplace_back(run.style, pdfStyle);
    }
    for (const ImageRun &run : page->images()) {
        if (run.image < m_imageSent.size() && m_imageSent[run.image])
            continue;
        if (m_imageSent.size() <= run.image)
            m_imageSent.resize(size_t(run.image) + 1, false);
        m_imageSent[run.image] = true;
        job->images.emplace_back(run.image, m_document.image(run.image));
    }
    job->page = std::move(page);
    push(std::move(job));
    ++m_pagesQueued;
}

void PdfStreamWriter::finish()
{
    if (m_finished)
        throw std::logic_error("the PDF was already finished");
    m_finished = true;
    push(std::make_unique<Job>());
    if (m_thread.joinable())
        m_thread.join();
    rethrowFailure();
}

void PdfStreamWriter::push(std::unique_ptr<Job> job)
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_failure || m_queue.size() < kQueuedPages; });
    if (m_failure)
        std::rethrow_exception(m_failure);
    m_queue.push_back(std::move(job));
    lock.unlock();
    m_changed.notify_all();
}

void PdfStreamWriter::run()
{
    QElapsedTimer clock;
    const qint64 cpuStart = threadCpuNs();
    // The thread's CPU time, taken on every way out.
    struct CpuTime
    {
        qint64 &total;
        qint64 start;
        ~CpuTime() { total = threadCpuNs() - start; }
    } cpuTime{m_cpuNs, cpuStart};
    for (;;) {
        std::unique_ptr<Job> job;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return; // stopped with nothing left to write
            if (m_stopping && m_queue.front()->page)
                return; // stopped before the end: the file is left incomplete
            job = std::move(m_queue.front());
            m_queue.pop_front();
        }
        m_changed.notify_all();
        clock.start();
        try {
            for (auto &font : job->fonts)
                m_writer->addFont(std::move(font));
            for (const auto &[index, style] : job->styles)
                m_writer->setStyle(index, style);
            for (const auto &[index, image] : job->images)
                m_writer->setImage(index, image);
            if (job->page)
                m_writer->writePage(*job->page);
            else
                m_writer->finish();
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_queue.clear();
            m_busyNs += clock.nsecsElapsed();
            m_changed.notify_all();
            return;
        }
        const bool end = !job->page;
        job.reset(); // the page is released on this thread, off the caller's time
        m_busyNs += clock.nsecsElapsed();
        if (end)
            return;
    }
}

} // namespace korva::report
