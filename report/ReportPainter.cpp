/*
 * Turns a finished page into paint commands or into lines of text. Both functions walk the page's
 * images, then its lines, then its texts, so texts are painted on top and the dump follows the
 * painting order. Styles and pictures come from the page's document. Painting works in font units
 * and leaves the conversion to device pixels to the painter's transform.
 */
#include "report/ReportPainter.h"

#include "report/ReportDocument.h"
#include "report/ReportFonts.h"
#include "report/ReportPage.h"

#include <QGlyphRun>
#include <QPainter>
#include <QRawFont>

namespace korva::report {

namespace {

constexpr double kUnits = ReportFonts::kUnitsPerMm;

QString mm(double value)
{
    return QString::number(value, 'f', 1);
}

QString alignmentName(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Left:
        return QStringLiteral("left");
    case TextAlignment::Center:
        return QStringLiteral("center");
    case TextAlignment::Right:
        return QStringLiteral("right");
    }
    return {};
}

} // namespace

void paintPage(QPainter &painter, const ReportPage &page, double scale)
{
    const ReportDocument &document = *page.document();
    painter.save();
    // A run at 10 mm becomes 10 * kUnits below and 10 * scale on the device: at 4 pixels per
    // millimetre, 40 pixels.
    painter.scale(scale / kUnits, scale / kUnits);

    for (const ImageRun &run : page.images()) {
        const QRectF target(run.x * kUnits, run.y * kUnits, run.w * kUnits, run.h * kUnits);
        painter.drawImage(target, document.image(run.image));
    }

    QPen pen;
    pen.setCapStyle(Qt::FlatCap);
    for (const LineRun &run : page.lines()) {
        pen.setColor(QColor::fromRgba(run.color));
        // Points to millimetres to units: 0.75 pt is 0.75 * 25.4 / 72, about 0.26 mm, times
        // kUnits.
        pen.setWidthF(run.weightPt * 25.4 / 72.0 * kUnits);
        painter.setPen(pen);
        painter.drawLine(QPointF(run.x1 * kUnits, run.y1 * kUnits),
                         QPointF(run.x2 * kUnits, run.y2 * kUnits));
    }

    // Texts go out as glyph runs: no shaping at paint time, the same advances
    // the layout measured. Consecutive texts of one style on one baseline
    // (a detail line) share a run, which keeps PDF output compact.
    int currentStyle = -1;
    float currentY = -1.0f;
    QRgb currentColor = 0;
    // The line loop leaves its own pen on the painter, so the first text must set one even if its
    // colour equals the initial 0.
    bool colorSet = false;
    double baseline = 0.0;
    const QRawFont *rawFont = nullptr;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    // Draws the collected glyphs with the font and pen still in force, then empties both lists;
    // does nothing when no glyphs are waiting.
    const auto flush = [&]() {
        if (glyphs.isEmpty())
            return;
        QGlyphRun glyphRun;
        glyphRun.setRawFont(*rawFont);
        glyphRun.setGlyphIndexes(glyphs);
        glyphRun.setPositions(positions);
        painter.drawGlyphRun(QPointF(0.0, 0.0), glyphRun);
        glyphs.clear();
        positions.clear();
    };
    for (const TextRun &run : page.texts()) {
        if (run.style != currentStyle || run.y != currentY) {
            // Must come before the pen and rawFont change, or the finished run would be drawn in
            // the next style's colour and font.
            flush();
            const ReportTextStyle &style = document.style(run.style);
            const QRgb color = style.font.color.rgba();
            if (!colorSet || color != currentColor) {
                painter.setPen(QColor::fromRgba(color));
                currentColor = color;
                colorSet = true;
            }
            // run.y is the top of the text; the ascent, already in units, leads down to the
            // baseline.
            baseline = run.y * kUnits + style.metrics.ascent();
            rawFont = &style.rawFont;
            currentStyle = run.style;
            currentY = run.y;
        }
        const QString text = page.text(run);
        const QList<quint32> textGlyphs = rawFont->glyphIndexesForString(text);
        const QList<QPointF> advances = rawFont->advancesForGlyphIndexes(textGlyphs);
        // x advances glyph by glyph in units: starting at 100 with advances 6 and 5, the glyphs
        // land at 100 and 106.
        double x = page.textLeft(run, text) * kUnits;
        for (qsizetype i = 0; i < textGlyphs.size(); ++i) {
            glyphs.append(textGlyphs[i]);
            positions.append(QPointF(x, baseline));
            x += advances[i].x();
        }
    }
    // The loop draws a run only when the next one starts, so the last is still waiting.
    flush();
    painter.restore();
}

QStringList dumpPage(const ReportPage &page)
{
    const ReportDocument &document = *page.document();
    QStringList lines;
    for (const ImageRun &run : page.images())
        lines << QStringLiteral("image x=%1 y=%2 w=%3 h=%4")
                     .arg(mm(run.x), mm(run.y), mm(run.w), mm(run.h));
    for (const LineRun &run : page.lines())
        lines << QStringLiteral("line x1=%1 y1=%2 x2=%3 y2=%4 w=%5")
                     .arg(mm(run.x1), mm(run.y1), mm(run.x2), mm(run.y2),
                          QString::number(run.weightPt, 'g', 3));
    for (const TextRun &run : page.texts()) {
        const ReportTextStyle &style = document.style(run.style);
        QString font = style.font.family + QLatin1Char('/') + QString::number(style.font.sizePt);
        if (style.font.bold || style.font.italic)
            font += QLatin1Char('/') + QString(style.font.bold ? QStringLiteral("b") : QString()) +
                    QString(style.font.italic ? QStringLiteral("i") : QString());
        // The multi-argument arg() replaces the markers in one pass, so a "%1" inside the printed
        // text stays as it is.
        lines << QStringLiteral("text x=%1 y=%2 w=%3 h=%4 align=%5 font=%6 \"%7\"")
                     .arg(mm(run.x), mm(run.y), mm(run.w), mm(run.h),
                          alignmentName(style.alignment), font, page.text(run));
    }
    return lines;
}

} // namespace korva::report
