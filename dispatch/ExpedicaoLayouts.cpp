/*
 * Builds a plain listing in code: title and column captions in the page header, one 4 mm line per
 * row, and a sub-report of slaughter lots in the summary. Each call of relatorio discards the
 * previous report, wraps the two given queries in cursors, fills a fresh template and creates a
 * report on it. Template, cursors and report are kept together in the private struct, so they live
 * as long as the reference handed out.
 */
#include "dispatch/ExpedicaoLayouts.h"

#include "app/QueryCursor.h"
#include "db/Query.h"
#include "report/Report.h"
#include "report/ReportDBText.h"
#include "report/ReportLabel.h"
#include "report/ReportSubReport.h"
#include "report/ReportTemplate.h"

namespace korva::dispatch {

// A plain listing of the run's rows: title, one line per row with the main
// columns, and the slaughter lots below the last row.
struct ExpedicaoLayouts::Private
{
    // Declared before the report: members are destroyed in reverse order, so the report goes first
    // and the cursors and template it was built from go after it.
    std::unique_ptr<report::ReportTemplate> layout;
    std::unique_ptr<app::QueryCursor> rows;
    std::unique_ptr<app::QueryCursor> lots;
    std::unique_ptr<report::Report> report;
};

namespace {

// One entry yields both a caption in one band and a data text in the other, which keeps the two
// aligned.
struct Column
{
    QString field;
    QString caption;
    double widthMm;
    bool number;
};

// Places the columns from left to right, each starting where the widths before it end: widths of
// 14 and 62 put the third column at 76 mm. Captions go to topMm in their band, data texts to the
// top of theirs.
void addColumns(report::ReportBand &captions, report::ReportBand &detail,
                const QList<Column> &columns, double topMm)
{
    double left = 0;
    report::ReportFont font;
    font.sizePt = 7;
    report::ReportFont bold = font;
    bold.bold = true;
    for (const Column &c : columns) {
        auto *caption = captions.add<report::ReportLabel>();
        caption->setCaption(c.caption);
        caption->setAutoSize(false);
        caption->setFont(bold);
        // One millimetre of each width stays blank as the gap to the next column, so a 14 mm
        // column prints in 13 mm.
        caption->setGeometry(left, topMm, c.widthMm - 1, 4);
        auto *text = detail.add<report::ReportDBText>();
        text->setField(c.field);
        text->setFont(font);
        text->setGeometry(left, 0, c.widthMm - 1, 4);
        if (c.number) {
            text->setAlignment(report::TextAlignment::Right);
            caption->setAlignment(report::TextAlignment::Right);
        }
        left += c.widthMm;
    }
}

} // namespace

ExpedicaoLayouts::ExpedicaoLayouts() : d(std::make_unique<Private>()) {}

// Defined here, where Private is complete, because unique_ptr needs the full type to delete it.
ExpedicaoLayouts::~ExpedicaoLayouts() = default;

report::Report &ExpedicaoLayouts::relatorio(const ExpedicaoFiltros &filtros,
                                            const ExpedicaoLayoutAjustes &ajustes,
                                            db::Query &expedicao, db::Query &resumoAbate)
{
    // The old report has to go first, since the assignments below destroy the cursors and the
    // template it was built on.
    d->report.reset();
    d->rows = std::make_unique<app::QueryCursor>(expedicao);
    d->lots = std::make_unique<app::QueryCursor>(resumoAbate);
    d->layout = std::make_unique<report::ReportTemplate>();
    report::ReportTemplate &layout = *d->layout;
    layout.setName(filtros.synthetic() ? QStringLiteral("ppSintetico")
                                       : QStringLiteral("ppAnalitico"));

    report::ReportBand &header = *layout.pageHeader();
    header.setHeight(16);
    auto *title = header.add<report::ReportLabel>(QStringLiteral("ppLabel1"));
    title->setCaption(filtros.nomeRelatorio);
    report::ReportFont titleFont;
    titleFont.sizePt = 14;
    titleFont.bold = true;
    title->setFont(titleFont);
    title->setGeometry(0, 2, 190, 7);

    report::ReportBand &detail = *layout.detail();
    detail.setHeight(4);
    QList<Column> columns;
    // The synthetic widths add up to 190 mm, the width of the title, and the analytic ones to 180
    // mm. A column added or widened here has to fit that space.
    if (filtros.synthetic())
        columns = {{"COD_PRODUTO", "Produto", 14, true},
                   {"DESC_PRODUTO", "Descrição", 62, false},
                   {ajustes.validadeField, ajustes.validadeCaption, 30, false},
                   {"PESO", "Peso", 20, true},
                   {"PESO_BRUTO", "Peso Bruto", 20, true},
                   {"QTDE_LOTE", "Qtde.", 10, true},
                   {"QUANTIDADE", "Nº Peças", 12, true},
                   {"PRODUCAO", ajustes.producaoCaption, 22, false}};
    else
        columns = {{"NUMERO_PEDIDO", "Pedido", 14, true},
                   {"CAIXA", "Caixa", 34, false},
                   {"COD_PRODUTO", "Produto", 12, true},
                   {"DESC_PRODUTO", "Descrição", 50, false},
                   {ajustes.validadeField, ajustes.validadeCaption, 30, false},
                   {"PESO", "Peso", 18, true},
                   {"PRODUCAO", ajustes.producaoCaption, 22, false}};
    // Captions start at 11 mm, below the title, which ends at 9 mm, and inside the 16 mm header.
    addColumns(header, detail, columns, 11);
    // The prefix matches PESO and PESO_BRUTO alike, so one pass gives the weight columns three
    // decimals and leaves the other texts alone.
    for (const auto &element : detail.elements().elements()) {
        if (auto *text = dynamic_cast<report::ReportDBText *>(element.get());
            text && text->field().startsWith(QLatin1String("PESO")))
            text->setDisplayFormat(QStringLiteral("#,0.000;-#,0.000"));
    }

    report::ReportBand &summary = *layout.summary();
    summary.setHeight(10);
    summary.setDynamic(true);
    auto *lots = summary.add<report::ReportSubReport>(QStringLiteral("ppSubReport1"));
    lots->setGeometry(0, 4, 190, 4);
    // The lots come from a cursor of their own, apart from the rows of the main listing.
    lots->setCursor(d->lots.get());
    report::ReportTemplate &child = *lots->report();
    child.title()->setHeight(5);
    child.detail()->setHeight(4);
    addColumns(*child.title(), *child.detail(),
               {{"DATA_PRODUCAO", "Fecha Prod.", 24, false},
                {"NUMERO_LOTE", "Lote", 12, true},
                {"DATA_ABATE", "Fecha Faena", 24, false},
                {"ORIGEM", "Origem", 70, false}},
               0);

    d->report = std::make_unique<report::Report>(layout, *d->rows);
    return *d->report;
}

} // namespace korva::dispatch
