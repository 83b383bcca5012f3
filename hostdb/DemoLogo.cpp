/*
 * Paints a badge, an ox head and a row of bars into an in-memory image and encodes it as PNG
 * bytes, with the variant's remainder by three choosing both the colour pair and the number of
 * bars.
 */
#include "hostdb/DemoLogo.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace korva::hostdb {

QByteArray drawDemoLogo(int variant)
{
    static const QColor palette[][2] = {
        {QColor(0x8b, 0x1a, 0x1a), QColor(0xf2, 0xc1, 0x4e)},
        {QColor(0x1f, 0x3a, 0x68), QColor(0x9c, 0xc5, 0xa1)},
        {QColor(0x2e, 0x5e, 0x2e), QColor(0xe0, 0xe0, 0xd0)},
    };
    // Variant 4 leaves remainder 1: the blue and green pair, and 3 bars.
    const auto &colours = palette[qAbs(variant) % 3];

    QImage image(160, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colours[0]);
    painter.drawRoundedRect(QRectF(2, 2, 156, 60), 10, 10);

    // A stylised ox head: horns and face.
    painter.setBrush(colours[1]);
    QPainterPath horns;
    horns.moveTo(18, 18);
    horns.quadTo(30, 40, 48, 30);
    horns.quadTo(66, 40, 78, 18);
    horns.quadTo(66, 48, 48, 40);
    horns.quadTo(30, 48, 18, 18);
    painter.drawPath(horns);
    painter.drawEllipse(QRectF(36, 28, 24, 30));

    // Bars standing for the company's initials.
    const int bars = 2 + qAbs(variant) % 3;
    // With 4 bars, the highest count, the last one starts at 92 + 3 * 18 = 146 and ends at 156,
    // just inside the badge's right edge at 158.
    for (int i = 0; i < bars; ++i)
        painter.drawRect(QRectF(92 + i * 18, 16, 10, 32));
    painter.end();

    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace korva::hostdb
