#pragma once

#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"

#include <QAbstractScrollArea>
#include <QPointer>

class QPrinter;

namespace korva::report {

class ReportDocument;
class ReportGenerator;

// Shows a generated report on screen one page at a time, with navigation,
// zoom and printing. Bind either a document (complete or being generated) or
// a generator, whose pages then appear as they are made: page 1 shows as soon
// as it exists, and going past the pages made so far generates on demand.
// The viewer owns neither.
//
// For a preview window: the page area's scroll bars are horizontalScrollBar()
// and verticalScrollBar() (value = position, maximum = range minus the visible
// extent, singleStep = line increment); clientHeight() is the visible height.
// Scrolling changes only the view, never the page.
//
// Typical preview:
//   auto *generator = new ReportGenerator(reportTemplate, cursor, window);
//   viewer->setGenerator(generator);   // page 1 appears as soon as it is made
//   generator->start();                // the rest follows from the event loop
// Navigation past the pages made so far, lastPage() and print() generate
// what they need at once.
class ReportViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    enum class ZoomSetting
    {
        PageWidth,
        WholePage,
        Percentage
    };

    explicit ReportViewer(QWidget *parent = nullptr);
    ~ReportViewer() override;

    // Shows this document from its first page; nullptr clears the view.
    void setDocument(ReportDocument *document);
    ReportDocument *document() const { return m_document; }
    // Binds a generator and its document; navigation may generate further pages.
    void setGenerator(ReportGenerator *generator);
    ReportGenerator *generator() const { return m_generator; }

    // The page shown (1-based), 0 when there is none.
    int absolutePageNo() const { return m_page; }
    // Pages available so far (the final count once the document is complete).
    int pageCount() const;

    void firstPage();
    void priorPage();
    void nextPage();
    // The last page of the report (completes generation first).
    void lastPage();
    // Shows page `number`, clamped to the pages of the report (no error).
    void gotoPage(int number);

    ZoomSetting zoomSetting() const { return m_zoomSetting; }
    void setZoomSetting(ZoomSetting setting);
    // Percentage of the real size; also switches the setting to Percentage.
    int zoomPercentage() const { return m_zoomPercentage; }
    void setZoomPercentage(int percentage);
    // Screen pixels per millimetre at the current zoom.
    double scale() const;

    // Blank space around the page, in pixels (default 30).
    int pageMargin() const { return m_pageMargin; }
    void setPageMargin(int pixels);

    // Visible height and width of the page area in pixels.
    int clientHeight() const;
    int clientWidth() const;

    // Shows the print dialog (with page range) first, then completes
    // generation and prints; false when cancelled or nothing to print. The
    // printer is the one of setPrinter(), else that of the viewer's window
    // (PrinterSetup::find()), else a default printer.
    bool print();

    // The printer print() uses (not owned; must outlive the viewer, or be
    // reset to nullptr first). nullptr: the window's.
    void setPrinter(QPrinter *printer) { m_printer = printer; }
    QPrinter *printer() const { return m_printer; }

    // "Página 3 de 7", or while generating "Página 3 (gerando: 12 páginas)".
    QString statusText() const { return m_statusText; }

signals:
    void pageChanged(int pageNumber);
    void statusChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void onPageAdded(int number);
    void onCompleted();
    void showPage(int number);
    void updateScrollBars();
    void updateStatus();
    QSizeF pageSizePixels() const;

    QPointer<ReportDocument> m_document;
    QPointer<ReportGenerator> m_generator;
    int m_page = 0;
    ZoomSetting m_zoomSetting = ZoomSetting::PageWidth;
    int m_zoomPercentage = 100;
    int m_pageMargin = 30;
    QString m_statusText;
    QPrinter *m_printer = nullptr;
};

} // namespace korva::report
