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
    const char *expedicao;
    const char *resumoAbate;
};

const Fragment kRegiao = {"  AND PED.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
                          "  AND V.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"};
const Fragment kEquipe = {"  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA",
                          "  AND V.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"};
const Fragment kRomaneio = {"  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM",
                            "  AND V.SEQUENCIAL_ROMANEIO = :SEQ_ROM"};
const Fragment kPedido = {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED",
                          "  AND V.SEQUENCIAL_PEDIDO = :SEQ_PED"};
const Fragment kAgente = {"  AND rep.codigo_representante = :cod_rep",
                          "  AND V.codigo_representante = :cod_rep"};
const Fragment kCliente = {"  AND CLI.CODIGO_CLIENTE = :COD_CLI",
                           "  AND V.CODIGO_CLIENTE = :COD_CLI"};
const Fragment kProduto = {"  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
                           "PRD_PED.CODIGO_PRODUTO) = :COD_PROD",
                           "  AND V.CODIGO_PRODUTO = :COD_PROD"};
const Fragment kLinhas = {"  AND LIN.CODIGO_LINHA IN (", "  AND V.CODIGO_LINHA IN ("};
const Fragment kCaixa = {"  AND IPL.NUMERO_CAIXA = :CAIXA", "  AND V.NUMERO_CAIXA = :CAIXA"};
const Fragment kProducao = {"  AND LE.DATA_IMPRESSA between TO_DATE(",
                            "  AND V.DATA_IMPRESSA between TO_DATE("};
const Fragment kEtiqueta = {"  AND LE.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999",
                            "  AND V.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999"};
const Fragment kMovimento = {"  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM",
                             "  AND V.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"};
const Fragment kFaturamento = {
    "  AND PED.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM",
    "  AND V.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM"};
const Fragment kUnidadeFabril = {
    "  AND SUBSTR(IPL.NUMERO_CAIXA,(LENGTH(IPL.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL",
    "  AND SUBSTR(V.NUMERO_CAIXA,(LENGTH(V.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL"};
const Fragment kOp = {
    "  AND ITPCP.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, ITPCP.ID_TABELA_PCP,:ID_TABELA_PCP)",
    "  AND V.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, V.ID_TABELA_PCP,:ID_TABELA_PCP)"};

QString textOf(const Fragment &fragment, DispatchComposer::Target target)
{
    return QString::fromUtf8(target == DispatchComposer::Target::Expedicao ? fragment.expedicao
                                                                           : fragment.resumoAbate);
}

// Order-details region of the synthetic header, in mm.
constexpr double kDetalhesTopMm = 42.60;
constexpr double kCabecalhoComDetalhesMm = 63.76;
constexpr double kCabecalhoSemDetalhesMm = 43.13;

DispatchLayoutAdjustments layoutOf(const DispatchFilters &f)
{
    DispatchLayoutAdjustments layout;
    if (f.traceability) {
        layout.validadeCaption = QStringLiteral("Rastreabilidade - Abate");
        layout.validadeField = QStringLiteral("RASTREABILIDADE");
    }
    layout.producaoCaption = f.dateCaption == DispatchFilters::DateCaption::BoningPacking
                                 ? QStringLiteral("Desossa/Embalagem")
                                 : QStringLiteral("Data Produção");
    // The region's eight fields name columns the result only has with the
    // order filter; without it they are emptied.
    layout.detalhesPedidoCampos = QStringList(8, QString());
    if (!f.synthetic())
        return layout;
    if (f.order) {
        layout.detalhesPedidoVisivel = true;
        layout.detalhesPedidoTopMm = kDetalhesTopMm;
        layout.cabecalhoAlturaMm = kCabecalhoComDetalhesMm;
        layout.detalhesPedidoCampos = {
            QStringLiteral("CODIGO_CLIENTE"),
            QStringLiteral("RAZAO_CLIENTE"),
            QStringLiteral("CODIGO_AGENTE"),
            QStringLiteral("DESCRIÇÃO_AGENTE"),
            QStringLiteral("CODIGO_MOTORISTA"),
            QStringLiteral("MOTORISTA"),
            QStringLiteral("PLACA"),
            QStringLiteral("NUMERO_CONTAINER"),
        };
        layout.observacaoPedidoVisivel = f.remarks;
    } else {
        layout.cabecalhoAlturaMm = kCabecalhoSemDetalhesMm;
        if (f.loadList)
            layout.observacoesRomaneioVisivel = f.remarks;
    }
    if (layout.observacoesRomaneioVisivel)
        layout.romaneioObservacoes = f.loadListNumber;
    return layout;
}

} // namespace

