/*
 * Draws one page of a report document in a scroll area and keeps the page number, scroll ranges
 * and status text in step as pages arrive, the view is resized or the zoom changes. Navigation
 * goes through gotoPage(), which lets a bound generator make the pages it needs before clamping
 * the number, and then through showPage(), which stores the page and announces it. Sizes come from
 * scale(), in pixels per millimetre, so scroll ranges and painting agree. Document and generator
 * are held by QPointer and can vanish at any time, hence the null checks before use.
 */
#include "report/widgets/ReportViewer.h"

#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportPainter.h"
#include "report/widgets/PrinterOutput.h"
#include "report/widgets/PrinterSetup.h"

#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace korva::report {

ReportViewer::ReportViewer(QWidget *parent) : QAbstractScrollArea(parent)
{
    // paintEvent() fills the whole viewport itself, so Qt need not clear it first.
    viewport()->setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(10);
    verticalScrollBar()->setSingleStep(10);
    updateStatus();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setDocument(ReportDocument *document)
{
    // Drops the old document's connections, so its late pages cannot change this view and binding
    // the same document twice does not double the slots.
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    m_document = document;
    m_page = 0;
    if (document) {
        connect(document, &ReportDocument::pageAdded, this, &ReportViewer::onPageAdded);
        connect(document, &ReportDocument::completed, this, &ReportViewer::onCompleted);
        if (document->pageCount() > 0)
            m_page = 1;
    }
    updateScrollBars();
    updateStatus();
    viewport()->update();
    emit pageChanged(m_page);
}

void ReportViewer::setGenerator(ReportGenerator *generator)
{
    m_generator = generator;
    setDocument(generator ? generator->document() : nullptr);
}

int ReportViewer::pageCount() const
{
    const ReportDocument *document = m_document;
    return document ? document->pageCount() : 0;
}

void ReportViewer::onPageAdded(int number)
{
    // Page 0 means nothing is shown yet, so the first page to arrive is displayed. Later arrivals
    // only refresh the count in the status and leave the reader's page alone.
    if (m_page == 0 && number >= 1)
        showPage(1);
    else
        updateStatus();
}

void ReportViewer::onCompleted()
{
    updateStatus();
    viewport()->update(); // "page N of M" texts now hold the total
}

void ReportViewer::firstPage()
{
    gotoPage(1);
}

void ReportViewer::priorPage()
{
    gotoPage(m_page - 1);
}

void ReportViewer::nextPage()
{
    gotoPage(m_page + 1);
}

void ReportViewer::lastPage()
{
    if (m_generator)
        m_generator->generateAll();
    // The count is read after generation, since it grows while pages are made.
    gotoPage(pageCount());
}

void ReportViewer::gotoPage(int number)
{
    // Asking for page 8 with 7 made lets the generator go on. If the report ends at 7, the clamp
    // below brings the reader back to 7.
    if (m_generator && number > pageCount())
        m_generator->generateUpTo(number);
    // std::clamp needs its lower bound not above its upper one. With 7 pages the range is 1 to 7,
    // so 0 becomes 1; with no pages it is 0 to 0, which gives page 0, the "none" value.
    showPage(std::clamp(number, std::min(1, pageCount()), pageCount()));
}

void ReportViewer::showPage(int number)
{
    // Staying on the page skips the repaint and pageChanged, but the attempt may have generated
    // pages, so the count in the status is still refreshed.
    if (number == m_page) {
        updateStatus();
        return;
    }
    m_page = number;
    updateScrollBars();
    viewport()->update();
    updateStatus();
    emit pageChanged(m_page);
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    m_zoomSetting = setting;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percentage)
{
    // The percentage is stored first, because setZoomSetting() recomputes the scroll ranges from
    // it. The lower limit of 1 keeps the scale above zero.
    m_zoomPercentage = std::clamp(percentage, 1, 1000);
    setZoomSetting(ZoomSetting::Percentage);
}

void ReportViewer::setPageMargin(int pixels)
{
    m_pageMargin = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

int ReportViewer::clientHeight() const
{
    return viewport()->height();
}

int ReportViewer::clientWidth() const
{
    return viewport()->width();
}

double ReportViewer::scale() const
{
    const ReportDocument *document = m_document;
    const double width = document ? document->pageWidthMm() : 210.0;
    const double height = document ? document->pageHeightMm() : 297.0;
    // At least one pixel stays available, so a view smaller than its margins still gets a positive
    // scale. A view 690 pixels wide with margins of 30 leaves 630, which for a 210 mm page is 3
    // pixels per mm.
    const double availableWidth = std::max(1, viewport()->width() - 2 * m_pageMargin);
    const double availableHeight = std::max(1, viewport()->height() - 2 * m_pageMargin);
    switch (m_zoomSetting) {
    case ZoomSetting::PageWidth:
        return availableWidth / width;
    case ZoomSetting::WholePage:
        return std::min(availableWidth / width, availableHeight / height);
    case ZoomSetting::Percentage:
        break;
    }
    // Real size depends on the screen's logical resolution: 100 % at 96 dpi is 96 / 25.4, about
    // 3.78 pixels per mm.
    return m_zoomPercentage / 100.0 * logicalDpiX() / 25.4;
}

QSizeF ReportViewer::pageSizePixels() const
{
    const ReportDocument *document = m_document;
    if (!document)
        return {};
    const double s = scale();
    return QSizeF(document->pageWidthMm() * s, document->pageHeightMm() * s);
}

void ReportViewer::updateScrollBars()
{
    const QSizeF page = pageSizePixels();
    const int contentWidth = int(page.width()) + 2 * m_pageMargin;
    const int contentHeight = int(page.height()) + 2 * m_pageMargin;
    // The range is the part that does not fit: a page 891 pixels high with margins of 30 needs
    // 951, so a view of 600 scrolls from 0 to 351. Content that fits gives the range 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, contentHeight - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ReportViewer::updateStatus()
{
    const ReportDocument *document = m_document;
    QString text;
    if (!document || pageCount() == 0)
        text = document && document->isComplete() ? QStringLiteral("Nenhuma página")
                                                  : QStringLiteral("...");
    else if (document->isComplete())
        text = QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount());
    else
        text = QStringLiteral("Página %1 (gerando: %2 páginas)").arg(m_page).arg(pageCount());
    // Callers may refresh freely: the signal goes out only when the text differs.
    if (text != m_statusText) {
        m_statusText = text;
        emit statusChanged(m_statusText);
    }
}

bool ReportViewer::print()
{
    ReportDocument *document = m_document;
    // An unfinished document without pages passes, as generation below may still produce some.
    if (!document || (document->isComplete() && pageCount() == 0))
        return false;
    PrinterSetup *setup = m_printer ? nullptr : PrinterSetup::find(this);
    PrinterOutput output(this, m_printer ? m_printer : setup ? &setup->printer() : nullptr);
    // The total is known before prepare() only if the document is complete.
    if (document->isComplete())
        output.setPageCount(pageCount());
    // Asked before generating, so a cancelled print does not cost the making of the remaining
    // pages.
    if (!output.prepare())
        return false;
    if (m_generator)
        m_generator->generateAll();
    document = m_document; // generating runs events: the document may have gone
    if (!document || pageCount() == 0)
        return false;
    return output.write(*document);
}

void ReportViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    const ReportDocument *document = m_document;
    const std::shared_ptr<const ReportPage> page = document ? document->page(m_page) : nullptr;
    if (!page)
        return;
    const QSizeF size = pageSizePixels();
    double x = m_pageMargin - horizontalScrollBar()->value();
    // In a view of 800 with a page of 600 and margins of 30, 140 pixels are spare; half of that
    // added to the margin puts the page at 100, with 100 left on the right.
    const double spare = viewport()->width() - size.width() - 2.0 * m_pageMargin;
    if (spare > 0)
        x += spare / 2.0; // centred when narrower than the view
    const double y = m_pageMargin - verticalScrollBar()->value();
    painter.fillRect(QRectF(QPointF(x, y), size), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.translate(x, y);
    paintPage(painter, *page, scale());
}

void ReportViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

} // namespace korva::report
