/*
 * Converts the elements of a band into positioned texts, lines and images in millimetres.
 * layoutBand() walks the element tree through layoutElements(), which gives layoutElement() a
 * position and gets back the height the element really took. Those heights push anchored elements
 * down and let regions and dynamic bands grow. Field values and sums are fetched from the value
 * source during the walk, so it must already stand on the right row. A sub-report runs a band
 * stream of its own inside the walk, and its bands are appended to the same output.
 */
#include "report/ReportBandLayouter.h"

#include "report/ReportBand.h"
#include "report/ReportBandStream.h"
#include "report/ReportDBText.h"
#include "report/ReportDocument.h"
#include "report/ReportFonts.h"
#include "report/ReportFormat.h"
#include "report/ReportImage.h"
#include "report/ReportLabel.h"
#include "report/ReportLine.h"
#include "report/ReportMemo.h"
#include "report/ReportRegion.h"
#include "report/ReportSubReport.h"
#include "report/ReportSum.h"
#include "report/ReportSystemVariable.h"

#include <QStringList>
#include <algorithm>

namespace korva::report {

namespace {

// Text widths are measured in 1/100 mm and positions kept in mm; this factor converts between
// them.
constexpr double kUnits = ReportFonts::kUnitsPerMm;

// Greedy word wrap of one paragraph at maxWidth (in 1/100 mm); words wider
// than the line are broken between characters.
void wrapParagraph(const QString &paragraph, const ReportTextStyle &style, double maxWidth,
                   QStringList &lines)
{
    // An empty paragraph still gives a line, so that blank lines within a memo take up height.
    if (paragraph.isEmpty()) {
        lines << QString();
        return;
    }
    QString line;
    const QStringList words = paragraph.split(QLatin1Char(' '));
    for (const QString &word : words) {
        // Doubled blanks split into empty words, which this join turns back into blanks within a
        // line.
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (style.textWidth(candidate) <= maxWidth) {
            line = candidate;
            continue;
        }
        if (!line.isEmpty())
            lines << line;
        line = word;
        // Cuts an overlong word into the longest pieces that fit, with at least one character in
        // each, so the loop ends even when the box is narrower than a character. With characters
        // 100 wide and a limit of 400, ten of them become 4, 4 and 2; the last piece stays in line
        // and the next word may join it.
        while (line.size() > 1 && style.textWidth(line) > maxWidth) {
            qsizetype fit = line.size() - 1;
            while (fit > 1 && style.textWidth(line.left(fit)) > maxWidth)
                --fit;
            lines << line.left(fit);
            line = line.mid(fit);
        }
    }
    lines << line;
}

QStringList wrapText(const QString &text, const ReportTextStyle &style, double maxWidth,
                     bool wordWrap)
{
    QStringList lines;
    QString normalised = text;
    // Pairs go first: replacing single carriage returns before them would turn one line break into
    // two.
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        if (wordWrap)
            wrapParagraph(paragraph, style, maxWidth, lines);
        else
            lines << paragraph;
    }
    // Trailing blank lines would stretch a memo for nothing. An empty text ends up with no lines
    // at all.
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// The document and the value source are held by reference and must outlive the layouter. The value
// source may still be under construction here, since it is stored but not called.
ReportBandLayouter::ReportBandLayouter(ReportDocument &document, ReportValueSource &values,
                                       const QDateTime &printTime, const ReportLocale &locale)
    : m_document(document), m_values(values), m_printTime(printTime), m_format(locale)
{}

void ReportBandLayouter::layoutBand(const ReportBand &band, ReportBandLayout &out)
{
    // Least room in which a stretched band starts rather than moving on.
    constexpr double kMinStartMm = 10.0;
    out.clear();
    const double bottom = layoutElements(band.elements(), 0.0, 0.0, out);
    // A dynamic band grows to its lowest element but does not shrink below its design height.
    out.height = band.isDynamic() ? std::max(band.height(), bottom) : band.height();
    // A design height of 6 mm stretched to 40 gives 10 here, one of 25 gives 25. An unstretched
    // band keeps the 0 set by clear().
    if (out.height > band.height() + 1e-6)
        out.minStartMm = std::max(band.height(), kMinStartMm);
    // Reached for fixed heights, since a dynamic height already includes bottom. An item goes when
    // its top is at or below the edge; one that merely crosses the edge stays whole. With a height
    // of 10 and memo lines starting at 0, 4, 8 and 12, the last one is dropped.
    if (bottom > out.height + 1e-6) {
        // A band of fixed height drops what grew past its bottom edge.
        const double limit = out.height;
        std::erase_if(out.texts, [limit](const LaidText &t) { return t.box.top() >= limit; });
        std::erase_if(out.lines,
                      [limit](const LineRun &l) { return std::min(l.y1, l.y2) >= limit; });
        std::erase_if(out.images, [limit](const ImageRun &i) { return i.y >= limit; });
    }
}

// dx and dy are the position of the container in the band. The returned bottom and the entries in
// placed are relative to the container, so a region can compare the result with its own height.
double ReportBandLayouter::layoutElements(const ReportElementList &list, double dx, double dy,
                                          ReportBandLayout &out)
{
    std::vector<Placed> placed;
    double bottom = 0.0;
    // Anchors are laid out before the elements that move with them: in order
    // of their tops when any element is anchored, else as added.
    std::vector<const ReportElement *> order;
    order.reserve(list.elements().size());
    bool anchored = false;
    for (const auto &owned : list.elements()) {
        order.push_back(owned.get());
        anchored = anchored || owned->shiftRelativeTo();
    }
    // Sorting changes the order in which primitives reach the output, so it is done just for lists
    // that need it; the stable sort keeps elements with equal tops as added.
    if (anchored)
        std::stable_sort(
            order.begin(), order.end(),
            [](const ReportElement *a, const ReportElement *b) { return a->top() < b->top(); });
    for (const ReportElement *current : order) {
        const ReportElement &element = *current;
        double shift = 0.0;
        if (const ReportElement *anchor = element.shiftRelativeTo()) {
            auto it = std::find_if(placed.begin(), placed.end(),
                                   [anchor](const Placed &p) { return p.element == anchor; });
            // A memo designed from 5 to 9 that was laid down to 17 gives a shift of 8, so an
            // element designed at 10 starts at 18. The shift is negative when the anchor came out
            // shorter than designed, and dependents then move up. An anchor that is not found
            // leaves the shift at 0.
            if (it != placed.end())
                shift = it->laidBottom - it->designBottom;
        }
        const double top = element.top() + shift;
        double laidBottom = top;
        // A hidden element takes no height: its laid bottom equals its top, which closes the gap
        // for the elements anchored to it.
        if (element.isVisible()) {
            const double laidHeight = layoutElement(element, dx + element.left(), dy + top, out);
            laidBottom = top + laidHeight;
            bottom = std::max(bottom, laidBottom);
        }
        // Records the elements whose bottom may differ from the design. The others would give a
        // shift of 0, the same as not being found. Shifted elements are included so that a shift
        // passes along a chain of anchors.
        if (element.kind() == ReportElement::Kind::Memo ||
            element.kind() == ReportElement::Kind::Region ||
            element.kind() == ReportElement::Kind::SubReport || !element.isVisible() ||
            shift != 0.0)
            placed.push_back({&element, element.top() + element.height(), laidBottom});
    }
    return bottom;
}

// Returns the height taken in mm. Cases that break out of the switch take their design height;
// memos, regions and sub-reports work out their own.
double ReportBandLayouter::layoutElement(const ReportElement &element, double x, double y,
                                         ReportBandLayout &out)
{
    switch (element.kind()) {
    case ReportElement::Kind::Label:
        addText(element, static_cast<const ReportLabel &>(element).caption(), x, y, false, out);
        break;
    case ReportElement::Kind::DBText: {
        const auto &text = static_cast<const ReportDBText &>(element);
        const QString value =
            m_format.formatValue(m_values.fieldValue(text.field()), text.displayFormat(),
                                 m_values.isDateTimeField(text.field()));
        addText(element, value, x, y, false, out);
        break;
    }
    case ReportElement::Kind::Sum: {
        const auto &sum = static_cast<const ReportSum &>(element);
        addText(element, m_format.formatFloat(sum.displayFormat(), m_values.sumValue(&sum)), x, y,
                false, out);
        break;
    }
    case ReportElement::Kind::SystemVariable: {
        bool pageDependent = false;
        const QString text = systemVariableText(element, pageDependent);
        addText(element, text, x, y, pageDependent, out);
        break;
    }
    case ReportElement::Kind::Memo:
        return addMemo(element, x, y, out);
    case ReportElement::Kind::Line: {
        const auto &line = static_cast<const ReportLine &>(element);
        // A horizontal line runs along the top edge of its box and a vertical one along the left
        // edge; the other dimension of the box is not drawn.
        const bool horizontal = line.orientation() == LineOrientation::Horizontal;
        out.lines.push_back({float(x), float(y), float(horizontal ? x + line.width() : x),
                             float(horizontal ? y : y + line.height()), float(line.weightPt()),
                             line.color().rgba()});
        break;
    }
    case ReportElement::Kind::Image:
        addImage(element, x, y, out);
        break;
    case ReportElement::Kind::Region: {
        const auto &region = static_cast<const ReportRegion &>(element);
        // The children are written straight into the band's output at the region's position, so
        // nested regions need no merging afterwards.
        const double childBottom = layoutElements(region.children(), x, y, out);
        return region.stretch() ? std::max(region.height(), childBottom) : region.height();
    }
    case ReportElement::Kind::SubReport:
        return addSubReport(element, x, y, out);
    }
    return element.height();
}

void ReportBandLayouter::addText(const ReportElement &element, const QString &text, double x,
                                 double y, bool pageDependent, ReportBandLayout &out)
{
    if (text.isEmpty())
        return;
    // The cast is unchecked, so this may be called just for kinds derived from ReportTextElement.
    const auto &textElement = static_cast<const ReportTextElement &>(element);
    const TextAlignment alignment = textElement.alignment();
    const quint16 styleIndex = m_document.styleIndex(textElement.font(), alignment);
    const ReportTextStyle &style = m_document.style(styleIndex);
    const double boxWidth = element.width() * kUnits;
    QString shown = text;
    double width = -1.0; // in 1/100 mm, measured only when needed
    // The character count times the widest character is an upper bound of the width. Ten
    // characters of at most 300 cannot overflow a box of 4000, so most short texts skip the
    // costlier measurement. A page-dependent text is still a placeholder whose width says nothing
    // about the final one, so it is not cut.
    if (!pageDependent && !textElement.autoSize() &&
        double(shown.size()) * style.metrics.maxWidth() > boxWidth) {
        // Cut to the box: the end of a left-aligned or centred text, the start of a right-aligned
        // one. A cut text stops a blank's width short of its box's edge, so that it never
        // runs into the column beside it ("Con23/11/2027").
        width = style.textWidth(shown);
        // With a box of 2000 and a blank of 60, a text 2300 wide is cut until it measures about
        // 1940. One that fits the box keeps the full width. The half unit absorbs rounding in the
        // measured widths.
        const double room =
            width > boxWidth + 0.5 ? boxWidth - style.textWidth(QStringLiteral(" ")) : boxWidth;
        // At least one character is kept, however narrow the box.
        while (width > room + 0.5 && shown.size() > 1) {
            if (alignment == TextAlignment::Right)
                shown.remove(0, 1);
            else
                shown.chop(1);
            width = style.textWidth(shown);
        }
    }
    double textX = x;
    // Page-dependent text keeps the left edge of the box as textX, because its final width is not
    // known yet.
    if (!pageDependent && alignment != TextAlignment::Left) {
        if (width < 0.0)
            width = style.textWidth(shown);
        // In a box 30 mm wide at x = 20, a text 12 mm wide starts at 38 when right-aligned and at
        // 29 when centred. An auto-sized text wider than its box gives a negative offset and
        // begins left of the box.
        textX = alignment == TextAlignment::Right ? x + (boxWidth - width) / kUnits
                                                  : x + (boxWidth - width) / 2.0 / kUnits;
    }
    out.texts.push_back(
        {QRectF(x, y, element.width(), element.height()), textX, shown, styleIndex, pageDependent});
}

// Adds one text per wrapped line, so that a split band can break between the lines of a memo.
// Returns the height the memo takes.
double ReportBandLayouter::addMemo(const ReportElement &element, double x, double y,
                                   ReportBandLayout &out)
{
    const auto &memo = static_cast<const ReportMemo &>(element);
    // A memo bound to a field ignores its fixed text, even when the field is empty.
    const QString text = memo.field().isEmpty()
                             ? memo.text()
                             : m_format.formatValue(m_values.fieldValue(memo.field()), {},
                                                    m_values.isDateTimeField(memo.field()));
    const quint16 styleIndex = m_document.styleIndex(memo.font(), memo.alignment());
    const ReportTextStyle &style = m_document.style(styleIndex);
    const QStringList lines = wrapText(text, style, memo.width() * kUnits, memo.wordWrap());
    const double lineHeight = style.metrics.lineSpacing() / kUnits;
    double lineY = y;
    for (const QString &line : lines) {
        double textX = x;
        if (memo.alignment() != TextAlignment::Left && !line.isEmpty()) {
            const double width = style.textWidth(line) / kUnits;
            textX = memo.alignment() == TextAlignment::Right ? x + memo.width() - width
                                                             : x + (memo.width() - width) / 2.0;
        }
        // Blank lines add no primitive but still move lineY. With 5 mm lines, "A", a blank line
        // and "B" give texts at 0 and 10 and a text height of 15.
        if (!line.isEmpty())
            out.texts.push_back(
                {QRectF(x, lineY, memo.width(), lineHeight), textX, line, styleIndex, false});
        lineY += lineHeight;
    }
    const double textHeight = lineY - y;
    return memo.stretch() ? std::max(memo.height(), textHeight) : memo.height();
}

double ReportBandLayouter::addSubReport(const ReportElement &element, double x, double y,
                                        ReportBandLayout &out)
{
    const auto &sub = static_cast<const ReportSubReport &>(element);
    // Without a cursor the sub-report takes no room, so elements anchored to it move up by its
    // design height.
    if (!sub.cursor())
        return 0.0;
    // Runs before the stream is set up, so that fields the handler adds to the report are there
    // when begin() collects them.
    if (sub.report()->beforePrint)
        sub.report()->beforePrint();
    // The inner stream has its own rows, sums and layouter but shares the document, so styles and
    // images go into the same tables.
    ReportBandStream stream(*sub.report(), *sub.cursor(), m_document, m_printTime);
    stream.begin();
    ReportBandLayout band;
    double height = 0.0;
    while (stream.next(band)) {
        // Bands are stacked by their laid heights: with 8, 5 and 5 mm they start at 0, 8 and 13,
        // and the sub-report takes 18.
        out.append(band, x, y + height);
        height += band.height;
    }
    return height;
}

void ReportBandLayouter::addImage(const ReportElement &element, double x, double y,
                                  ReportBandLayout &out)
{
    const auto &picture = static_cast<const ReportImage &>(element);
    QImage image = picture.image();
    // A bound field replaces the fixed picture, even when it holds no image. Its value may be a
    // QImage or the bytes of an encoded image file.
    if (!picture.field().isEmpty()) {
        const QVariant value = m_values.fieldValue(picture.field());
        image = value.typeId() == QMetaType::QImage ? value.value<QImage>()
                                                    : QImage::fromData(value.toByteArray());
    }
    // Bytes that cannot be decoded give a null image, which adds nothing; the element still takes
    // its design height.
    if (image.isNull() || element.width() <= 0 || element.height() <= 0)
        return;
    QRectF target(x, y, element.width(), element.height());
    // Scales the picture to the largest size that fits with its proportions kept, enlarging small
    // ones too, and centres it. A square picture in a box of 40 by 20 becomes 20 by 20 and starts
    // 10 mm from the left. Without this mode the picture fills the box.
    if (picture.mode() == ImageMode::Center) {
        QSizeF size = QSizeF(image.size()).scaled(target.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(target.center().x() - size.width() / 2.0,
                                target.center().y() - size.height() / 2.0),
                        size);
    }
    out.images.push_back({float(target.x()), float(target.y()), float(target.width()),
                          float(target.height()), m_document.imageIndex(image)});
}

// Dates and times come from the one print time given to the constructor, so they agree throughout
// a print. Texts that depend on the page are returned as placeholders and flagged, which stops
// addText() from measuring them.
QString ReportBandLayouter::systemVariableText(const ReportElement &element,
                                               bool &pageDependent) const
{
    const auto &variable = static_cast<const ReportSystemVariable &>(element);
    const QString format = variable.displayFormat();
    pageDependent = false;
    switch (variable.variable()) {
    case SystemVariableKind::PrintDate:
        return format.isEmpty() ? m_format.shortDate(m_printTime.date())
                                : m_format.formatDateTime(format, m_printTime);
    case SystemVariableKind::PrintTime:
        return format.isEmpty() ? m_format.longTime(m_printTime.time())
                                : m_format.formatDateTime(format, m_printTime);
    case SystemVariableKind::DateTime:
        return format.isEmpty() ? m_format.shortDate(m_printTime.date()) + QLatin1Char(' ') +
                                      m_format.longTime(m_printTime.time())
                                : m_format.formatDateTime(format, m_printTime);
    case SystemVariableKind::PageNumber:
        pageDependent = true;
        return QStringLiteral("%1");
    case SystemVariableKind::PageCount:
        pageDependent = true;
        return QStringLiteral("%2");
    case SystemVariableKind::PageDescription:
        pageDependent = true;
        return variable.caption();
    }
    return {};
}

} // namespace korva::report
