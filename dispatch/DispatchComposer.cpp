/*
 * Builds the dispatch report's SQL, parameter values and layout changes from the filter state, and
 * loads the result into a query. compose() first normalizes the filters, then joins base text,
 * filter lines and closing text in that order, collecting the binds along the way, and finally
 * derives the layout from the same state. filterLines() can also serve the slaughter summary,
 * since each filter exists in two forms. Values travel as QVariant, and their type decides in
 * apply() which parameter setter is used.
 */
#include "dispatch/DispatchComposer.h"

#include "app/TextHelpers.h"
#include "db/Query.h"
#include "dispatch/DispatchClosing.h"

namespace korva::dispatch {

namespace {

// A filter line in its two forms: over the report's own sources, and over
// the slaughter summary's view V.
struct Fragment
{
    // Where a filter has parameters, both forms use the same names, so filterLines() can bind
    // values without looking at the target.
    const char *dispatchSql;
    const char *summarySql;
};

const Fragment kRegion = {"  AND PED.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
                          "  AND V.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"};
const Fragment kTeam = {"  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA",
                        "  AND V.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"};
const Fragment kLoadList = {"  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM",
                            "  AND V.SEQUENCIAL_ROMANEIO = :SEQ_ROM"};
const Fragment kOrder = {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED",
                         "  AND V.SEQUENCIAL_PEDIDO = :SEQ_PED"};
const Fragment kAgent = {"  AND rep.codigo_representante = :cod_rep",
                         "  AND V.codigo_representante = :cod_rep"};
const Fragment kCustomer = {"  AND CLI.CODIGO_CLIENTE = :COD_CLI",
                            "  AND V.CODIGO_CLIENTE = :COD_CLI"};
const Fragment kProduct = {"  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
                           "PRD_PED.CODIGO_PRODUTO) = :COD_PROD",
                           "  AND V.CODIGO_PRODUTO = :COD_PROD"};
// Left open on purpose: filterLines() adds the codes and the closing parenthesis.
const Fragment kLines = {"  AND LIN.CODIGO_LINHA IN (", "  AND V.CODIGO_LINHA IN ("};
const Fragment kBox = {"  AND IPL.NUMERO_CAIXA = :CAIXA", "  AND V.NUMERO_CAIXA = :CAIXA"};
const Fragment kProduction = {"  AND LE.DATA_IMPRESSA between TO_DATE(",
                              "  AND V.DATA_IMPRESSA between TO_DATE("};
// Adding 0.99999 of a day to a midnight date reaches 23:59:59, so labels from any time on the last
// day are included.
const Fragment kPacking = {"  AND LE.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999",
                           "  AND V.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999"};
const Fragment kMovement = {"  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM",
                            "  AND V.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"};
const Fragment kBilling = {"  AND PED.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM",
                           "  AND V.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM"};
// Compares the last three characters of the box number: for "AB123456" the length is 8, the start
// is 8 - 2 = 6 and the result is "456".
const Fragment kPlantUnit = {
    "  AND SUBSTR(IPL.NUMERO_CAIXA,(LENGTH(IPL.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL",
    "  AND SUBSTR(V.NUMERO_CAIXA,(LENGTH(V.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL"};
// With 0 the DECODE compares the column with itself, which holds for every row where it is not
// null. filterLines() adds this line only for numbers above 0.
const Fragment kProductionOrder = {
    "  AND ITPCP.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, ITPCP.ID_TABELA_PCP,:ID_TABELA_PCP)",
    "  AND V.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, V.ID_TABELA_PCP,:ID_TABELA_PCP)"};

QString textOf(const Fragment &fragment, DispatchComposer::Target target)
{
    return QString::fromUtf8(target == DispatchComposer::Target::Expedicao ? fragment.dispatchSql
                                                                           : fragment.summarySql);
}

// Order-details region of the synthetic header, in mm.
constexpr double kOrderDetailsTopMm = 42.60;
// The details region makes the header 20.63 mm taller (63.76 - 43.13).
constexpr double kHeaderWithDetailsMm = 63.76;
constexpr double kHeaderWithoutDetailsMm = 43.13;

// Expects the effective state. Whatever is not set here keeps the default from
// DispatchLayoutAdjustments.
DispatchLayoutAdjustments layoutOf(const DispatchFilters &f)
{
    DispatchLayoutAdjustments layout;
    if (f.traceability) {
        layout.expiryCaption = QStringLiteral("Rastreabilidade - Abate");
        layout.expiryField = QStringLiteral("RASTREABILIDADE");
    }
    layout.productionDateCaption = f.dateCaption == DispatchFilters::DateCaption::BoningPacking
                                       ? QStringLiteral("Desossa/Embalagem")
                                       : QStringLiteral("Data Produção");
    // The region's eight fields name columns the result only has with the
    // order filter; without it they are emptied.
    layout.orderDetailsFields = QStringList(8, QString());
    // The rest concerns the synthetic header only, so an analytic run leaves with the region
    // hidden and its fields empty.
    if (!f.synthetic())
        return layout;
    if (f.order) {
        layout.orderDetailsVisible = true;
        layout.orderDetailsTopMm = kOrderDetailsTopMm;
        layout.headerHeightMm = kHeaderWithDetailsMm;
        layout.orderDetailsFields = {
            QStringLiteral("CODIGO_CLIENTE"),
            QStringLiteral("RAZAO_CLIENTE"),
            QStringLiteral("CODIGO_AGENTE"),
            QStringLiteral("DESCRIÇÃO_AGENTE"),
            QStringLiteral("CODIGO_MOTORISTA"),
            QStringLiteral("MOTORISTA"),
            QStringLiteral("PLACA"),
            QStringLiteral("NUMERO_CONTAINER"),
        };
        // The order filter takes precedence: with both filters on, remarks appear inside the order
        // region and the load-list remarks stay hidden.
        layout.orderRemarkVisible = f.remarks;
    } else {
        layout.headerHeightMm = kHeaderWithoutDetailsMm;
        if (f.loadList)
            layout.loadListRemarksVisible = f.remarks;
    }
    // Only the number is set; the remark text itself is filled in later by the run.
    if (layout.loadListRemarksVisible)
        layout.remarksLoadList = f.loadListNumber;
    return layout;
}

} // namespace

// what() carries the message as UTF-8, while message() returns the original QString.
InvalidDispatchFilter::InvalidDispatchFilter(const QString &message, const QString &control)
    : std::runtime_error(message.toStdString()), m_message(message), m_control(control)
{}

// Applying this twice gives the same state as once, so compose() and filterLines() can both call
// it.
DispatchFilters DispatchComposer::effective(const DispatchFilters &filters)
{
    DispatchFilters f = filters;
    if (f.synthetic()) {
        f.box = false;
        f.boxNumberText.clear();
    }
    return f;
}

QList<qint64> DispatchComposer::lineCodes(const QString &text)
{
    QList<qint64> codes;
    // split() keeps empty parts, so "3,,12", a trailing comma and an empty text all end in the
    // exception below.
    for (const QString &part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const qint64 code = part.trimmed().toLongLong(&ok);
        if (!ok)
            throw InvalidDispatchFilter(
                QStringLiteral("Código de linha inválido: \"%1\". Informe os códigos das linhas "
                               "como números inteiros separados por vírgula.")
                    .arg(part.trimmed()),
                QStringLiteral("sEdit1"));
        codes << code;
    }
    return codes;
}

// The pattern must match the 'DD/MM/YYYY' mask that filterLines() writes next to it. An invalid
// date yields just the two quotes.
QString DispatchComposer::quotedDate(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\'');
}

