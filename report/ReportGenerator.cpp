/*
 * Fills a document page by page, pulling laid-out bands from a stream and placing them top down
 * between page header and footer. Direct calls and the event-loop slices of start() both go
 * through generateNextPage(), so each resumes where the last page stopped. A band that has not
 * fully printed waits in m_pending between calls. Normal completion, cancelling and exceptions all
 * end in finish().
 */
#include "report/ReportGenerator.h"

#include "report/ReportBandStream.h"
#include "report/ReportDocument.h"
#include "report/ReportTemplate.h"

#include <QElapsedTimer>
#include <QTimer>

namespace korva::report {

ReportGenerator::ReportGenerator(const ReportTemplate &report, DataCursor &cursor, QObject *parent)
    : QObject(parent), m_report(report), m_cursor(cursor),
      m_document(std::make_unique<ReportDocument>(report.pageSetup().pageWidthMm(),
                                                  report.pageSetup().pageHeightMm()))
{}

ReportGenerator::~ReportGenerator() = default;

std::unique_ptr<ReportDocument> ReportGenerator::releaseDocument()
{
    // An unfinished run ends as cancelled first, so the document handed over is complete;
    // afterwards document() returns null.
    if (!m_finished)
        finish(true);
    return std::move(m_document);
}

int ReportGenerator::rowsRead() const
{
    return m_stream ? m_stream->rowsRead() : 0;
}

void ReportGenerator::prepare()
{
    m_started = true;
    m_printTime = QDateTime::currentDateTime();
    // The handler may change the template, so it runs before the stream is built from it.
    if (m_report.beforePrint)
        m_report.beforePrint();
    m_stream = std::make_unique<ReportBandStream>(m_report, m_cursor, *m_document, m_printTime);
    m_stream->begin();
}

void ReportGenerator::openPage()
{
    const ReportPageSetup &setup = m_report.pageSetup();
    m_page = m_document->createPage();
    m_bodyPlaced = false;
    m_y = setup.marginTopMm;
    if (m_stream->layoutPageBand(*m_report.pageHeader(), m_pageBand)) {
        m_pageBand.placeOn(*m_page, setup.marginLeftMm, m_y);
        m_y += m_pageBand.height;
    }
    const ReportBand *footer = m_report.pageFooter();
    // The footer's room is reserved before any band is placed: on a 297 mm sheet with a 6.35 mm
    // margin and a 10 mm footer the body ends at 280.65 mm, where closePage() then puts the
    // footer.
    m_bodyBottom = setup.pageHeightMm() - setup.marginBottomMm -
                   (footer->isVisible() ? footer->height() : 0.0);
}

void ReportGenerator::closePage()
{
    const ReportPageSetup &setup = m_report.pageSetup();
    if (m_stream->layoutPageBand(*m_report.pageFooter(), m_pageBand))
        m_pageBand.placeOn(*m_page, setup.marginLeftMm, m_bodyBottom);
    // Read before the move empties m_page.
    const int number = m_page->number();
    m_document->appendPage(std::move(m_page));
    emit pageGenerated(number);
}

bool ReportGenerator::generateNextPage()
{
    if (m_finished)
        return false;
    try {
        return makePage();
    } catch (...) {
        // The half-made page is dropped, the pages before it stay.
        finish(true);
        throw;
    }
}

bool ReportGenerator::makePage()
{
    if (!m_started)
        prepare();
    openPage();
    const double left = m_report.pageSetup().marginLeftMm;
    for (;;) {
        if (!m_hasPending) {
            if (!m_stream->next(m_pending)) {
                closePage();
                finish(false);
                return true;
            }
            m_hasPending = true;
        }
        const double room = m_bodyBottom - m_y;
        // The tolerance keeps rounding in the summed heights from pushing out a band that fits
        // exactly.
        if (m_pending.height <= room + 1e-6) {
            m_pending.placeOn(*m_page, left, m_y);
            m_y += m_pending.height;
            m_hasPending = false;
            m_bodyPlaced = true;
            continue;
        }
        // With 30 mm of room, an 80 mm band with minStartMm 10 starts here, while one with
        // minStartMm 40 waits for the next page. On a page without body content it prints
        // regardless, or generateAll() would add empty pages without end.
        const bool startsHere = m_pending.minStartMm > 0.0 && m_pending.minStartMm <= room + 1e-6;
        if (!m_bodyPlaced || startsHere) {
            // Taller than the room left, and either alone on the page or
            // stretched with room for its start: what fits prints here, the
            // rest on the next page.
            m_pending.placeTopOn(*m_page, left, m_y, std::max(room, 0.0));
            m_hasPending = m_pending.height > 0.0 || !m_pending.isBlank();
        }
        closePage();
        return true;
    }
}

void ReportGenerator::generateAll()
{
    while (generateNextPage()) {
    }
}

void ReportGenerator::generateUpTo(int number)
{
    while (m_document->pageCount() < number && generateNextPage()) {
    }
}

void ReportGenerator::start(int sliceMs)
{
    m_sliceMs = sliceMs;
    if (m_running || m_finished)
        return;
    m_running = true;
    QTimer::singleShot(0, this, &ReportGenerator::runSlice);
}

void ReportGenerator::runSlice()
{
    if (m_finished) {
        m_running = false;
        return;
    }
    QElapsedTimer timer;
    timer.start();
    try {
        // The clock is checked between pages, so a slow page can overrun the slice.
        while (timer.elapsed() < m_sliceMs && generateNextPage()) {
        }
    } catch (...) {
        // Nobody up the stack of a timer could catch it: it goes out as a signal.
        m_running = false;
        // By now finish() has already emitted finished(true).
        emit failed(std::current_exception());
        return;
    }
    if (m_finished)
        m_running = false;
    else
        QTimer::singleShot(0, this, &ReportGenerator::runSlice);
}

void ReportGenerator::cancel()
{
    if (!m_finished)
        finish(true);
}

void ReportGenerator::finish(bool cancelled)
{
    if (m_finished)
        return;
    // Set before the signal, so a slot that calls cancel() changes nothing.
    m_finished = true;
    m_page.reset();
    m_document->setComplete(cancelled);
    emit finished(cancelled);
}

} // namespace korva::report
