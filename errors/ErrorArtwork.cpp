#include "errors/ErrorArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korva::errors {

namespace {

const QColor kNavy(0x1f, 0x2f, 0x6b);
const QColor kBand(0xe4, 0xec, 0xf8);

} // namespace

QPixmap ErrorArtwork::background(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    // A band on the left that fades into the white of the text column.
    const int bandWidth = size.width() / 5;
    QLinearGradient band(0, 0, bandWidth, 0);
    band.setColorAt(0.0, kBand);
    band.setColorAt(1.0, Qt::white);
    painter.fillRect(QRect(0, 0, bandWidth, size.height()), band);

    // Two thin rules across the bottom, and the window's frame.
    painter.setPen(QPen(kBand.darker(110), 1));
    painter.drawLine(12, size.height() - 12, size.width() - 12, size.height() - 12);
    painter.setPen(QPen(kNavy, 2));
    painter.drawRect(QRectF(1, 1, size.width() - 2, size.height() - 2));
    return pixmap;
}

QPixmap ErrorArtwork::symbol(const QSize &size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal w = size.width();
    const qreal h = size.height();
    // Balloon: a rounded body with a small tail at the bottom left.
    const QRectF body(1, 1, w - 2, h * 0.78);
    QPainterPath balloon;
    balloon.addRoundedRect(body, w * 0.18, w * 0.18);
    QPainterPath tail;
    tail.moveTo(w * 0.22, body.bottom() - 2);
    tail.lineTo(w * 0.16, h - 1);
    tail.lineTo(w * 0.46, body.bottom() - 2);
    tail.closeSubpath();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kNavy);
    painter.drawPath(balloon.united(tail));

    // Exclamation mark in white.
    painter.setBrush(Qt::white);
    const qreal stroke = w * 0.14;
    const qreal cx = body.center().x();
    painter.drawRoundedRect(
        QRectF(cx - stroke / 2, body.top() + body.height() * 0.14, stroke, body.height() * 0.48),
        stroke / 2, stroke / 2);
    painter.drawEllipse(QPointF(cx, body.top() + body.height() * 0.80), stroke * 0.62,
                        stroke * 0.62);
    return pixmap;
}

} // namespace korva::errors