// If a line code is invalid, the exception leaves binds holding the values of the filters handled
// before it, so a caller that catches it should discard the list.
QStringList DispatchComposer::filterLines(const DispatchFilters &filters, Target target,
                                          Binds &binds)
{
    const DispatchFilters f = effective(filters);
    QStringList lines;
    auto add = [&](const Fragment &fragment) { lines << textOf(fragment, target); };
    // The type given to the QVariant matters, because apply() picks the setter from it.
    auto bind = [&](const char *name, const QVariant &value) {
        binds.append({QString::fromLatin1(name), value});
    };

    if (f.region) {
        // One filter with two meanings: the mode decides whether regionCode is compared with the
        // sales region or with the sales team.
        if (f.regionMode()) {
            add(kRegion);
            bind("SEQUENCIAL_REGIAO_VENDA", f.regionCode);
        } else {
            add(kTeam);
            bind("ID_EQUIPE_VENDA", f.regionCode);
        }
    }
    if (f.loadList) {
        add(kLoadList);
        bind("SEQ_ROM", f.loadListNumber);
    }
    if (f.order) {
        add(kOrder);
        bind("SEQ_PED", f.orderNumber);
    }
    if (f.agent) {
        add(kAgent);
        bind("cod_rep", f.agentCode);
    }
    if (f.customer) {
        add(kCustomer);
        bind("COD_CLI", f.customerCode);
    }
    if (f.product) {
        add(kProduct);
        bind("COD_PROD", f.productCode);
    }
    if (f.productLines) {
        QStringList codes;
        // The codes go into the SQL text itself, as their number varies. Parsing and printing them
        // again lets only numerals and a minus sign through: "3, 12,40" becomes "IN (3,12,40)".
        for (qint64 code : lineCodes(f.lineCodesText))
            codes << QString::number(code);
        lines << textOf(kLines, target) + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (f.box) {
        add(kBox);
        bind("CAIXA", f.boxNumberText);
    }
    // This range is written into the text as literals and adds nothing to binds, unlike the other
    // date filters.
    if (f.production)
        lines << textOf(kProduction, target) + quotedDate(f.productionFrom) +
                     QStringLiteral(", 'DD/MM/YYYY') AND TO_DATE(") + quotedDate(f.productionTo) +
                     QStringLiteral(", 'DD/MM/YYYY')");
    if (f.packing) {
        add(kPacking);
        bind("DT_ETQ_INI", f.packingFrom);
        bind("DT_ETQ_FIM", f.packingTo);
    }
    if (f.movement) {
        add(kMovement);
        bind("DT_MOVIM_INI", f.movementFrom);
        bind("DT_MOVIM_FIM", f.movementTo);
    }
    if (f.billing) {
        // Date-time parameters; the edits carry no time, so both are midnight.
        add(kBilling);
        bind("DT_FATURA_INI", QDateTime(f.billingFrom, QTime(0, 0)));
        bind("DT_FATURA_FIM", QDateTime(f.billingTo, QTime(0, 0)));
    }
    if (f.plantUnit) {
        add(kPlantUnit);
        bind("UNID_FABRIL", f.plantUnitText);
    }
    // A ticked filter without a positive number is ignored rather than matching nothing.
    if (f.productionOrder && f.productionOrderNumber > 0) {
        add(kProductionOrder);
        bind("ID_TABELA_PCP", f.productionOrderNumber);
    }
    return lines;
}

DispatchComposition DispatchComposer::compose(const DispatchFilters &filters)
{
    const DispatchFilters f = effective(filters);
    DispatchComposition c;
    c.synthetic = f.synthetic();
    c.component = DispatchStatements::choose(c.synthetic, f.regionMode(), f.traceability);
    c.lines = DispatchStatements::text(c.component);
    c.lines += filterLines(f, Target::Expedicao, c.binds);
    // f.order also drives the grouping in syntheticLines() and the fields in layoutOf(), so the
    // three stay in step. Without it the marker remains in the text, where Oracle reads it as a
    // comment.
    if (c.synthetic && f.order) {
        for (QString &line : c.lines)
            line = app::SubstituiTexto(line, DispatchClosing::detailsMarker(),
                                       DispatchClosing::orderDetailsColumns());
    }
    c.binds.append({QStringLiteral("EMPRESA"), f.company});
    if (c.synthetic) {
        c.lines += DispatchClosing::syntheticLines(f.traceability, f.order);
        // The enum is passed as a double so that apply() binds it as a float; an int would take
        // the default branch.
        c.binds.append({QStringLiteral("QUEBRA"), double(static_cast<int>(f.breakBy))});
    } else {
        c.lines += DispatchClosing::analyticLines(f.traceability);
    }
    c.layout = layoutOf(f);
    return c;
}

void DispatchComposer::apply(db::Query &query, const QStringList &lines, const Binds &binds)
{
    query.close();
    // The text has to be set before the loop, because the parameters are looked up by name in the
    // new statement.
    query.setSql(lines);
    for (const auto &[name, value] : binds) {
        db::Param &param = query.param(name);
        switch (value.typeId()) {
        case QMetaType::Double:
            param.setFloat(value.toDouble());
            break;
        case QMetaType::QString:
            param.setString(value.toString());
            break;
        case QMetaType::QDate:
            param.setDate(value.toDate());
            break;
        case QMetaType::QDateTime:
            param.setDateTime(value.toDateTime());
            break;
        // Reached by types without a case of their own, such as integers; the value is passed on
        // as a plain variant.
        default:
            param.setValue(value);
            break;
        }
    }
}

// Loads only the text and the values; synthetic and layout are left for the caller to act on.
void DispatchComposer::apply(db::Query &query, const DispatchComposition &composition)
{
    apply(query, composition.lines, composition.binds);
}

QString DispatchComposer::bindText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double: {
        const double number = value.toDouble();
        // A whole number survives the trip through qlonglong, so 40.0 prints as "40", while 12.5
        // turns into 12 and fails the comparison.
        if (number == double(qlonglong(number)))
            return QString::number(qlonglong(number));
        // Seventeen significant digits identify a double exactly, at the price of long output: 0.1
        // prints as 0.10000000000000001.
        return QString::number(number, 'g', 17);
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    default:
        return value.toString();
    }
}

} // namespace korva::dispatch
