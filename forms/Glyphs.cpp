/*
 * Paints toolbar icons from simple shapes. Glyphs::icon prepares a transparent pixmap and a
 * painter, draw adds the requested picture, and drawPage supplies the sheet of paper that several
 * pictures share. Nothing is cached, so a call for a glyph other than None paints a new pixmap.
 */
#include "forms/Glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace korva::forms {

namespace {

// The coordinates below are written for this side length and do not scale with it.
constexpr int Size = 16;

// Draws with the caller's pen and leaves the brush white, so a caller that fills a shape on top
// sets its own brush afterwards.
void drawPage(QPainter &p)
{
    p.setBrush(Qt::white);
    p.drawRect(3, 1, 10, 13);
    p.drawLine(5, 5, 11, 5);
    p.drawLine(5, 8, 11, 8);
    p.drawLine(5, 11, 9, 11);
}

void draw(QPainter &p, Glyph glyph)
{
    p.setPen(QPen(QColor(0, 0, 128), 1));
    switch (glyph) {
    case Glyph::Exit:
        p.setBrush(QColor(160, 82, 45));
        p.drawRect(3, 1, 8, 14);
        // Changed only after the rectangle is drawn, so its outline keeps the starting pen and
        // just the arrow is red.
        p.setPen(QPen(QColor(200, 0, 0), 2));
        p.drawLine(8, 8, 15, 8);
        p.drawLine(12, 5, 15, 8);
        p.drawLine(12, 11, 15, 8);
        break;
    case Glyph::Search:
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(1, 1, 9, 9);
        p.setPen(QPen(QColor(0, 0, 128), 3));
        p.drawLine(9, 9, 14, 14);
        break;
    case Glyph::Details:
        drawPage(p);
        p.setBrush(QColor(0, 128, 0));
        p.drawEllipse(9, 9, 6, 6);
        break;
    case Glyph::Print:
        p.setBrush(Qt::white);
        p.drawRect(4, 1, 8, 5);
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(1, 6, 14, 6);
        // Drawn last so that it covers the grey body, which spans y 6 to 12, from y 10 down.
        p.setBrush(Qt::white);
        p.drawRect(4, 10, 8, 5);
        break;
    case Glyph::Chart:
        // The bars differ in height but share a base line: 9 + 6, 4 + 11 and 7 + 8 all give 15.
        p.setBrush(QColor(0, 128, 0));
        p.drawRect(2, 9, 3, 6);
        p.setBrush(QColor(0, 0, 200));
        p.drawRect(7, 4, 3, 11);
        p.setBrush(QColor(200, 0, 0));
        p.drawRect(12, 7, 3, 8);
        break;
    case Glyph::View:
        drawPage(p);
        p.setBrush(QColor(200, 230, 255));
        p.drawEllipse(7, 7, 6, 6);
        p.drawLine(12, 12, 15, 15);
        break;
    case Glyph::Export:
        drawPage(p);
        p.setPen(QPen(QColor(0, 128, 0), 2));
        p.drawLine(8, 12, 15, 12);
        p.drawLine(12, 9, 15, 12);
        break;
    case Glyph::Send:
        p.setBrush(QColor(255, 255, 200));
        p.drawRect(1, 4, 14, 9);
        p.drawLine(1, 4, 8, 9);
        p.drawLine(15, 4, 8, 9);
        break;
    case Glyph::Save:
        p.setBrush(QColor(0, 0, 160));
        p.drawRect(1, 1, 14, 14);
        p.setBrush(Qt::white);
        p.drawRect(4, 2, 8, 5);
        p.drawRect(4, 10, 8, 5);
        break;
    case Glyph::Setup:
        // Both circles are centred on 8, since 3 + 10/2 and 6 + 4/2 are equal, which leaves an
        // even ring.
        p.setBrush(QColor(128, 128, 128));
        p.drawEllipse(3, 3, 10, 10);
        p.setBrush(Qt::white);
        p.drawEllipse(6, 6, 4, 4);
        break;
    case Glyph::None:
        break;
    }
}

} // namespace

QIcon Glyphs::icon(Glyph glyph)
{
    if (glyph == Glyph::None)
        return {};
    QPixmap pixmap(Size, Size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, glyph);
    // Painting has to end before the icon takes the pixmap.
    painter.end();
    return QIcon(pixmap);
}

} // namespace korva::forms
