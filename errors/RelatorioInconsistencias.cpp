/*
 * Lays out the inconsistency list on a template: page size and margins first, then page header,
 * detail and page footer. Local helpers create the plain labels, rules and field texts, while
 * monta sets up the title, the memo and the system variables itself. The detail is bound to query
 * fields by name; company and period stay empty labels that monta returns for the caller to fill.
 * The elements belong to the template's bands, so the template has to outlive the returned
 * pointers.
 */
#include "errors/RelatorioInconsistencias.h"

#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportLine.h"
#include "report/ReportMemo.h"
#include "report/ReportSystemVariable.h"
#include "report/ReportTemplate.h"

namespace korva::errors {

using namespace korva::report;

namespace {

constexpr double kFullWidth = 202.142;
// Right end of the title and the page number, just inside the printable width of 197.379 mm
// (210.079 less two margins of 6.35).
constexpr double kRightEdge = 196.85;

// Height in mm of a one-line text of that size.
double lineHeight(double sizePt)
{
    // A point is about 0.3528 mm and a line takes 1.2 times the type size. For 8 pt that is 3.387
    // mm, which with the top offset of 0.265 still fits the detail band of 3.704.
    return sizePt * 0.3528 * 1.2;
}

// A width of 0 or less turns auto-size on, with 20 mm as the starting width; a positive width is
// kept whatever the caption's length. The height follows from the font size.
ReportLabel *label(ReportBand *band, const QString &name, const QString &caption, double left,
                   double top, const ReportFont &font, double width = 0)
{
    auto *element = band->add<ReportLabel>(name);
    element->setCaption(caption);
    element->setFont(font);
    element->setGeometry(left, top, width > 0 ? width : 20.0, lineHeight(font.sizePt));
    element->setAutoSize(width <= 0);
    return element;
}

void rule(ReportBand *band, const QString &name, double top)
{
    auto *line = band->add<ReportLine>(name);
    line->setGeometry(0, top, kFullWidth, 0.5);
    line->setWeightPt(0.75);
}

// The fixed top offset and 8 pt font keep the fields of one row on the same line; only position,
// width and alignment differ.
void field(ReportBand *band, const QString &name, const QString &fieldName, double left,
           double width, TextAlignment alignment)
{
    auto *text = band->add<ReportDBText>(name);
    text->setField(fieldName);
    text->setFont(ReportFont::arial(8));
    text->setGeometry(left, 0.265, width, lineHeight(8));
    text->setAlignment(alignment);
}

} // namespace

QString RelatorioInconsistencias::produto()
{
    return QStringLiteral("Korva ERP");
}

RelatorioInconsistencias::Labels RelatorioInconsistencias::monta(ReportTemplate &relatorio)
{
    relatorio.setName(QStringLiteral("Relatorio"));
    ReportPageSetup &page = relatorio.pageSetup();
    page.paperSize = PaperSize::Custom;
    page.orientation = PageOrientation::Portrait;
    page.customWidthMm = 210.079;
    page.customHeightMm = 296.863;
    page.marginTopMm = 6.35;
    page.marginLeftMm = 6.35;
    page.marginRightMm = 6.35;
    page.marginBottomMm = 19.05;

    ReportBand *header = relatorio.pageHeader();
    header->setHeight(38.1);
    auto *titulo = header->add<ReportLabel>(QStringLiteral("ppLabel1"));
    titulo->setCaption(QStringLiteral("Relação Inconsistências Contabilização"));
    titulo->setFont(ReportFont::arial(14, true));
    titulo->alignRightAt(kRightEdge, 11.377, 120.0, lineHeight(14));
    rule(header, QStringLiteral("ppLine1"), 18.256);
    const ReportFont info = ReportFont::arial(9, false, true);
    label(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0.794, 20.638, info);
    // Starts with null pointers; both are set before the return.
    Labels labels{};
    labels.pplbEmpresa =
        label(header, QStringLiteral("pplbEmpresa"), QString(), 15.61, 20.638, info, 113.242);
    label(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 2.117, 25.4, info);
    labels.pplbPeriodo =
        label(header, QStringLiteral("pplbPeriodo"), QString(), 15.61, 25.4, info, 67.733);
    rule(header, QStringLiteral("ppLine2"), 32.808);
    // The headings start at 33.338 and are 3.387 high, so they end at 36.725, between the rules at
    // 32.808 and 37.306.
    rule(header, QStringLiteral("ppLine3"), 37.306);
    const struct
    {
        // Plain UTF-8 bytes, converted with fromUtf8 below so that the accents in Espécie and
        // Descrição survive.
        const char *caption;
        double left;
    } headings[] = {{"Empresa", 0.794},  {"Data", 13.229},      {"Chave", 40.217},
                    {"Espécie", 49.477}, {"Documento", 86.519}, {"Descrição", 107.95}};
    // ppLabel1 to ppLabel3 are taken, so the six headings get 4 to 9 and the footer labels start
    // at 10.
    int n = 4;
    for (const auto &heading : headings)
        label(header, QStringLiteral("ppLabel%1").arg(n++), QString::fromUtf8(heading.caption),
              heading.left, 33.338, ReportFont::arial(8));

    ReportBand *detail = relatorio.detail();
    detail->setHeight(3.704);
    // Works together with the stretching memo below: 3.704 mm holds one line, and a longer error
    // text needs a taller band.
    detail->setDynamic(true);
    field(detail, QStringLiteral("ppDBText1"), QStringLiteral("CODIGO_EMPRESA"), 0.529, 11.113,
          TextAlignment::Right);
    field(detail, QStringLiteral("ppDBText2"), QStringLiteral("DATA"), 13.229, 16.933,
          TextAlignment::Left);
    field(detail, QStringLiteral("ppDBText3"), QStringLiteral("CHAVE"), 30.956, 17.463,
          TextAlignment::Right);
    field(detail, QStringLiteral("ppDBText4"), QStringLiteral("ESPECIE"), 49.213, 35.983,
          TextAlignment::Left);
    field(detail, QStringLiteral("ppDBText5"), QStringLiteral("DOCUMENTO"), 86.519, 20.638,
          TextAlignment::Left);
    // Takes the last column, from 107.95 to 193.411 mm, and wraps inside it, so a long text grows
    // downwards and not past the right edge.
    auto *erro = detail->add<ReportMemo>(QStringLiteral("ppDBMemo1"));
    erro->setField(QStringLiteral("DESCRICAO_ERRO"));
    erro->setFont(ReportFont::arial(8));
    erro->setGeometry(107.95, 0.265, 85.461, lineHeight(8));
    erro->setWordWrap(true);
    erro->setStretch(true);

    ReportBand *footer = relatorio.pageFooter();
    footer->setHeight(5.027);
    rule(footer, QStringLiteral("ppLine4"), 0);
    const ReportFont rodape = ReportFont::arial(9);
    label(footer, QStringLiteral("ppLabel10"), produto(), 0, 0.529, rodape);
    label(footer, QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"), 138.377, 0.529, rodape);
    auto *emissao = footer->add<ReportSystemVariable>(QStringLiteral("ppSystemVariable1"));
    emissao->setVariable(SystemVariableKind::PrintDate);
    emissao->setFont(rodape);
    emissao->setGeometry(153.723, 0.529, 20.0, lineHeight(9));
    label(footer, QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"), 178.859, 0.529, rodape);
    auto *pagina = footer->add<ReportSystemVariable>(QStringLiteral("ppSystemVariable2"));
    pagina->setVariable(SystemVariableKind::PageNumber);
    pagina->setFont(rodape);
    pagina->alignRightAt(kRightEdge, 0.529, 8.0, lineHeight(9));
    return labels;
}

} // namespace korva::errors
