#include "dispatch/SummaryFilters.h"

#include "report/ReportBand.h"
#include "report/ReportLabel.h"

namespace korva::dispatch::layout {

namespace {

const QString kTodas = QStringLiteral("<Todas>");

// Codes and numbers as the numeric edits show them.
QString numero(double value)
{
    return QString::number(qint64(value));
}

QString codigoOuTodas(double code, const QString &name)
{
    return code <= 0 ? kTodas : name;
}

QString textoOuTodas(const QString &text)
{
    return text.isEmpty() ? kTodas : text;
}

QString data(const QDate &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString dataHora(const QDateTime &dateTime)
{
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

// The three texts of a checked range ("start", "a", "end"); empty when unchecked.
void intervalo(QStringList &out, bool checked, const QString &start, const QString &end)
{
    if (checked)
        out << start << QStringLiteral("a") << end;
    else
        out << QString() << QString() << QString();
}

constexpr double kGap = 0.8;   // between a caption and its value, mm
constexpr double kData = 13.0; // width of a date of a range, mm

} // namespace

QStringList SummaryFilters::valores(const DispatchFilters &f, const DispatchHeader &c, bool comOp)
{
    QStringList out;
    out << c.company;
    out << codigoOuTodas(f.regionCode, c.regionName);
    out << (f.loadListNumber <= 0
                ? kTodas
                : numero(f.loadListNumber) + QStringLiteral(" - ") + c.loadListName);
    out << codigoOuTodas(f.orderNumber, c.orderName);
    out << codigoOuTodas(f.agentCode, c.agentName);
    out << codigoOuTodas(f.customerCode, c.customerName);
    out << codigoOuTodas(f.productCode, c.productName);
    if (comOp)
        out << codigoOuTodas(f.productionOrderNumber, c.productionOrderName);
    out << textoOuTodas(f.lineCodesText);
    out << textoOuTodas(f.boxNumberText);
    intervalo(out, f.production, data(f.productionFrom), data(f.productionTo));
    intervalo(out, f.packing, data(f.packingFrom), data(f.packingTo));
    out << (f.movement ? dataHora(f.movementFrom) + QStringLiteral(" a ") + dataHora(f.movementTo)
                       : QString());
    intervalo(out, f.billing, data(f.billingFrom), data(f.billingTo));
    out << textoOuTodas(f.plantUnitText);
    return out;
}

void SummaryFilters::monta(report::ReportBand *band, const Desenho &d)
{
    const report::ReportFont font = arial(7, false, true);
    const double captionLeft = d.valorEsquerdaX - kGap;
    const double captionRight = d.valorDireitaX - kGap;
    m_comOp = !d.esquerda[7].isEmpty();
    m_valores.clear();

    static const char *const leftCaptions[] = {
        "Empresa:", "Região:", "Romaneio:", "Pedido:", "Agente:", "Cliente:", "Produto:", "O.P.:"};
    for (int row = 0; row < (m_comOp ? 8 : 7); ++row) {
        const double top = d.topoEsquerda[size_t(row)];
        rightAlignedLabel(band, row == 1 ? d.regiaoLegenda : QString(),
                          QString::fromUtf8(leftCaptions[row]), captionLeft, top, font);
        auto *value = label(band, d.esquerda[size_t(row)], QString(), d.valorEsquerdaX, top,
                            d.valorEsquerdaLargura, font);
        value->setAutoSize(false); // a long name is cut at the column's edge
        m_valores.push_back(value);
    }

    const double rightWidth = kLarguraUtil - d.valorDireitaX;
    const auto single = [&](int row, const char *caption, const QString &name) {
        const double top = d.topoDireita[size_t(row)];
        rightAlignedLabel(band, QString(), QString::fromUtf8(caption), captionRight, top, font);
        auto *value = label(band, name, QString(), d.valorDireitaX, top, rightWidth, font);
        value->setAutoSize(false);
        m_valores.push_back(value);
    };
    const auto range = [&](int row, const char *caption, const std::array<QString, 3> &names) {
        const double top = d.topoDireita[size_t(row)];
        const double x = d.valorDireitaX;
        rightAlignedLabel(band, QString(), QString::fromUtf8(caption), captionRight, top, font);
        m_valores.push_back(label(band, names[0], QString(), x, top, kData, font));
        m_valores.push_back(label(band, names[1], QString(), x + kData + 0.5, top, 2.5, font));
        m_valores.push_back(label(band, names[2], QString(), x + kData + 3.5, top, kData, font));
    };
    single(0, "Linha:", d.productLines);
    single(1, "Nº Caixa:", d.box);
    range(2, "Produção:", d.production);
    range(3, "Data Etiqueta:", d.packing);
    single(4, "Movimento:", d.movement);
    range(5, "Faturamento:", d.billing);
    single(6, "Unid. Fabril:", d.plantUnit);
}

void SummaryFilters::preenche(const DispatchFilters &filtros, const DispatchHeader &cabecalho) const
{
    const QStringList texts = valores(filtros, cabecalho, m_comOp);
    for (size_t i = 0; i < m_valores.size() && i < size_t(texts.size()); ++i)
        m_valores[i]->setCaption(texts.at(qsizetype(i)));
}

} // namespace korva::dispatch::layout
