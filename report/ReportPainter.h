#pragma once

#include <QStringList>

class QPainter;

namespace korva::report {

class ReportPage;

// Draws a page on any device: the screen viewer, a printer, a PDF writer.
// scale is device pixels per millimetre; the page's top-left corner is drawn
// at the painter's current origin. Only the content is drawn (no paper
// background). The painter's state is restored on return.
void paintPage(QPainter &painter, const ReportPage &page, double scale);

// One line per primitive, in drawing order, for tests and diagnostics:
//   text x=12.0 y=30.5 w=20.0 h=3.4 align=right font=Arial/8/b "Página 1 de 3"
//   line x1=6.4 y1=21.2 x2=203.7 y2=21.2 w=0.75
//   image x=6.7 y=7.2 w=36.5 h=13.2
// Millimetres from the sheet's top-left corner; the text field is the box,
// page number and count resolved; font flags b (bold) and i (italic).
QStringList dumpPage(const ReportPage &page);

} // namespace korva::report
