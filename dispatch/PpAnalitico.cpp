/*
 * Builds the analytic dispatch layout once, in the constructor, and adapts it to each run through
 * three before-print handlers. Groups for order, product line, product and production date nest
 * inside one another, with totals in the date, line and order footers and a grand total in the
 * summary. One column table drives the captions, the detail texts and the totals, so they stay
 * aligned when a column moves. The handlers take filters and names from the layout state and reach
 * their elements through member pointers or by name.
 */
#include "dispatch/PpAnalitico.h"

#include "app/DisplayFormats.h"
#include "report/DataCursor.h"
#include "report/ReportImage.h"
#include "report/ReportMemo.h"
#include "report/ReportSubReport.h"

namespace korva::dispatch {

using namespace layout;
using report::TextAlignment;

namespace {

constexpr TextAlignment L = TextAlignment::Left;
constexpr TextAlignment R = TextAlignment::Right;

// The detail line and the column captions of the line header.
const ColumnSpec kColumns[] = {
    {"", "Prod.", "ppDBText5", "COD_PRODUTO", 0.5, 8.2, R, false},
    {"", "Descrição", "ppDBText6", "DESC_PRODUTO", 9.5, 25.1, L, false},
    {"ppLabel95", "Validade", "ppDBText19", "VALIDADE", 34.7, 25.7, L, false},
    {"", "Peso", "ppDBText8", "PESO", 60.9, 11.1, R, true},
    {"", "Peso Bruto", "ppDBText9", "PESO_BRUTO", 72.8, 14.0, R, true},
    {"", "Qtde.", "ppDBText10", "QTDE_LOTE", 87.6, 7.1, R, false},
    {"", "Nº Peças", "ppDBText11", "QUANTIDADE", 96.3, 8.7, R, false},
    // Starts 0.6 mm right of 105.3 so that the box number does not run into
    // the pieces printed right-aligned just before it.
    {"", "No. Etiqueta", "ppDBText12", "CAIXA", 105.9, 27.4, L, false},
    {"", "O.P.", "ppDBText13", "ID_TABELA_PCP", 134.1, 14.0, L, false},
    {"ppLabel16", "Desossa/Embalagem", "ppDBText14", "PRODUCAO", 148.4, 13.2, L, false},
    {"", "", "ppDBText15", "HORA_PRODUCAO", 162.5, 10.3, L, false},
    {"", "Data Expedição", "ppDBText16", "MOVIMENTACAO", 173.0, 22.8, L, false},
};

// Columns of the four totals (PESO, PESO_BRUTO, QTDE_LOTE, QUANTIDADE).
const ColumnSpec *const kTotals[] = {&kColumns[3], &kColumns[4], &kColumns[5], &kColumns[6]};

// Order header (9 pt bold): where captions end and values start.
constexpr double kCaptionEnd = 20.0;
// Leaves 0.8 mm after the caption end, the same gap that pair in buildOrder adds.
constexpr double kValueLeft = 20.8;

} // namespace

PpAnalitico::PpAnalitico(const LayoutState &state) : m_state(state)
{
    m_layout.setName(QStringLiteral("ppAnalitico"));
    m_layout.setLocale(app::reportLocale());
    buildHeader();

    // Groups are added from the outermost to the innermost. The rows have to arrive sorted the
    // same way, or an order that comes back later would print a second header and total.
    report::ReportGroup *order = m_layout.addGroup(QStringLiteral("NUMERO_PEDIDO"));
    order->setName(QStringLiteral("ppGroup1"));
    report::ReportGroup *line = m_layout.addGroup(QStringLiteral("DESCRICAO_LINHA"));
    line->setName(QStringLiteral("ppGroup2"));
    // Two products in a row may share a production date. The break of this group then ends the
    // date group between them, so each product gets its own date subtotal.
    report::ReportGroup *product = m_layout.addGroup(QStringLiteral("COD_PRODUTO"));
    product->setName(QStringLiteral("ppGroup7"));
    report::ReportGroup *dateGroup = m_layout.addGroup(QStringLiteral("PRODUCAO"));
    dateGroup->setName(QStringLiteral("ppGroup5"));

    buildOrder(order);
    buildLine(line);
    buildDetail();

    // The product group prints nothing: it only restarts the date subtotal.
    dateGroup->footer()->setHeight(7.1);
    // Passing false asks for plain figures with a short rule above each; the line and order totals
    // pass true for bold figures without rules.
    buildTotals(dateGroup->footer(), dateGroup, QStringLiteral("Total da Data Produção"), 1.6,
                false);

    line->footer()->setHeight(8.2);
    buildTotals(line->footer(), line, QStringLiteral("Total da Linha:"), 1.6, true);
    order->footer()->setHeight(5.8);
    buildTotals(order->footer(), order, QStringLiteral("Total do Pedido:"), 1.2, true);

    buildSummary();
    // The parts keep clear of each other: the user label spans 66.7 to 131.3 mm, the date 154.8 to
    // 180.8, and the page text starts at 183.1.
    printFooter(m_layout.pageFooter(), QStringLiteral("ppNomeUsuario"), 4.8, 5.8, 66.7, 154.8,
                183.1);

    // The handlers capture this, so the object must stay at its address for as long as the layout
    // can print.
    m_layout.beforePrint = [this] { ppAnaliticoBeforePrint(); };
    m_layout.pageHeader()->beforePrint = [this] { ppHeaderBand1BeforePrint(); };
    order->header()->beforePrint = [this] { ppGroupHeaderBand1BeforePrint(); };
}

// Places the logo, the title and the frame of the filter summary. The texts of the filters are not
// known yet and are written before each page header prints.
void PpAnalitico::buildHeader()
{
    report::ReportBand *band = m_layout.pageHeader();
    band->setHeight(46.6);

    m_image = band->add<report::ReportImage>(QStringLiteral("ppImage1"));
    m_image->setGeometry(0.3, 0.8, 36.5, 13.2);
    m_image->setMode(report::ImageMode::Stretch);

    auto *title = rightAlignedLabel(band, QStringLiteral("ppLabel2"),
                                    QStringLiteral("Conferência de Expedição - Analítico"), 196.3,
                                    7.9, arial(14, true));
    // A fixed box of 150 mm ending at 196.3 starts at 46.3, clear of the logo, which ends at 36.8.
    // It leaves room for a run's own title, which may be longer than this default.
    title->setWidth(150.0);
    title->setLeft(196.3 - 150.0);
    rule(band, QString(), 0.0, 14.8, kUsableWidth);
    label(band, QStringLiteral("ppLabel27"),
          QStringLiteral("*Filtrando permissão do usuário por Região de Venda"), 124.1, 15.3, 73.2,
          arial(8, false, true));

    // The eight names in leftLabels go with the eight leftTops, and the seven entries from
    // productLines to plantUnit with the seven rightTops. A filter line added on one side needs
    // its top position too.
    SummaryFilters::Placement d;
    d.leftTops = {16.4, 20.1, 23.8, 27.5, 31.2, 34.9, 38.6, 42.1};
    d.rightTops = {19.8, 23.5, 27.3, 31.0, 34.7, 38.4, 42.1};
    d.leftValueX = 16.9;
    d.leftValueWidth = 88.9;
    d.rightValueX = 124.1;
    // The name is used again in ppAnaliticoBeforePrint, where this caption is switched between
    // region and team.
    d.regionCaption = QStringLiteral("ppLabel26");
    d.leftLabels = {"ppLabel32", "ppLabel33", "ppLabel40", "ppLabel41",
                    "ppLabel42", "ppLabel43", "ppLabel44", "ppLabel128"};
    d.productLines = QStringLiteral("ppLabel45");
    d.box = QStringLiteral("ppLabel46");
    d.production = {"ppLabel47", "ppLabel60", "ppLabel57"};
    d.packing = {"ppLabel119", "ppLabel120", "ppLabel121"};
    d.movement = QStringLiteral("ppLabel48");
    d.billing = {"ppLabel49", "ppLabel62", "ppLabel59"};
    d.plantUnit = QStringLiteral("ppLabel50");
    m_summary.build(band, d);
}

// Lays out the header of an order: one row of number and date pairs, three rows of code and name,
// the vehicle row and the remark at the foot.
void PpAnalitico::buildOrder(report::ReportGroup *order)
{
    report::ReportBand *band = order->header();
    band->setHeight(31.0);
    // The remark memo below wraps and stretches with its text, so the band must be able to grow
    // past 31 mm.
    band->setDynamic(true);
    const report::ReportFont bold = arial(9, true);
    rule(band, QString(), 0.0, 0.0, kUsableWidth);

    const auto pair = [&](const char *caption, double captionEnd, const char *name,
                          const char *field, double top, double width) {
        // The caption ends at captionEnd and the value starts 0.8 mm later: 52.0 for the order
        // number puts its value at 52.8.
        rightAlignedLabel(band, QString(), QString::fromUtf8(caption), captionEnd, top, bold);
        return dataText(band, QString::fromUtf8(name), QString::fromUtf8(field), captionEnd + 0.8,
                        top, width, bold);
    };
    // Code, "-" and name, the code right-aligned against the dash.
    const auto codeAndName = [&](const char *caption, const char *code, const char *name,
                                 double top) {
        // The code is right-aligned in a box from 20.8 to 35.8 mm, the dash stands at 36.4 and the
        // name at 38.6, so codes of different lengths leave dash and name in place.
        rightAlignedLabel(band, QString(), QString::fromUtf8(caption), kCaptionEnd, top, bold);
        dataText(band, QString(), QString::fromUtf8(code), kValueLeft, top, 15.0, bold, R);
        label(band, QString(), QStringLiteral("-"), kValueLeft + 15.6, top, 2.0, bold);
        dataText(band, QString(), QString::fromUtf8(name), kValueLeft + 17.8, top, 150.0, bold);
    };

    pair("Romaneio:", kCaptionEnd, "ppDBText1", "NUMERO_ROMANEIO", 2.9, 18.0);
    pair("Pedido:", 52.0, "ppDBText2", "NUMERO_PEDIDO", 2.9, 20.0);
    pair("Data do Pedido:", 100.0, "ppDBText3", "DATA_PEDIDO", 2.9, 32.0);
    pair("Data Faturamento:", 163.0, "ppDBText4", "DATA_FATURAMENTO", 2.9, 33.5);
    codeAndName("Cliente:", "CODIGO_CLIENTE", "RAZAO_CLIENTE", 7.1);
    // The accents are part of the field name and are decoded by fromUtf8, so this literal has to
    // stay in UTF-8.
    codeAndName("Agente:", "CODIGO_AGENTE", "Descrição_Agente", 11.4);
    codeAndName("Motorista:", "CODIGO_MOTORISTA", "MOTORISTA", 15.6);
    pair("Placa:", kCaptionEnd, "ppDBText27", "PLACA", 19.8, 25.0);
    pair("Container:", 70.0, "ppDBText28", "NUMERO_CONTAINER", 19.8, 40.0);

    // Caption and memo are kept as members because ppGroupHeaderBand1BeforePrint shows or hides
    // them together.
    m_remarksCaption = rightAlignedLabel(band, QStringLiteral("ppLabel24"),
                                         QStringLiteral("Observação:"), kCaptionEnd, 24.1, bold);
    m_remarks = band->add<report::ReportMemo>(QStringLiteral("ppDBMemo1"));
    m_remarks->setField(QStringLiteral("OBSERVACAO"));
    m_remarks->setGeometry(kValueLeft, 24.1, 175.9, lineHeight(9));
    m_remarks->setFont(arial(9));
    m_remarks->setWordWrap(true);
    m_remarks->setStretch(true);
}

// Prints the code and name of the product line and, between two rules, the captions of the detail
// columns, which are thus repeated for each product line.
void PpAnalitico::buildLine(report::ReportGroup *group)
{
    report::ReportBand *band = group->header();
    band->setHeight(13.2);
    rule(band, QString(), 0.0, 0.0, kUsableWidth);
    label(band, QString(), QStringLiteral("Linha:"), 0.5, 2.1, 10.0, arial(9, false, true));
    dataText(band, QStringLiteral("ppDBText17"), QStringLiteral("CODIGO_LINHA"), 10.5, 2.1, 10.0,
             arial(9, true, true), R);
    label(band, QString(), QStringLiteral("-"), 21.1, 2.1, 2.0, arial(9, true, true));
    dataText(band, QStringLiteral("ppDBText18"), QStringLiteral("DESCRICAO_LINHA"), 23.3, 2.1,
             120.0, arial(9, true, true));
    rule(band, QString(), 0.0, 8.5, kUsableWidth);
    for (const ColumnSpec &c : kColumns) {
        // Skips HORA_PRODUCAO, the one entry with an empty caption. The caption to its left starts
        // at 148.4 and is widened to 24.4 mm, so it reaches the end of the time column at 172.8.
        if (*c.caption == '\0')
            continue;
        // The production-date caption covers the date and the time columns.
        const double width = QString::fromUtf8(c.field) == QLatin1String("PRODUCAO")
                                 ? 162.5 + 10.3 - c.leftMm
                                 : c.widthMm;
        // "Qtde." starts at its column's left edge: right-aligned it would touch
        // "Nº Peças", which is wider than its own column.
        const TextAlignment alignment =
            QString::fromUtf8(c.field) == QLatin1String("QTDE_LOTE") ? L : c.alignment;
        // Only ppLabel95 and ppLabel16 carry a name by which other code can find them; the
        // remaining captions are fixed.
        label(band, QString::fromUtf8(c.captionName), QString::fromUtf8(c.caption), c.leftMm, 9.3,
              width, arial(7), alignment);
    }
    rule(band, QString(), 0.0, 12.7, kUsableWidth);
}

// Takes position, width and alignment from the same table as the captions, so a column is moved by
// editing its entry there.
void PpAnalitico::buildDetail()
{
    report::ReportBand *band = m_layout.detail();
    band->setHeight(3.4);
    for (const ColumnSpec &c : kColumns) {
        auto *text =
            dataText(band, QString::fromUtf8(c.fieldName), QString::fromUtf8(c.field), c.leftMm,
                     0.2, c.widthMm, arial(7), c.alignment, c.weight ? kWeightFormat : QString());
        // Replaces the empty format passed above, so that the movement prints its date and its
        // time to the second.
        if (QString::fromUtf8(c.field) == QLatin1String("MOVIMENTACAO"))
            text->setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
}

// Puts one sum under each detail column listed in kTotals, restarted by the given group. The
// caption ends at 56.1 mm, short of the first sum at 60.9. For the date subtotal the rule leaves
// out the first millimetre of the column: over PESO it runs from 61.9 to 72.0.
void PpAnalitico::buildTotals(report::ReportBand *band, const report::ReportGroup *reset,
                              const QString &caption, double top, bool bold)
{
    rightAlignedLabel(band, QString(), caption, 56.1, top, arial(7, true));
    for (const ColumnSpec *c : kTotals) {
        // A short rule over each total of the date subtotal.
        if (!bold)
            rule(band, QString(), c->leftMm + 1.0, 0.8, c->widthMm - 1.0);
        sum(band, QString::fromUtf8(c->field), reset, c->leftMm, top, c->widthMm, arial(7, bold),
            c->weight ? kWeightFormat : QString());
    }
}

// Prints the grand totals and, below a second rule, the slaughter summary.
void PpAnalitico::buildSummary()
{
    report::ReportBand *band = m_layout.summary();
    band->setHeight(12.0);
    // The sub-report starts at 8.7 mm and its title alone takes 6.4, which passes the 12 mm of the
    // band, so the band has to grow.
    band->setDynamic(true);
    rule(band, QString(), 0.0, 1.6, kUsableWidth);
    rightAlignedLabel(band, QString(), QStringLiteral("Total Geral:"), 56.1, 2.9, arial(7, true));
    // A null group leaves these sums running over the whole report.
    for (const ColumnSpec *c : kTotals)
        sum(band, QString::fromUtf8(c->field), nullptr, c->leftMm, 2.9, c->widthMm, arial(7, true),
            c->weight ? kWeightFormat : QString());
    rule(band, QString(), 0.0, 6.6, kUsableWidth);
    m_slaughterSummary = band->add<report::ReportSubReport>(QStringLiteral("ppSubReport1"));
    m_slaughterSummary->setGeometry(0.0, 8.7, kUsableWidth, 3.0);
    layout::slaughterSummary(*m_slaughterSummary);
}

// Applies what stays the same for the whole run: user, region caption, title and logo.
void PpAnalitico::ppAnaliticoBeforePrint()
{
    prepareFooterAndRegion(m_state, m_layout, QStringLiteral("ppNomeUsuario"),
                           QStringLiteral("ppLabel26"));
    // The run's title goes in only when the run is analytic; for another type the caption keeps
    // the text it has.
    if (m_state.filters.type == DispatchFilters::ReportType::Analytic) {
        if (auto *title = m_layout.element<report::ReportLabel>(QStringLiteral("ppLabel2")))
            title->setCaption(m_state.filters.title);
    }
    // Loading waits until the layout prints, and m_logo keeps later prints from asking the source
    // again.
    m_logo.load(*m_image, m_state.context.companyLogo);
}

void PpAnalitico::ppHeaderBand1BeforePrint()
{
    // Fills the elements that buildHeader placed, from the filters and names of the current run.
    m_summary.fill(m_state.filters, m_state.header);
}

// Shows the remark only when the run asks for remarks and the current row, the one the order
// header is printed for, has a text. With the option off or no rows attached, both elements are
// hidden.
void PpAnalitico::ppGroupHeaderBand1BeforePrint()
{
    bool remark = false;
    if (m_state.filters.remarks && m_state.dispatchRows) {
        const report::DataCursor &rows = *m_state.dispatchRows;
        // At the end of the rows nothing is read, and the invalid QVariant then counts as no
        // remark.
        const QVariant value =
            rows.eof() ? QVariant() : rows.value(rows.fieldIndex(QStringLiteral("OBSERVACAO")));
        // The host database stores an empty remark as null.
        remark = value.isValid() && !value.isNull() && !value.toString().isEmpty();
    }
    // Set in both directions each time, because the same two elements serve every order: one
    // without a remark hides them and the next may need them back.
    m_remarksCaption->setVisible(remark);
    m_remarks->setVisible(remark);
}

} // namespace korva::dispatch
