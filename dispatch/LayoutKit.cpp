/*
 * Supplies the pieces the dispatch layouts share. One group of functions runs while a layout is
 * built and only places elements in bands: the sums, the page footer and the slaughter sub-report.
 * The other, LogoOnce::load and prepareFooterAndRegion, is meant for before-print handlers, when
 * the state of the run is known. The two phases meet through element names, so a name changed
 * while building must change in the handler as well.
 */
#include "dispatch/LayoutKit.h"

#include "report/ReportImage.h"
#include "report/ReportSubReport.h"
#include "report/ReportSystemVariable.h"
#include "report/ReportTemplate.h"

namespace korva::dispatch::layout {

using report::ReportFont;
using report::TextAlignment;

// The height follows from the font size, so the caller gives only position and width. A null
// resetGroup makes a sum that no group restarts, as a grand total needs.
report::ReportSum *sum(report::ReportBand *band, const QString &field,
                       const report::ReportGroup *resetGroup, double leftMm, double topMm,
                       double widthMm, const ReportFont &font, const QString &format)
{
    auto *result = band->add<report::ReportSum>();
    result->setField(field);
    result->setResetGroup(resetGroup);
    result->setDisplayFormat(format);
    result->setGeometry(leftMm, topMm, widthMm, lineHeight(font.sizePt));
    result->setFont(font);
    result->setAlignment(TextAlignment::Right);
    result->setAutoSize(true);
    return result;
}

void LogoOnce::load(report::ReportImage &image, const std::function<QImage()> &source)
{
    // A hidden image does not use up the single attempt, so a later call can still load the logo
    // once the image is visible.
    if (m_tried || !image.isVisible())
        return;
    // The flag goes first: whatever happens below, the logo is not tried again.
    m_tried = true;
    // Without a source the image receives a null QImage, the same result as a source that throws.
    try {
        image.setImage(source ? source() : QImage());
    } catch (...) {
        // A missing or unreadable logo leaves the box empty; the report goes on.
        image.setImage(QImage());
    }
}

void printFooter(report::ReportBand *band, const QString &userName, double ruleTopMm,
                 double textTopMm, double userLeftMm, double dateLeftMm, double pageLeftMm)
{
    const ReportFont font = arial(8);
    band->setHeight(9.5);
    rule(band, QString(), 0.0, ruleTopMm, kUsableWidth);
    label(band, QString(), QStringLiteral("VELTRANO - Software"), 0.0, textTopMm, 40.0, font);
    // The label is left without text because the user is read only before printing;
    // prepareFooterAndRegion finds it again by userName.
    label(band, userName, QString(), userLeftMm, textTopMm, 64.6, font);

    auto *date = band->add<report::ReportSystemVariable>(QStringLiteral("ppSystemVariableData"));
    date->setVariable(report::SystemVariableKind::DateTime);
    // Minutes are written nn in this format, since mm is the month.
    date->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
    date->setGeometry(dateLeftMm, textTopMm, 26.0, lineHeight(8));
    date->setFont(font);

    // The page text ends at the right margin, whatever the number of pages.
    auto *page = band->add<report::ReportSystemVariable>(QStringLiteral("ppSystemVariablePagina"));
    page->setVariable(report::SystemVariableKind::PageDescription);
    page->setCaption(QStringLiteral("Pág. %1/%2"));
    // The width is what remains between pageLeftMm and the margin: 183.1 gives 197.3 - 183.1 =
    // 14.2 mm.
    page->alignRightAt(kUsableWidth, textTopMm, kUsableWidth - pageLeftMm, lineHeight(8));
    page->setFont(font);
}

// Fills the child template with elements only. The rows come from a cursor that is not set here.
void slaughterSummary(report::ReportSubReport &subReport)
{
    report::ReportTemplate *child = subReport.report();
    child->setName(subReport.name());

    const ReportFont caption = arial(8);
    const ReportFont value = arial(7);

    report::ReportBand *title = child->title();
    title->setHeight(6.4);
    label(title, QString(), QStringLiteral("Fecha Prod."), 7.1, 1.6, 20.0, caption);
    label(title, QString(), QStringLiteral("Lote"), 30.4, 1.6, 8.0, caption);
    label(title, QString(), QStringLiteral("Fecha Faena"), 38.4, 1.6, 20.0, caption);
    label(title, QString(), QStringLiteral("Origem"), 60.3, 1.6, 20.0, caption);
    rule(title, QString(), 5.6, 5.5, 126.7);

    report::ReportBand *detail = child->detail();
    detail->setHeight(3.4);
    dataText(detail, QStringLiteral("ppDBTextDataProducao"), QStringLiteral("data_producao"), 7.1,
             0.2, 18.8, value);
    // Right-aligned in a box from 27.3 to 36.8 mm, so the number ends short of the slaughter date
    // at 38.4.
    dataText(detail, QStringLiteral("ppDBTextLote"), QStringLiteral("numero_lote"), 27.3, 0.2, 9.5,
             value, TextAlignment::Right);
    dataText(detail, QStringLiteral("ppDBTextDataAbate"), QStringLiteral("data_abate"), 38.4, 0.2,
             20.4, value);
    dataText(detail, QStringLiteral("ppDBTextOrigem"), QStringLiteral("origem"), 60.3, 0.2, 67.5,
             value);

    report::ReportBand *summary = child->summary();
    summary->setHeight(5.0);
    label(summary, QString(), QStringLiteral("Fecha vencimiento desde:."), 7.1, 1.2, 34.0, caption);
    // Both expiry limits are read as fields and not computed here, so the lots query has to supply
    // these two columns besides those of the detail line.
    dataText(summary, QStringLiteral("ppDBTextMenorValidade"),
             QStringLiteral("menor_data_validade"), 42.1, 1.4, 15.0, value);
    label(summary, QString(), QStringLiteral("hasta:"), 57.7, 1.2, 8.0, caption);
    dataText(summary, QStringLiteral("ppDBTextMaiorValidade"),
             QStringLiteral("maior_data_validade"), 66.4, 1.4, 15.0, value);
}

// Sets the captions that depend on the run. A name the layout does not contain is skipped, so a
// misspelt one shows up only as an unchanged caption.
void prepareFooterAndRegion(const LayoutState &state, report::ReportTemplate &layout,
                            const QString &userName, const QString &regionName)
{
    if (auto *user = layout.element<report::ReportLabel>(userName)) {
        // Without a databaseUser function the name is empty and the label shows its prefix alone.
        const QString name = state.context.databaseUser ? state.context.databaseUser() : QString();
        user->setCaption(QStringLiteral("Usuário: ") + name);
    }
    if (auto *region = layout.element<report::ReportLabel>(regionName))
        region->setCaption(state.filters.regionMode() ? QStringLiteral("Região:")
                                                      : QStringLiteral("Equipe:"));
}

} // namespace korva::dispatch::layout
