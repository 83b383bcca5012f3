/*
 * Turns the filter state of a dispatch run into the texts of a page header's filter summary and
 * puts them into its labels. build() lays out captions and value labels and keeps the value labels
 * in m_values; fill() gets the texts from values() and assigns them by position. Order alone links
 * the two, so a row added, dropped or moved in build() needs the same change in values(). build()
 * has to run before fill(), which otherwise finds no labels to write to.
 */
#include "dispatch/SummaryFilters.h"

#include "report/ReportBand.h"
#include "report/ReportLabel.h"

namespace korva::dispatch::layout {

namespace {

const QString kAll = QStringLiteral("<Todas>");

// Codes and numbers as the numeric edits show them.
QString number(double value)
{
    // The cast drops the fraction and keeps large numbers in plain digits: 1234567.0 gives
    // "1234567", where QString::number on the double itself would give "1.23457e+06".
    return QString::number(qint64(value));
}

QString codeOrAll(double code, const QString &name)
{
    // A code of 0 or less counts as "no filter", whatever name comes with it.
    return code <= 0 ? kAll : name;
}

QString textOrAll(const QString &text)
{
    return text.isEmpty() ? kAll : text;
}

QString dateText(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString dateTimeText(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The three texts of a checked range ("start", "a", "end"); empty when unchecked.
void addRange(QStringList &out, bool checked, const QString &start, const QString &end)
{
    // Adds three texts in either case, because a range owns three labels; fewer would shift the
    // values after it into the wrong labels.
    if (checked)
        out << start << QStringLiteral("a") << end;
    else
        out << QString() << QString() << QString();
}

constexpr double kGap = 0.8;        // between a caption and its value, mm
constexpr double kDateWidth = 13.0; // width of a date of a range, mm

} // namespace

QStringList SummaryFilters::values(const DispatchFilters &f, const DispatchHeader &c,
                                   bool withProductionOrder)
{
    QStringList out;
    out << c.company;
    out << codeOrAll(f.regionCode, c.regionName);
    out << (f.loadListNumber <= 0
                ? kAll
                : number(f.loadListNumber) + QStringLiteral(" - ") + c.loadListName);
    out << codeOrAll(f.orderNumber, c.orderName);
    out << codeOrAll(f.agentCode, c.agentName);
    out << codeOrAll(f.customerCode, c.customerName);
    out << codeOrAll(f.productCode, c.productName);
    // The list has 21 texts with the production order and 20 without it, so the flag has to match
    // the rows that build() created.
    if (withProductionOrder)
        out << codeOrAll(f.productionOrderNumber, c.productionOrderName);
    out << textOrAll(f.lineCodesText);
    out << textOrAll(f.boxNumberText);
    addRange(out, f.production, dateText(f.productionFrom), dateText(f.productionTo));
    addRange(out, f.packing, dateText(f.packingFrom), dateText(f.packingTo));
    // One text for the whole range, since the movement row has a single label, unlike the other
    // ranges.
    out << (f.movement
                ? dateTimeText(f.movementFrom) + QStringLiteral(" a ") + dateTimeText(f.movementTo)
                : QString());
    addRange(out, f.billing, dateText(f.billingFrom), dateText(f.billingTo));
    out << textOrAll(f.plantUnitText);
    return out;
}

void SummaryFilters::build(report::ReportBand *band, const Placement &d)
{
    const report::ReportFont font = arial(7, false, true);
    const double captionLeft = d.leftValueX - kGap;
    const double captionRight = d.rightValueX - kGap;
    // Kept for fill(), so that texts and labels agree on whether the "O.P.:" row exists.
    m_withProductionOrder = !d.leftLabels[7].isEmpty();
    // A second build() must not leave the earlier band's labels at the front of the list, where
    // fill() would write to them first.
    m_values.clear();

    static const char *const leftCaptions[] = {
        "Empresa:", "Região:", "Romaneio:", "Pedido:", "Agente:", "Cliente:", "Produto:", "O.P.:"};
    for (int row = 0; row < (m_withProductionOrder ? 8 : 7); ++row) {
        const double top = d.leftTops[size_t(row)];
        rightAlignedLabel(band, row == 1 ? d.regionCaption : QString(),
                          QString::fromUtf8(leftCaptions[row]), captionLeft, top, font);
        auto *value = label(band, d.leftLabels[size_t(row)], QString(), d.leftValueX, top,
                            d.leftValueWidth, font);
        value->setAutoSize(false); // a long name is cut at the column's edge
        m_values.push_back(value);
    }

    const double rightWidth = kUsableWidth - d.rightValueX;
    const auto single = [&](int row, const char *caption, const QString &name) {
        const double top = d.rightTops[size_t(row)];
        rightAlignedLabel(band, QString(), QString::fromUtf8(caption), captionRight, top, font);
        auto *value = label(band, name, QString(), d.rightValueX, top, rightWidth, font);
        value->setAutoSize(false);
        m_values.push_back(value);
    };
    const auto range = [&](int row, const char *caption, const std::array<QString, 3> &names) {
        const double top = d.rightTops[size_t(row)];
        const double x = d.rightValueX;
        rightAlignedLabel(band, QString(), QString::fromUtf8(caption), captionRight, top, font);
        // With x = 100 the start date covers 100 to 113 mm, the "a" 113.5 to 116 and the end date
        // 116.5 to 129.5.
        m_values.push_back(label(band, names[0], QString(), x, top, kDateWidth, font));
        m_values.push_back(label(band, names[1], QString(), x + kDateWidth + 0.5, top, 2.5, font));
        m_values.push_back(
            label(band, names[2], QString(), x + kDateWidth + 3.5, top, kDateWidth, font));
    };
    single(0, "Linha:", d.productLines);
    single(1, "Nº Caixa:", d.box);
    range(2, "Produção:", d.production);
    range(3, "Data Etiqueta:", d.packing);
    single(4, "Movimento:", d.movement);
    range(5, "Faturamento:", d.billing);
    single(6, "Unid. Fabril:", d.plantUnit);
}

void SummaryFilters::fill(const DispatchFilters &filters, const DispatchHeader &header) const
{
    const QStringList texts = values(filters, header, m_withProductionOrder);
    // Stops at the shorter of the two lists, so nothing is written before build().
    for (size_t i = 0; i < m_values.size() && i < size_t(texts.size()); ++i)
        m_values[i]->setCaption(texts.at(qsizetype(i)));
}

} // namespace korva::dispatch::layout
