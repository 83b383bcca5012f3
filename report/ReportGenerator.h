#pragma once

#include "report/ReportBandLayout.h"

#include <QDateTime>
#include <QObject>

#include <exception>
#include <memory>

namespace korva::report {

class DataCursor;
class ReportBandStream;
class ReportDocument;
class ReportPage;
class ReportTemplate;

// Lays a template out over the rows of a cursor into a ReportDocument, page
// by page: page header and footer on every page, a page break before a band
// that does not fit; a band taller than a page, or one that stretched (a
// sub-report, a long memo) with room on the page for its start, prints what
// fits and goes on on the next page.
// Generation is progressive: generateNextPage() adds one page, start() runs
// in slices from the event loop so the first page can be shown at once;
// "page N of M" texts resolve when the document completes.
// The template and the cursor must outlive the generator and must not be
// changed while it runs (before-print handlers excepted).
class ReportGenerator : public QObject
{
    Q_OBJECT
public:
    ReportGenerator(const ReportTemplate &report, DataCursor &cursor, QObject *parent = nullptr);
    ~ReportGenerator() override;

    // The document being filled; owned by the generator until releaseDocument().
    ReportDocument *document() const { return m_document.get(); }
    // Hands the document over (generation stops: call it once finished).
    std::unique_ptr<ReportDocument> releaseDocument();

    // Adds the next page; false when the report was already complete. What
    // the before-print handler or the cursor throws ends the generation (the
    // pages made so far stay, the document completes as cancelled) and
    // propagates.
    bool generateNextPage();
    // Generates every remaining page now; throws as generateNextPage().
    void generateAll();
    // Generates until page `number` exists or the report is complete; throws
    // as generateNextPage().
    void generateUpTo(int number);
    // Generates in the background of the event loop, a slice of about sliceMs
    // at a time, emitting pageGenerated for each page and finished at the end.
    // An error ends the generation as in generateNextPage() and is emitted
    // with failed() instead of propagating.
    void start(int sliceMs = 40);
    // Stops generation; the pages made so far stay and the document completes.
    void cancel();

    bool isFinished() const { return m_finished; }
    int rowsRead() const;

signals:
    void pageGenerated(int pageNumber);
    void finished(bool cancelled);
    // Background generation (start()) failed; error is what was thrown.
    // Connect it to report the error: unconnected, it is lost.
    void failed(std::exception_ptr error);

private:
    void prepare();
    bool makePage();
    void openPage();
    void closePage();
    void finish(bool cancelled);
    void runSlice();

    const ReportTemplate &m_report;
    DataCursor &m_cursor;
    std::unique_ptr<ReportDocument> m_document;
    std::unique_ptr<ReportBandStream> m_stream;
    std::unique_ptr<ReportPage> m_page;
    ReportBandLayout m_pending;
    ReportBandLayout m_pageBand;
    bool m_hasPending = false;
    bool m_started = false;
    bool m_finished = false;
    bool m_running = false;
    bool m_bodyPlaced = false;
    double m_y = 0.0;
    double m_bodyBottom = 0.0;
    int m_sliceMs = 40;
    QDateTime m_printTime;
};

} // namespace korva::report