InvalidDispatchFilter::InvalidDispatchFilter(const QString &mensagem, const QString &controle)
    : std::runtime_error(mensagem.toStdString()), m_mensagem(mensagem), m_controle(controle)
{}

DispatchFilters DispatchComposer::efetivo(const DispatchFilters &filtros)
{
    DispatchFilters f = filtros;
    if (f.synthetic()) {
        f.box = false;
        f.boxNumberText.clear();
    }
    return f;
}

QList<qint64> DispatchComposer::lineCodes(const QString &texto)
{
    QList<qint64> codes;
    for (const QString &part : texto.split(QLatin1Char(','))) {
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

QString DispatchComposer::quotedDate(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('\'');
}

QStringList DispatchComposer::filterLines(const DispatchFilters &filtros, Target target,
                                          Binds &binds)
{
    const DispatchFilters f = efetivo(filtros);
    QStringList lines;
    auto add = [&](const Fragment &fragment) { lines << textOf(fragment, target); };
    auto bind = [&](const char *name, const QVariant &value) {
        binds.append({QString::fromLatin1(name), value});
    };

    if (f.region) {
        if (f.regionMode()) {
            add(kRegiao);
            bind("SEQUENCIAL_REGIAO_VENDA", f.regionCode);
        } else {
            add(kEquipe);
            bind("ID_EQUIPE_VENDA", f.regionCode);
        }
    }
    if (f.loadList) {
        add(kRomaneio);
        bind("SEQ_ROM", f.loadListNumber);
    }
    if (f.order) {
        add(kPedido);
        bind("SEQ_PED", f.orderNumber);
    }
    if (f.agent) {
        add(kAgente);
        bind("cod_rep", f.agentCode);
    }
    if (f.customer) {
        add(kCliente);
        bind("COD_CLI", f.customerCode);
    }
    if (f.product) {
        add(kProduto);
        bind("COD_PROD", f.productCode);
    }
    if (f.productLines) {
        QStringList codes;
        for (qint64 code : lineCodes(f.lineCodesText))
            codes << QString::number(code);
        lines << textOf(kLinhas, target) + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    if (f.box) {
        add(kCaixa);
        bind("CAIXA", f.boxNumberText);
    }
    if (f.production)
        lines << textOf(kProducao, target) + quotedDate(f.productionFrom) +
                     QStringLiteral(", 'DD/MM/YYYY') AND TO_DATE(") + quotedDate(f.productionTo) +
                     QStringLiteral(", 'DD/MM/YYYY')");
    if (f.packing) {
        add(kEtiqueta);
        bind("DT_ETQ_INI", f.packingFrom);
        bind("DT_ETQ_FIM", f.packingTo);
    }
    if (f.movement) {
        add(kMovimento);
        bind("DT_MOVIM_INI", f.movementFrom);
        bind("DT_MOVIM_FIM", f.movementTo);
    }
    if (f.billing) {
        // Date-time parameters; the edits carry no time, so both are midnight.
        add(kFaturamento);
        bind("DT_FATURA_INI", QDateTime(f.billingFrom, QTime(0, 0)));
        bind("DT_FATURA_FIM", QDateTime(f.billingTo, QTime(0, 0)));
    }
    if (f.plantUnit) {
        add(kUnidadeFabril);
        bind("UNID_FABRIL", f.plantUnitText);
    }
    if (f.productionOrder && f.productionOrderNumber > 0) {
        add(kOp);
        bind("ID_TABELA_PCP", f.productionOrderNumber);
    }
    return lines;
}

DispatchComposition DispatchComposer::compose(const DispatchFilters &filtros)
{
    const DispatchFilters f = efetivo(filtros);
    DispatchComposition c;
    c.sintetico = f.synthetic();
    c.component = DispatchStatements::choose(c.sintetico, f.regionMode(), f.traceability);
    c.lines = DispatchStatements::text(c.component);
    c.lines += filterLines(f, Target::Expedicao, c.binds);
    if (c.sintetico && f.order) {
        for (QString &line : c.lines)
            line = app::SubstituiTexto(line, DispatchClosing::detailsMarker(),
                                       DispatchClosing::orderDetailsColumns());
    }
    c.binds.append({QStringLiteral("EMPRESA"), f.company});
    if (c.sintetico) {
        c.lines += DispatchClosing::syntheticLines(f.traceability, f.order);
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
        default:
            param.setValue(value);
            break;
        }
    }
}

void DispatchComposer::apply(db::Query &query, const DispatchComposition &composicao)
{
    apply(query, composicao.lines, composicao.binds);
}

} // namespace korva::dispatch
