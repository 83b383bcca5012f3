/*
 * Builds the two report templates of the trace, forward by client and backward by lot, and fills
 * in the texts that change from run to run. Column tables give captions, detail lines and totals
 * the same positions, so a column is moved in one place. The constructor builds both templates
 * once; prepare then stores the company and a summary of the starts and returns the template for
 * the direction. The stored texts reach the labels only when the template's beforePrint hook runs,
 * so prepare must come before printing or previewing.
 */
#include "recall/RecallLayouts.h"

#include "app/DisplayFormats.h"
#include "dispatch/LayoutKit.h"
#include "report/ReportGroup.h"
#include "report/ReportSubReport.h"
#include "report/ReportTemplate.h"

namespace korva::recall {

using namespace dispatch::layout;
using report::TextAlignment;

namespace {

constexpr TextAlignment L = TextAlignment::Left;
constexpr TextAlignment R = TextAlignment::Right;
// For the report's data texts, which take the month in lower case. The QDate::toString calls
// further down need Qt's upper-case MM, so the two strings cannot be swapped.
const QString kDayFormat = QStringLiteral("dd/mm/yyyy");

// Detail line of the forward trace: one box.
const ColumnSpec kBoxColumns[] = {
    {"", "Prod.", "", "COD_PRODUTO", 0.5, 8.2, R, false},
    {"", "Descrição", "", "DESC_PRODUTO", 9.5, 33.0, L, false},
    {"", "No. Etiqueta", "", "CAIXA", 43.0, 27.4, L, false},
    {"", "Produção", "", "PRODUCAO", 71.0, 15.0, L, false},
    {"", "Validade", "", "VALIDADE", 86.5, 15.0, L, false},
    {"", "Lote", "", "LOTE_ABATE", 102.0, 9.0, R, false},
    {"", "Rastreabilidade", "", "RASTREABILIDADE", 112.5, 34.0, L, false},
    {"", "Qtde.", "", "QTDE_LOTE", 147.0, 8.0, R, false},
    {"", "Peso", "", "PESO", 155.5, 19.0, R, true},
    {"", "Peso Bruto", "", "PESO_BRUTO", 175.0, 21.5, R, true},
};
// Points at QTDE_LOTE, PESO and PESO_BRUTO by position. A column inserted before them in
// kBoxColumns shifts these indexes and still compiles, so the totals would silently sum other
// fields.
const ColumnSpec *const kBoxTotals[] = {&kBoxColumns[7], &kBoxColumns[8], &kBoxColumns[9]};

// Detail line of the backward trace: one lot, production order and code.
const ColumnSpec kLotColumns[] = {
    {"", "Lote", "", "NUMERO_LOTE", 0.5, 12.0, R, false},
    {"", "Data Abate", "", "DATA_ABATE", 15.0, 18.0, L, false},
    {"", "Origem", "", "ORIGEM", 34.0, 48.0, L, false},
    {"", "O.P.", "", "ID_TABELA_PCP", 83.0, 16.0, R, false},
    {"", "Rastreabilidade", "", "RASTREABILIDADE", 101.0, 45.0, L, false},
    {"", "Caixas", "", "CAIXAS", 147.0, 14.0, R, false},
    {"", "Peso", "", "PESO", 162.0, 34.5, R, true},
};

// The carcasses sub-report's line.
const ColumnSpec kCarcassColumns[] = {
    {"", "Lote", "", "NUMERO_LOTE", 0.5, 12.0, R, false},
    {"", "Data Abate", "", "DATA_ABATE", 15.0, 18.0, L, false},
    {"", "Carcaça", "", "CARCACA", 34.0, 18.0, R, false},
    {"", "Sequência", "", "SEQUENCIA", 54.0, 16.0, R, false},
    {"", "Origem", "", "ORIGEM", 72.0, 60.0, L, false},
    {"", "Caixas", "", "CAIXAS", 147.0, 14.0, R, false},
};

// The weight flag is tested first, then the field name: PESO gets the weight format, DATA_ABATE
// the day format and CAIXAS an empty one. The test is on the prefix alone, so PRODUCAO and
// VALIDADE also get the empty format.
QString formatOf(const ColumnSpec &c)
{
    if (c.weight)
        return kWeightFormat;
    return QString::fromUtf8(c.field).startsWith(QLatin1String("DATA_")) ? kDayFormat : QString();
}

template <std::size_t N>
void captions(report::ReportBand *band, const ColumnSpec (&columns)[N], double topMm)
{
    for (const ColumnSpec &c : columns)
        label(band, QString(), QString::fromUtf8(c.caption), c.leftMm, topMm, c.widthMm,
              arial(7, true), c.alignment);
}

// Lays the fields at the same left and width as their captions. It also sets the band's height, so
// the caller need not.
template <std::size_t N> void detailLine(report::ReportBand *band, const ColumnSpec (&columns)[N])
{
    band->setHeight(3.4);
    for (const ColumnSpec &c : columns)
        dataText(band, QString(), QString::fromUtf8(c.field), c.leftMm, 0.2, c.widthMm, arial(7),
                 c.alignment, formatOf(c));
}

// One total line for the forward trace. The client footer passes its own group as reset, and the
// summary passes null for the grand total. The caption is placed at 140.0, clear of the first
// summed column at 147.0, and each sum stands under its detail column with the same format.
void totals(report::ReportBand *band, const report::ReportGroup *reset, const QString &caption)
{
    band->setHeight(6.0);
    rule(band, QString(), 0.0, 0.8, kUsableWidth);
    rightAlignedLabel(band, QString(), caption, 140.0, 1.6, arial(7, true));
    for (const ColumnSpec *c : kBoxTotals)
        sum(band, QString::fromUtf8(c->field), reset, c->leftMm, 1.6, c->widthMm, arial(7, true),
            formatOf(*c));
}

// The caption must contain both %1 and %2. The two-argument arg() replaces them in one pass, so
// "Produto 120 produzido de %1 a %2" gets its first and last day without the inserted text being
// scanned again.
void addDayPart(QStringList &parts, const QString &caption, const QDate &from, const QDate &to)
{
    parts << caption.arg(from.toString(QStringLiteral("dd/MM/yyyy")),
                         to.toString(QStringLiteral("dd/MM/yyyy")));
}

// Goes through an integer because QString::number on a double keeps six significant digits by
// default: 1234567 would print as 1.23457e+06. A fraction is cut off, so 12.9 gives 12.
QString code(double value)
{
    return QString::number(qlonglong(value));
}

} // namespace

// The templates are created in the initializer list because both build methods write into them at
// once. The hooks set there capture this, so the object has to stay at its address for as long as
// the templates are used.
RecallLayouts::RecallLayouts(dispatch::DispatchLayoutContext context)
    : m_context(std::move(context)), m_forward(std::make_unique<report::ReportTemplate>()),
      m_backward(std::make_unique<report::ReportTemplate>())
{
    buildForward();
    buildBackward();
}

RecallLayouts::~RecallLayouts() = default;

// Gives the template without preparing it; its company and start lines print whatever the last
// prepare stored.
report::ReportTemplate &RecallLayouts::forward()
{
    return *m_forward;
}

report::ReportTemplate &RecallLayouts::backward()
{
    return *m_backward;
}

// Lays out what both directions share: title, company, start line and footer. The labels
// ppEmpresa, ppPartida and ppNomeUsuario are found again by name in beforePrint, so a name changed
// here must be changed there. The last rule is at 18.0, which leaves room for the caller's column
// captions at 20.5 within the height of 26.0.
void RecallLayouts::buildHeader(report::ReportTemplate &layout, const QString &title)
{
    layout.setLocale(app::reportLocale());
    report::ReportBand *band = layout.pageHeader();
    band->setHeight(26.0);
    auto *titleLabel = rightAlignedLabel(band, QStringLiteral("ppTitulo"), title, kUsableWidth, 1.0,
                                         arial(14, true));
    // The width is fixed first and the left edge is then computed from it, so the title ends
    // exactly at the usable width.
    titleLabel->setWidth(150.0);
    titleLabel->setLeft(kUsableWidth - 150.0);
    rule(band, QString(), 0.0, 8.5, kUsableWidth);
    label(band, QString(), QStringLiteral("Empresa:"), 0.0, 9.5, 16.0, arial(8, true));
    label(band, QStringLiteral("ppEmpresa"), QString(), 17.0, 9.5, 150.0, arial(8));
    label(band, QString(), QStringLiteral("Origem:"), 0.0, 13.5, 16.0, arial(8, true));
    label(band, QStringLiteral("ppPartida"), QString(), 17.0, 13.5, 180.0, arial(8));
    rule(band, QString(), 0.0, 18.0, kUsableWidth);
    printFooter(layout.pageFooter(), QStringLiteral("ppNomeUsuario"), 1.0, 2.0, 66.7, 154.8, 183.1);
    // The template is captured by reference; it is one of the two this object owns, so the
    // reference holds while the hook can run.
    layout.beforePrint = [this, &layout] { beforePrint(layout); };
}

// Groups the dispatched boxes by client and, inside a client, by order. The client group is added
// first because it is the outer level. Only the client footer and the summary carry totals; an
// order prints a header line alone.
void RecallLayouts::buildForward()
{
    report::ReportTemplate &layout = *m_forward;
    layout.setName(QStringLiteral("ppRastreioClientes"));
    buildHeader(layout, QStringLiteral("Rastreio - Clientes que Receberam"));
    captions(layout.pageHeader(), kBoxColumns, 20.5);

    report::ReportGroup *client = layout.addGroup(QStringLiteral("CODIGO_CLIENTE"));
    client->setName(QStringLiteral("ppGrupoCliente"));
    report::ReportBand *clientHeader = client->header();
    clientHeader->setHeight(5.5);
    label(clientHeader, QString(), QStringLiteral("Cliente:"), 0.0, 1.2, 14.0, arial(9, true));
    dataText(clientHeader, QString(), QStringLiteral("CODIGO_CLIENTE"), 14.5, 1.2, 14.0,
             arial(9, true), R);
    dataText(clientHeader, QString(), QStringLiteral("RAZAO_CLIENTE"), 30.0, 1.2, 100.0,
             arial(9, true));
    dataText(clientHeader, QString(), QStringLiteral("ENDERECO_CLIENTE"), 131.0, 1.2, 65.0,
             arial(8));

    // Invoice, load list, plate, seal and container stand in this header, so they are printed once
    // for the group instead of on each box line.
    report::ReportGroup *order = layout.addGroup(QStringLiteral("NUMERO_PEDIDO"));
    order->setName(QStringLiteral("ppGrupoPedido"));
    report::ReportBand *orderHeader = order->header();
    orderHeader->setHeight(4.2);
    const report::ReportFont caption = arial(7, true);
    const report::ReportFont value = arial(7);
    label(orderHeader, QString(), QStringLiteral("Pedido:"), 2.0, 0.4, 10.0, caption);
    dataText(orderHeader, QString(), QStringLiteral("NUMERO_PEDIDO"), 12.0, 0.4, 14.0, value);
    label(orderHeader, QString(), QStringLiteral("NF:"), 27.0, 0.4, 5.0, caption);
    dataText(orderHeader, QString(), QStringLiteral("NUMERO_NOTA"), 32.0, 0.4, 14.0, value);
    dataText(orderHeader, QString(), QStringLiteral("SERIE_NOTA"), 46.5, 0.4, 6.0, value);
    label(orderHeader, QString(), QStringLiteral("Romaneio:"), 53.0, 0.4, 13.0, caption);
    dataText(orderHeader, QString(), QStringLiteral("NUMERO_ROMANEIO"), 66.5, 0.4, 14.0, value);
    dataText(orderHeader, QString(), QStringLiteral("DATA_ROMANEIO"), 81.0, 0.4, 15.0, value, L,
             kDayFormat);
    label(orderHeader, QString(), QStringLiteral("Placa:"), 97.0, 0.4, 9.0, caption);
    dataText(orderHeader, QString(), QStringLiteral("PLACA"), 106.0, 0.4, 14.0, value);
    label(orderHeader, QString(), QStringLiteral("Lacre:"), 121.0, 0.4, 9.0, caption);
    dataText(orderHeader, QString(), QStringLiteral("LACRE"), 130.0, 0.4, 18.0, value);
    label(orderHeader, QString(), QStringLiteral("Container:"), 149.0, 0.4, 14.0, caption);
    // Ends at 163.5 + 33.0 = 196.5, the same right edge as the gross weight column (175.0 + 21.5),
    // which keeps the header and the detail lines flush.
    dataText(orderHeader, QString(), QStringLiteral("NUMERO_CONTAINER"), 163.5, 0.4, 33.0, value);

    detailLine(layout.detail(), kBoxColumns);
    totals(client->footer(), client, QStringLiteral("Total do Cliente:"));
    report::ReportBand *summary = layout.summary();
    totals(summary, nullptr, QStringLiteral("Total Geral:"));
}

// One line per lot, production order and code, without groups or totals. The carcasses follow in a
// sub-report within the summary band, after the last lot line.
void RecallLayouts::buildBackward()
{
    report::ReportTemplate &layout = *m_backward;
    layout.setName(QStringLiteral("ppRastreioLotes"));
    buildHeader(layout, QStringLiteral("Rastreio - Lotes de Origem"));
    captions(layout.pageHeader(), kLotColumns, 20.5);
    detailLine(layout.detail(), kLotColumns);

    report::ReportBand *summary = layout.summary();
    summary->setHeight(6.0);
    // The 6.0 set above holds only the rule and the empty sub-report, which ends at 2.0 + 3.0 =
    // 5.0. The band has to grow with the number of carcass lines.
    summary->setDynamic(true);
    rule(summary, QString(), 0.0, 0.8, kUsableWidth);
    m_carcasses = summary->add<report::ReportSubReport>(QStringLiteral("ppSubCarcacas"));
    m_carcasses->setGeometry(0.0, 2.0, kUsableWidth, 3.0);
    // The child is a template with bands of its own. It reads the cursor given in prepare, not the
    // rows of the lots, and its captions stand in its title band because the page header already
    // shows the lot captions.
    report::ReportTemplate *child = m_carcasses->report();
    child->setName(QStringLiteral("ppSubCarcacas"));
    report::ReportBand *title = child->title();
    title->setHeight(9.0);
    label(title, QString(), QStringLiteral("Carcaças de origem"), 0.0, 0.5, 60.0, arial(9, true));
    captions(title, kCarcassColumns, 5.0);
    detailLine(child->detail(), kCarcassColumns);
}

// Runs at print time, so the user name is asked for then and not when the layout is built. Without
// a databaseUser callback the line reads just "Usuário: ". A label that is not found is skipped.
void RecallLayouts::beforePrint(report::ReportTemplate &layout)
{
    if (auto *user = layout.element<report::ReportLabel>(QStringLiteral("ppNomeUsuario")))
        user->setCaption(QStringLiteral("Usuário: ") +
                         (m_context.databaseUser ? m_context.databaseUser() : QString()));
    if (auto *company = layout.element<report::ReportLabel>(QStringLiteral("ppEmpresa")))
        company->setCaption(m_company);
    if (auto *start = layout.element<report::ReportLabel>(QStringLiteral("ppPartida")))
        start->setCaption(m_start);
}

// Both templates share the stored texts, so a second call also changes what an earlier returned
// template will print. The template stays owned by this object. Going forward, the carcasses
// argument is ignored.
report::ReportTemplate &RecallLayouts::prepare(const RecallFilters &filters, const QString &company,
                                               report::DataCursor *carcasses)
{
    m_company = company;
    m_start = startSummary(filters);
    if (filters.forward())
        return *m_forward;
    // Set on each backward call, also to null, so no cursor from an earlier run stays attached;
    // with null the sub-report is hidden as well.
    m_carcasses->setCursor(carcasses);
    m_carcasses->setVisible(carcasses != nullptr);
    return *m_backward;
}

// Describes the checked starts for the header's "Origem:" line. The direction is tested first
// because a start checked in the other direction is still set in the filters but takes no part in
// the trace. With nothing checked the result is empty.
QString RecallLayouts::startSummary(const RecallFilters &f)
{
    QStringList parts;
    if (f.forward()) {
        if (f.slaughterLot)
            parts << QStringLiteral("Lote de abate %1 de %2")
                         .arg(code(f.slaughterLotNumber),
                              f.slaughterDate.toString(QStringLiteral("dd/MM/yyyy")));
        if (f.carcass)
            parts << QStringLiteral("Carcaça %1").arg(code(f.carcassId));
        if (f.productionOrder)
            parts << QStringLiteral("Ordem de produção %1").arg(code(f.productionOrderNumber));
        if (f.traceabilityCode)
            parts << QStringLiteral("Rastreabilidade %1").arg(f.traceabilityText);
        if (f.product)
            addDayPart(parts,
                       QStringLiteral("Produto ") + code(f.productCode) +
                           QStringLiteral(" produzido de %1 a %2"),
                       f.productionFrom, f.productionTo);
    } else {
        if (f.client)
            addDayPart(parts,
                       QStringLiteral("Cliente ") + code(f.clientCode) +
                           QStringLiteral(" expedido de %1 a %2"),
                       f.dispatchFrom, f.dispatchTo);
        // The series is appended within the same part, as + binds tighter than <<: invoice 4512
        // with series 1 gives "Nota fiscal 4512-1", and without a series "Nota fiscal 4512".
        if (f.invoice)
            parts << QStringLiteral("Nota fiscal %1").arg(code(f.invoiceNumber)) +
                         (f.invoiceSeries.isEmpty() ? QString()
                                                    : QStringLiteral("-") + f.invoiceSeries);
        if (f.loadList)
            parts << QStringLiteral("Romaneio %1").arg(code(f.loadListNumber));
    }
    // Outside the branches because a box can start a trace in either direction. It comes last, as
    // in "Romaneio 88; Caixa 501".
    if (f.box)
        parts << QStringLiteral("Caixa %1").arg(f.boxNumber);
    return parts.join(QStringLiteral("; "));
}

} // namespace korva::recall
