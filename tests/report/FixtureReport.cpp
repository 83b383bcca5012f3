/*
 * Builds the report template that the tests print and fills it with rows. The constructor lays out
 * the bands once, addBox() and addLot() append rows to the two cursors, and generate() runs a
 * generator over the template and hands out the document. A row has to be added before generate()
 * to appear in its result. The template and the cursors stay in the fixture, so a test can change
 * an element and generate again.
 */
#include "FixtureReport.h"

#include "report/ReportDBText.h"
#include "report/ReportDocument.h"
#include "report/ReportGenerator.h"
#include "report/ReportLabel.h"
#include "report/ReportLine.h"
#include "report/ReportMemo.h"
#include "report/ReportSubReport.h"
#include "report/ReportSum.h"
#include "report/ReportSystemVariable.h"

namespace korva::report::test {

namespace {

// Shared by the PESO field and every weight sum, so that a weight and its totals are written
// alike. The section after the semicolon differs only by its minus sign.
const QString kWeightFormat = QStringLiteral("#,0.000;-#,0.000");

// Sets only the size and the bold flag; the family stays what ReportFont starts with.
ReportFont arial(double size, bool bold = false)
{
    ReportFont font;
    font.sizePt = size;
    font.bold = bold;
    return font;
}

// The height is 3.0 whatever the font size, and the label gets no name.
ReportLabel *label(ReportBand *band, const QString &caption, double x, double y, double w,
                   double size = 7, bool bold = false)
{
    auto *result = band->add<ReportLabel>();
    result->setCaption(caption);
    result->setGeometry(x, y, w, 3.0);
    result->setFont(arial(size, bold));
    return result;
}

// The element is named after its field, PRODUTO becoming fldPRODUTO, and tests look it up by that
// name. Renaming the prefix breaks those lookups.
ReportDBText *field(ReportBand *band, const QString &name, double x, double y, double w)
{
    auto *result = band->add<ReportDBText>(QStringLiteral("fld") + name);
    result->setField(name);
    result->setGeometry(x, y, w, 3.0);
    result->setFont(arial(7));
    return result;
}

// The box runs from 60 to 80 like the PESO field of the detail band, so totals line up under the
// weights. A null resetGroup is what the summary passes for the grand total.
void weightSum(ReportBand *band, const ReportGroup *resetGroup, double y)
{
    auto *sum = band->add<ReportSum>();
    sum->setField(QStringLiteral("PESO"));
    sum->setResetGroup(resetGroup);
    sum->setDisplayFormat(kWeightFormat);
    sum->setGeometry(60.0, y, 20.0, 3.0);
    sum->setAlignment(TextAlignment::Right);
    sum->setFont(arial(7));
}

} // namespace

FixtureReport::FixtureReport()
{
    report.setName(QStringLiteral("fixture"));

    ReportBand *header = report.pageHeader();
    header->setHeight(20.0);
    auto *title = header->add<ReportLabel>(QStringLiteral("title"));
    title->setCaption(QStringLiteral("Relatório de Teste"));
    title->alignRightAt(196.3, 7.9, 120.0, 6.0);
    title->setFont(arial(14, true));
    auto *rule = header->add<ReportLine>();
    // A height of zero makes this a horizontal rule, as wide as the sub-report below.
    rule->setGeometry(0.0, 14.8, 197.3, 0.0);

    ReportBand *footer = report.pageFooter();
    footer->setHeight(9.5);
    label(footer, QStringLiteral("VELTRANO - Software"), 0.0, 5.8, 40.0, 8);
    auto *pageText = footer->add<ReportSystemVariable>(QStringLiteral("pageText"));
    pageText->setVariable(SystemVariableKind::PageDescription);
    pageText->alignRightAt(197.3, 5.8, 30.0, 3.5);
    pageText->setFont(arial(8));

    ReportGroup *order = report.addGroup(QStringLiteral("PEDIDO"));
    order->header()->setHeight(5.0);
    label(order->header(), QStringLiteral("Pedido:"), 0.0, 1.0, 15.0, 9, true);
    field(order->header(), QStringLiteral("PEDIDO"), 16.0, 1.0, 20.0);
    order->footer()->setHeight(5.0);
    label(order->footer(), QStringLiteral("Total do Pedido:"), 20.0, 1.0, 30.0, 7, true);
    // Each footer passes its own group, so the order total runs on across the product lines inside
    // the order.
    weightSum(order->footer(), order, 1.0);

    ReportGroup *line = report.addGroup(QStringLiteral("LINHA"));
    line->header()->setHeight(5.0);
    label(line->header(), QStringLiteral("Linha:"), 0.0, 1.0, 15.0, 9);
    field(line->header(), QStringLiteral("LINHA"), 16.0, 1.0, 40.0);
    line->footer()->setHeight(5.0);
    label(line->footer(), QStringLiteral("Total da Linha:"), 20.0, 1.0, 30.0, 7, true);
    weightSum(line->footer(), line, 1.0);

    ReportBand *detail = report.detail();
    detail->setHeight(3.4);
    detail->setDynamic(true);
    field(detail, QStringLiteral("PRODUTO"), 0.5, 0.0, 50.0);
    ReportDBText *weight = field(detail, QStringLiteral("PESO"), 60.0, 0.0, 20.0);
    weight->setAlignment(TextAlignment::Right);
    weight->setDisplayFormat(kWeightFormat);
    // Kept in a member so that a test can reach the memo directly.
    remark = detail->add<ReportMemo>(QStringLiteral("remark"));
    remark->setField(QStringLiteral("OBS"));
    remark->setGeometry(90.0, 0.0, 60.0, 3.4);
    remark->setFont(arial(7));

    ReportBand *summary = report.summary();
    summary->setHeight(10.0);
    summary->setDynamic(true);
    label(summary, QStringLiteral("Total Geral:"), 20.0, 2.9, 30.0, 7, true);
    weightSum(summary, nullptr, 2.9);
    lotList = summary->add<ReportSubReport>(QStringLiteral("lots"));
    // The box spans 8.7 to 13.7, past the 10.0 set as the height of this dynamic band.
    lotList->setGeometry(0.0, 8.7, 197.3, 5.0);
    // The cursor is passed by address while it is still empty; addLot() fills this same object
    // later.
    lotList->setCursor(&lots);
    ReportTemplate *child = lotList->report();
    child->title()->setHeight(5.0);
    label(child->title(), QStringLiteral("Lote"), 7.1, 0.0, 20.0, 8);
    label(child->title(), QStringLiteral("Origem"), 30.0, 0.0, 20.0, 8);
    child->detail()->setHeight(3.4);
    field(child->detail(), QStringLiteral("NUMERO_LOTE"), 7.1, 0.0, 20.0)
        ->setAlignment(TextAlignment::Right);
    field(child->detail(), QStringLiteral("ORIGEM"), 30.0, 0.0, 60.0);
    child->summary()->setHeight(4.0);
    label(child->summary(), QStringLiteral("Fim dos lotes"), 7.1, 0.5, 40.0, 8);
}

void FixtureReport::addBox(int order, const QString &line, const QString &product, double weight,
                           const QString &boxRemark)
{
    // Values go by position and must follow the field list of boxes: PEDIDO, LINHA, PRODUTO, PESO,
    // OBS. An empty remark is stored as a null value, not as an empty string.
    boxes.addRow({QVariant(qint64(order)), line, product, weight,
                  boxRemark.isEmpty() ? QVariant() : QVariant(boxRemark)});
}

void FixtureReport::addLot(int lot, const QString &origin)
{
    lots.addRow({QVariant(qint64(lot)), origin});
}

std::unique_ptr<ReportDocument> FixtureReport::generate()
{
    // A new generator is made for each call, and the document is released from it before it goes
    // out of scope.
    ReportGenerator generator(report, boxes);
    generator.generateAll();
    return generator.releaseDocument();
}

} // namespace korva::report::test
