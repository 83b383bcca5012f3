/*
 * Builds the printed list of inconsistencies by placing named elements in the page header, detail
 * and page footer of a template. No data is read here: the detail elements only name their fields,
 * and build returns the two header labels whose captions are filled in later. Headings and detail
 * elements carry their own left positions, so a column has to be moved in both places to stay
 * lined up.
 */
#include "errors/InconsistencyReport.h"

#include "report/LayoutElements.h"
#include "report/ReportMemo.h"
#include "report/ReportSystemVariable.h"
#include "report/ReportTemplate.h"

namespace korva::errors {

using namespace korva::report;

namespace {

// The rules run over kFullWidth; the title and the page number end at kRightEdge, just inside the
// printable 197.379 mm (210.079 less two margins of 6.35).
constexpr double kFullWidth = 202.142;
constexpr double kRightEdge = 196.85;

} // namespace

QString InconsistencyReport::productCaption()
{
    return QStringLiteral("Korva ERP");
}

// Meant for one call per template, since each call adds its elements under the same names.
InconsistencyReport::Labels InconsistencyReport::build(ReportTemplate &layout)
{
    layout.setName(QStringLiteral("Relatorio"));
    ReportPageSetup &page = layout.pageSetup();
    page.paperSize = PaperSize::Custom;
    page.orientation = PageOrientation::Portrait;
    page.customWidthMm = 210.079;
    page.customHeightMm = 296.863;
    page.marginTopMm = 6.35;
    page.marginLeftMm = 6.35;
    page.marginRightMm = 6.35;
    page.marginBottomMm = 19.05;

    ReportBand *header = layout.pageHeader();
    header->setHeight(38.1);
    auto *title = header->add<ReportLabel>(QStringLiteral("ppLabel1"));
    title->setCaption(QStringLiteral("Relação Inconsistências Contabilização"));
    title->setFont(ReportFont::arial(14, true));
    title->alignRightAt(kRightEdge, 11.377, 120.0, lineHeight(14));
    rule(header, QStringLiteral("ppLine1"), 0, 18.256, kFullWidth);
    const ReportFont info = ReportFont::arial(9, false, true);
    label(header, QStringLiteral("ppLabel2"), QStringLiteral("Empresa:"), 0.794, 20.638, 0, info);
    // Both pointers start as null and are set just below. The labels stay in the template, so they
    // are valid only as long as it lives.
    Labels labels{};
    labels.pplbEmpresa =
        label(header, QStringLiteral("pplbEmpresa"), QString(), 15.61, 20.638, 113.242, info);
    label(header, QStringLiteral("ppLabel3"), QStringLiteral("Período:"), 2.117, 25.4, 0, info);
    labels.pplbPeriodo =
        label(header, QStringLiteral("pplbPeriodo"), QString(), 15.61, 25.4, 67.733, info);
    // The texts arrive later, and these two boxes must keep their widths whatever the length of
    // the text.
    labels.pplbEmpresa->setAutoSize(false);
    labels.pplbPeriodo->setAutoSize(false);
    rule(header, QStringLiteral("ppLine2"), 0, 32.808, kFullWidth);
    rule(header, QStringLiteral("ppLine3"), 0, 37.306, kFullWidth);
    const struct
    {
        const char *caption;
        double left;
    } headings[] = {{"Empresa", 0.794},  {"Data", 13.229},      {"Chave", 40.217},
                    {"Espécie", 49.477}, {"Documento", 86.519}, {"Descrição", 107.95}};
    // Numbering goes on after ppLabel3: the six headings become ppLabel4 to ppLabel9, and the
    // footer continues with ppLabel10.
    int n = 4;
    for (const auto &heading : headings)
        label(header, QStringLiteral("ppLabel%1").arg(n++), QString::fromUtf8(heading.caption),
              heading.left, 33.338, 0, ReportFont::arial(8));

    ReportBand *detail = layout.detail();
    detail->setHeight(3.704);
    detail->setDynamic(true);
    dataText(detail, QStringLiteral("ppDBText1"), QStringLiteral("CODIGO_EMPRESA"), 0.529, 0.265,
             11.113, ReportFont::arial(8), TextAlignment::Right);
    dataText(detail, QStringLiteral("ppDBText2"), QStringLiteral("DATA"), 13.229, 0.265, 16.933,
             ReportFont::arial(8), TextAlignment::Left);
    // Right-aligned, the value ends at 48.419 mm (30.956 + 17.463), short of ESPECIE at 49.213;
    // its heading therefore starts further right, at 40.217.
    dataText(detail, QStringLiteral("ppDBText3"), QStringLiteral("CHAVE"), 30.956, 0.265, 17.463,
             ReportFont::arial(8), TextAlignment::Right);
    dataText(detail, QStringLiteral("ppDBText4"), QStringLiteral("ESPECIE"), 49.213, 0.265, 35.983,
             ReportFont::arial(8), TextAlignment::Left);
    dataText(detail, QStringLiteral("ppDBText5"), QStringLiteral("DOCUMENTO"), 86.519, 0.265,
             20.638, ReportFont::arial(8), TextAlignment::Left);
    // The full error text needs a memo: it wraps within 85.461 mm and stretches downwards, and the
    // dynamic band grows with it.
    auto *errorText = detail->add<ReportMemo>(QStringLiteral("ppDBMemo1"));
    errorText->setField(QStringLiteral("DESCRICAO_ERRO"));
    errorText->setFont(ReportFont::arial(8));
    errorText->setGeometry(107.95, 0.265, 85.461, lineHeight(8));
    errorText->setWordWrap(true);
    errorText->setStretch(true);

    ReportBand *footer = layout.pageFooter();
    footer->setHeight(5.027);
    rule(footer, QStringLiteral("ppLine4"), 0, 0, kFullWidth);
    const ReportFont footerFont = ReportFont::arial(9);
    label(footer, QStringLiteral("ppLabel10"), productCaption(), 0, 0.529, 0, footerFont);
    label(footer, QStringLiteral("ppLabel11"), QStringLiteral("Emissão:"), 138.377, 0.529, 0,
          footerFont);
    auto *issueDate = footer->add<ReportSystemVariable>(QStringLiteral("ppSystemVariable1"));
    issueDate->setVariable(SystemVariableKind::PrintDate);
    issueDate->setFont(footerFont);
    issueDate->setGeometry(153.723, 0.529, 20.0, lineHeight(9));
    label(footer, QStringLiteral("ppLabel12"), QStringLiteral("Pag.:"), 178.859, 0.529, 0,
          footerFont);
    auto *pageNumber = footer->add<ReportSystemVariable>(QStringLiteral("ppSystemVariable2"));
    pageNumber->setVariable(SystemVariableKind::PageNumber);
    pageNumber->setFont(footerFont);
    // Placed by its right edge, so a number with more digits extends to the left.
    pageNumber->alignRightAt(kRightEdge, 0.529, 8.0, lineHeight(9));
    return labels;
}

} // namespace korva::errors
