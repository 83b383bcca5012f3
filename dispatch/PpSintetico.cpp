/*
 * Lays out the synthetic dispatch report in millimetres and adapts it to the run just before
 * printing. The constructor builds the bands, groups and elements from fixed positions without
 * reading the run's state. Two beforePrint callbacks later read that state to set the title, the
 * break captions, the logo and the filter summary. Several elements are found again by name at
 * that point, so the names given while building and the names looked up must agree. One column
 * table drives the captions, the detail values and the totals, which keeps them aligned.
 */
#include "dispatch/PpSintetico.h"

#include "app/DisplayFormats.h"
#include "report/ReportImage.h"
#include "report/ReportMemo.h"
#include "report/ReportRegion.h"
#include "report/ReportSubReport.h"

namespace korva::dispatch {

using namespace layout;
using report::TextAlignment;

namespace {

constexpr TextAlignment L = TextAlignment::Left;
constexpr TextAlignment R = TextAlignment::Right;

// The detail line and the column captions of the break header.
const ColumnSpec kColumns[] = {
    {"", "Produto", "ppDBText21", "COD_PRODUTO", 0.0, 11.4, R, false},
    {"", "Descrição", "ppDBText22", "DESC_PRODUTO", 12.4, 63.0, L, false},
    {"ppLabel96", "Validade", "ppDBText20", "VALIDADE", 75.7, 25.7, L, false},
    {"", "Peso", "ppDBText23", "PESO", 106.6, 19.6, R, true},
    {"", "Peso Bruto", "ppDBText24", "PESO_BRUTO", 127.0, 19.6, R, true},
    {"", "Qtde.", "ppDBText29", "QTDE_LOTE", 147.6, 9.0, R, false},
    {"", "Nº Peças", "ppDBText30", "QUANTIDADE", 157.7, 11.6, R, false},
    {"ppLabel117", "Desossa/Embalagem", "ppDBText39", "PRODUCAO", 170.4, 19.6, L, false},
};

// Points at rows 3 to 6 of kColumns (PESO, PESO_BRUTO, QTDE_LOTE, QUANTIDADE), so a total takes
// its field, position and format from its column. The indices depend on the order of the table: a
// row inserted before them needs these numbers moved too.
const ColumnSpec *const kTotals[] = {&kColumns[3], &kColumns[4], &kColumns[5], &kColumns[6]};

// Captions of the total lines end here.
constexpr double kTotalCaptionEnd = 100.8;

} // namespace

PpSintetico::PpSintetico(const LayoutState &state) : m_state(state)
{
    m_layout.setName(QStringLiteral("ppSintetico"));
    m_layout.setLocale(app::reportLocale());
    buildHeader();

    // The break group is added before the product group, giving products within a break. Both
    // pointers are needed below, as each group supplies the band to fill and the point at which
    // its sums restart.
    report::ReportGroup *breakBy = m_layout.addGroup(QStringLiteral("QUEBRA_REL"));
    breakBy->setName(QStringLiteral("ppGroup4"));
    report::ReportGroup *product = m_layout.addGroup(QStringLiteral("COD_PRODUTO"));
    product->setName(QStringLiteral("ppGroup3"));

    buildBreak(breakBy);
    buildDetail();

    product->footer()->setHeight(6.9);
    buildTotals(product->footer(), product, 1.5, 7, true);

    report::ReportBand *total = breakBy->footer();
    total->setHeight(7.1);
    // The rule starts at 106.6, the left edge of the PESO column, and its width is what remains up
    // to the usable right edge. It replaces the short rules per column, hence the false passed to
    // buildTotals.
    rule(total, QString(), 106.6, 0.8, kUsableWidth - 106.6);
    rightAlignedLabel(total, QStringLiteral("ppLabelTotalLinha"), QStringLiteral("Total da Linha:"),
                      kTotalCaptionEnd, 1.5, arial(8, true));
    buildTotals(total, breakBy, 1.7, 7, false);

    buildSummary();
    // ppSinteticoBeforePrint passes this same ppNomeUsuario1 to prepareFooterAndRegion, so the two
    // names must change together.
    printFooter(m_layout.pageFooter(), QStringLiteral("ppNomeUsuario1"), 3.2, 3.7, 78.1, 156.9,
                185.2);

    // Both callbacks capture this, so they are valid only while the object stays at the address
    // where it was built. They run after construction, when buildHeader has already set the
    // m_image that ppHeaderBand2BeforePrint dereferences.
    m_layout.beforePrint = [this] { ppSinteticoBeforePrint(); };
    m_layout.pageHeader()->beforePrint = [this] { ppHeaderBand2BeforePrint(); };
}

void PpSintetico::buildHeader()
{
    report::ReportBand *band = m_layout.pageHeader();
    band->setHeight(69.3);
    band->setDynamic(true);

    m_image = band->add<report::ReportImage>(QStringLiteral("ppImage2"));
    m_image->setGeometry(0.8, 1.3, 36.5, 13.2);
    m_image->setMode(report::ImageMode::Stretch);

    auto *title = rightAlignedLabel(band, QStringLiteral("ppLabel1"),
                                    QStringLiteral("Conferência de Expedição - Sintético"), 194.4,
                                    8.7, arial(14, true));
    // Widens the box to 150 mm and moves its left edge to 44.4 so that the right edge stays at
    // 194.4. The caption given above may be replaced by the run's own title, which can have
    // another length.
    title->setWidth(150.0);
    title->setLeft(194.4 - 150.0);
    rule(band, QString(), 0.8, 15.1, 196.1);
    label(band, QStringLiteral("ppLabel63"),
          QStringLiteral("*Filtrando permissão do usuário por Região de Venda"), 123.3, 15.6, 74.0,
          arial(8, false, true));

    // Positions and names are collected here and handed over in one call; the values come later,
    // through m_summary.fill in the page header callback. The region caption name ppLabel64 is
    // also used by ppSinteticoBeforePrint.
    SummaryFilters::Placement d;
    d.leftTops = {19.8, 23.3, 26.7, 30.2, 33.6, 37.0, 40.5, 0.0};
    d.rightTops = {19.8, 23.3, 26.7, 30.2, 33.6, 37.0, 40.5};
    d.leftValueX = 17.2;
    d.leftValueWidth = 87.6;
    d.rightValueX = 123.3;
    d.regionCaption = QStringLiteral("ppLabel64");
    d.leftLabels = {"ppLabel65", "ppLabel66", "ppLabel72", "ppLabel73",
                    "ppLabel74", "ppLabel75", "ppLabel76", ""};
    d.productLines = QStringLiteral("ppLabel77");
    d.box = QStringLiteral("ppLabel78");
    d.production = {"ppLabel79", "ppLabel92", "ppLabel89"};
    d.packing = {"ppLabel123", "ppLabel124", "ppLabel125"};
    d.movement = QStringLiteral("ppLabel80");
    d.billing = {"ppLabel81", "ppLabel94", "ppLabel91"};
    d.plantUnit = QStringLiteral("ppLabel82");
    m_summary.build(band, d);

    buildOrderDetails(band);
}

void PpSintetico::buildOrderDetails(report::ReportBand *band)
{
    auto *region = band->add<report::ReportRegion>(QStringLiteral("ppRegion1"));
    region->setGeometry(0.0, 0.0, kUsableWidth, 24.3);
    region->setStretch(true);
    region->setVisible(false); // placed and shown by the run with the order filter

    const report::ReportFont bold = arial(9, true);
    constexpr double captionEnd = 20.0;
    constexpr double value = 20.8;
    // Adds one "caption code - name" row at the given top. With value at 20.8, the right-aligned
    // code fills 20.8 to 35.8, the dash starts at 36.4 and the name at 38.6, so codes of different
    // lengths still end next to the dash.
    const auto codeAndName = [&](const char *caption, const char *code, const char *name,
                                 double top) {
        rightAlignedLabel(region, QString(), QString::fromUtf8(caption), captionEnd, top, bold);
        dataText(region, QString::fromUtf8(code), QString(), value, top, 15.0, bold, R);
        label(region, QString(), QStringLiteral("-"), value + 15.6, top, 2.0, bold);
        dataText(region, QString::fromUtf8(name), QString(), value + 17.8, top, 150.0, bold);
    };
    codeAndName("Cliente:", "ppDBText31", "ppDBText32", 1.6);
    codeAndName("Agente:", "ppDBText34", "ppDBText33", 5.8);
    codeAndName("Motorista:", "ppDBText35", "ppDBText36", 10.1);
    rightAlignedLabel(region, QString(), QStringLiteral("Placa:"), captionEnd, 14.3, bold);
    dataText(region, QStringLiteral("ppDBText37"), QString(), value, 14.3, 25.0, bold);
    rightAlignedLabel(region, QString(), QStringLiteral("Container:"), 70.0, 14.3, bold);
    dataText(region, QStringLiteral("ppDBText38"), QString(), 70.8, 14.3, 40.0, bold);

    rightAlignedLabel(region, QStringLiteral("ppLabel141"), QStringLiteral("Observação:"),
                      captionEnd, 18.5, bold);
    auto *memo = region->add<report::ReportMemo>(QStringLiteral("ppDBMemo2"));
    memo->setField(QStringLiteral("OBSERVACAO"));
    memo->setGeometry(value, 18.5, 171.7, lineHeight(9));
    memo->setFont(arial(9));
}

void PpSintetico::buildBreak(report::ReportGroup *breakBy)
{
    report::ReportBand *band = breakBy->header();
    band->setHeight(12.7);
    band->setDynamic(true);
    rule(band, QString(), 0.0, 0.0, kUsableWidth);
    const report::ReportFont bold = arial(9, true);
    rightAlignedLabel(band, QStringLiteral("lblQuebra0"), QStringLiteral("Linha:"), 19.8, 1.9,
                      arial(9));
    dataText(band, QStringLiteral("ppDBText26"), QStringLiteral("CODIGO_LINHA"), 20.6, 1.9, 12.0,
             bold, R);
    label(band, QStringLiteral("ppLabel35"), QStringLiteral("-"), 33.2, 1.9, 2.0, bold);
    dataText(band, QStringLiteral("ppDBText25"), QStringLiteral("DESCRICAO_LINHA"), 35.4, 1.9,
             120.0, bold);
    // Occupies the same place as ppDBText26, so only one of the two may be visible. The order
    // number starts hidden, matching the "Linha:" caption built above, and ppSinteticoBeforePrint
    // switches between them.
    auto *order = dataText(band, QStringLiteral("txtPedidoQuebra"), QStringLiteral("NUMERO_PEDIDO"),
                           20.6, 1.9, 12.0, bold, R);
    order->setVisible(false);
    rule(band, QString(), 0.0, 7.7, kUsableWidth);
    for (const ColumnSpec &c : kColumns)
        label(band, QString::fromUtf8(c.captionName), QString::fromUtf8(c.caption), c.leftMm, 8.2,
              c.widthMm, arial(8), c.alignment);
    rule(band, QString(), 0.0, 11.9, kUsableWidth);
}

void PpSintetico::buildDetail()
{
    report::ReportBand *band = m_layout.detail();
    band->setHeight(4.0);
    // Walks the same table as the captions in buildBreak, so each value has the left edge, width
    // and alignment of its caption. Only columns flagged as weight get kWeightFormat; the others
    // are given an empty format.
    for (const ColumnSpec &c : kColumns)
        dataText(band, QString::fromUtf8(c.fieldName), QString::fromUtf8(c.field), c.leftMm, 0.4,
                 c.widthMm, arial(7), c.alignment, c.weight ? kWeightFormat : QString());
}

// Adds one sum per entry of kTotals, restarting with the group in reset; the grand total passes
// null because it belongs to no group. With rules set, a line is drawn above each sum.
void PpSintetico::buildTotals(report::ReportBand *band, const report::ReportGroup *reset,
                              double top, double sizePt, bool rules)
{
    for (const ColumnSpec *c : kTotals) {
        // Starting 2 mm inside the column leaves a gap between neighbouring rules: PESO gets 108.6
        // to 126.2 and PESO_BRUTO begins at 129.0.
        if (rules)
            rule(band, QString(), c->leftMm + 2.0, 0.8, c->widthMm - 2.0);
        sum(band, QString::fromUtf8(c->field), reset, c->leftMm, top, c->widthMm,
            arial(sizePt, true), c->weight ? kWeightFormat : QString());
    }
}

void PpSintetico::buildSummary()
{
    report::ReportBand *band = m_layout.summary();
    band->setHeight(26.0);
    band->setDynamic(true);
    rule(band, QString(), 0.0, 1.3, kUsableWidth);
    rightAlignedLabel(band, QStringLiteral("ppLabelTotalGeral"), QStringLiteral("Total Geral:"),
                      kTotalCaptionEnd, 2.1, arial(8, true));
    buildTotals(band, nullptr, 2.1, 8, false);

    auto *region = band->add<report::ReportRegion>(QStringLiteral("ppRegion2"));
    // The height is written as a difference so that the region ends at 22.8, exactly where the
    // subreport begins.
    region->setGeometry(0.0, 13.2, kUsableWidth, 22.8 - 13.2);
    region->setStretch(true);
    region->setVisible(false);
    rightAlignedLabel(region, QStringLiteral("ppLabelObservacaoResumo"),
                      QStringLiteral("Observação:"), 23.2, 2.1, arial(9, true));
    auto *memo = region->add<report::ReportMemo>(QStringLiteral("ppMemoObservacaoResumo"));
    memo->setGeometry(24.0, 2.1, 173.3, lineHeight(9));
    memo->setFont(arial(9));

    m_slaughterSummary = band->add<report::ReportSubReport>(QStringLiteral("ppSubReport2"));
    m_slaughterSummary->setGeometry(0.0, 22.8, kUsableWidth, 3.0);
    // The region can stretch with its memo, so the subreport is positioned relative to it; at a
    // fixed top, a long remark would run into the slaughter summary.
    m_slaughterSummary->setShiftRelativeTo(region);
    // The qualification is required: inside this class the plain name finds the member
    // slaughterSummary(), which hides the layout function that fills the subreport.
    layout::slaughterSummary(*m_slaughterSummary);
}

void PpSintetico::ppSinteticoBeforePrint()
{
    // Comes before the type check, so the footer and region are prepared whatever report type the
    // run has.
    prepareFooterAndRegion(m_state, m_layout, QStringLiteral("ppNomeUsuario1"),
                           QStringLiteral("ppLabel64"));
    // For another type the title and the break elements keep the state they were built with.
    if (m_state.filters.type != DispatchFilters::ReportType::Synthetic)
        return;
    if (auto *title = m_layout.element<report::ReportLabel>(QStringLiteral("ppLabel1")))
        title->setCaption(m_state.filters.title);
    // Any break other than Line is treated as a break by order. Both sets of elements are assigned
    // in either case, so a later print with a different break does not inherit the earlier
    // visibility.
    const bool byLine = m_state.filters.breakBy == DispatchFilters::Break::Line;
    for (const char *name : {"ppLabel35", "ppDBText26", "ppDBText25"}) {
        if (auto *element = m_layout.findElement(QString::fromUtf8(name)))
            element->setVisible(byLine);
    }
    if (auto *caption = m_layout.element<report::ReportLabel>(QStringLiteral("lblQuebra0")))
        caption->setCaption(byLine ? QStringLiteral("Linha:") : QStringLiteral("Pedido:"));
    if (auto *order = m_layout.findElement(QStringLiteral("txtPedidoQuebra")))
        order->setVisible(!byLine);
}

void PpSintetico::ppHeaderBand2BeforePrint()
{
    // The logo and filters are read through the m_state reference at print time, so values the run
    // sets after constructing the layout are still picked up.
    m_logo.load(*m_image, m_state.context.companyLogo);
    m_summary.fill(m_state.filters, m_state.header);
}

} // namespace korva::dispatch
