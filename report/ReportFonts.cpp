/*
 * Turns report fonts into Qt fonts sized in 1/100 mm and supplies the one-pixel image whose fixed
 * resolution metrics are measured against.
 */
#include "report/ReportFonts.h"

#include <QImage>
#include <cmath>

namespace korva::report {

void ReportFonts::installSubstitutions()
{
    // The static initialiser runs once, even with several threads; later calls just find it done.
    static const bool installed = [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("MS Sans Serif"),
                                  QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                                  QStringLiteral("Liberation Serif"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        return true;
    }();
    Q_UNUSED(installed);
}

QFont ReportFonts::toQFont(const ReportFont &font)
{
    installSubstitutions();
    QFont result(font.family);
    // 10 pt is 10 * 25.4 / 72 = 3.53 mm, which gives 353 pixels. The floor of 1 is there because
    // Qt does not accept a pixel size of zero or less.
    result.setPixelSize(std::max(1, int(std::lround(font.sizePt * 25.4 / 72.0 * kUnitsPerMm))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setHintingPreference(QFont::PreferNoHinting);
    result.setKerning(false); // widths are plain sums of advances
    return result;
}

QPaintDevice *ReportFonts::measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(47244); // 1200 dpi
        image.setDotsPerMeterY(47244);
        return image;
    }();
    return &device;
}

} // namespace korva::report
