/*
 * Composes the trace statements as lists of SQL lines with their named binds. They share one body:
 * the source tables, the joins with the access rule, and the conditions of the chosen starts; what
 * differs is the columns in front and the grouping or order behind. joinsOf() decides first which
 * joins are outer, because a start on a joined table needs that table's row. Consignments and Lots
 * wrap the body in a subquery T and sum there, while Carcasses groups the joined rows directly.
 */
#include "recall/RecallStatements.h"

#include "dispatch/DispatchStatements.h"

namespace korva::recall {

namespace {

using Binds = QList<QPair<QString, QVariant>>;
using Statement = RecallStatements::Statement;

// Which optional joins a statement makes required: a start condition on a
// joined table, or a statement that lists what only that table holds.
struct Joins
{
    // True leaves the outer mark off the join, so boxes without a row in that table drop out.
    bool loadList = false;
    bool invoice = false;
    bool lotEntry = false;
    bool productionItem = false;
    bool quartering = false; // Q, RA, LA among the sources at all
    bool quarteringRequired = false;
};

// A production order start sets both lotEntry and productionItem, because ITPCP is reached only
// through LE. A product start sets neither, since its date falls back to IPL.DATA_PRODUCAO when
// there is no lot entry. Backward, a client start needs ROM for its dates, but a load list start
// compares a column of PED itself, so ROM may stay outer.
Joins joinsOf(Statement statement, const RecallFilters &f)
{
    Joins j;
    if (f.forward()) {
        j.lotEntry = f.slaughterLot || f.carcass || f.productionOrder || f.traceabilityCode;
        j.productionItem = f.productionOrder || f.traceabilityCode;
    } else {
        j.loadList = f.client;
        j.invoice = f.invoice;
    }
    // Boxes and Consignments reach the quartering through subqueries instead, so a box cut from
    // several carcasses is not multiplied by them.
    j.quartering = statement == Statement::Lots || statement == Statement::Carcasses;
    // Lots keeps a box without quartering, in a row with no slaughter lot number; Carcasses would
    // have nothing to show for it.
    j.quarteringRequired = statement == Statement::Carcasses;
    // Q hangs on LE, so a required quartering needs a required lot entry as well.
    j.lotEntry = j.lotEntry || j.quarteringRequired;
    return j;
}

// Oracle's mark for the side of a join that may have no row. It must directly follow that side's
// column, which is why the join conditions end with the column of the optional table.
QString outer(bool required)
{
    return required ? QString() : QStringLiteral("(+)");
}

// The chain from a lot entry (correlated on LE) to its carcasses and their
// slaughter lots, with the aliases suffixed so that it nests anywhere.
QString quarteringChain(const QString &s)
{
    // arg() replaces %1 at each place, so S gives the aliases QS, RAS and LAS. The text ends
    // inside a WHERE clause: callers append further conditions with AND, and the link to LE is one
    // of those they add.
    return QStringLiteral("FROM KORVA_PCP.QUARTEIO Q%1, KORVA_PEC.REGISTRO_ABATE RA%1, "
                          "KORVA_PEC.LOTE_ABATE LA%1 WHERE RA%1.ID_REGISTRO_ABATE = "
                          "Q%1.ID_REGISTRO_ABATE AND LA%1.ID_LOTE_ABATE = RA%1.ID_LOTE_ABATE")
        .arg(s);
}

// The code of the entry's quartering for products of class CCO, as the
// dispatch report prints it; the lowest one when the entry has several.
QString quarteringCode()
{
    // MIN without GROUP BY returns exactly one row, so the subquery can stand as a column; it is
    // null when the entry has no quartering of that class. With SIF 123, a lot with RASTREADO = 1
    // and a carcass dated 05/03/2026 give 123050326ØØØØ, and other lots give a dash. EMP and LE
    // come from the surrounding statement.
    return QStringLiteral("(SELECT MIN(CASE WHEN LAC.RASTREADO = 1 THEN TO_CHAR(EMP.SIF)||"
                          "TO_CHAR(RAC.DATA_ABATE,'DDMMYY')||'ØØØØ' ELSE '-' END) ") +
           quarteringChain(QStringLiteral("C")) +
           QStringLiteral(" AND QC.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA AND EXISTS (SELECT 1 "
                          "FROM KORVA_VEN.PRODUTO PC WHERE PC.SEQUENCIAL_PRODUTO = "
                          "QC.SEQUENCIAL_PRODUTO AND PC.TIPO_CLASSIFICACAO = 'CCO'))");
}

QString traceability()
{
    return dispatch::DispatchStatements::traceabilityCode(quarteringCode());
}

// The columns of a box row. Consignments nests them and refers to them by alias, so a renamed
// alias must change in consignmentHead() and consignmentClosing() too. The document is the invoice
// if there is one, else the load list: invoice 4500 of series 1 shows as 4500-1, and load list 77
// without an invoice as 77.
QStringList boxColumns()
{
    const QString i = QStringLiteral("       ");
    // PESO_BRUTO adds the tare to the standard weight, or to the box's own weight when there is no
    // standard one: tare 1.2 and weight 20 give 21.2. Without a lot entry it equals PESO.
    // LOTE_ABATE is the lowest lot number when the entry comes from several lots.
    return {
        QStringLiteral("SELECT CLI.CODIGO_CLIENTE CODIGO_CLIENTE,"),
        i + QStringLiteral("CLI.RAZAO_SOCIAL RAZAO_CLIENTE,"),
        i + QStringLiteral("CLI.CIDADE CIDADE_CLIENTE,"),
        i + QStringLiteral("CLI.UF UF_CLIENTE,"),
        i + QStringLiteral("CLI.CIDADE||' - '||CLI.UF ENDERECO_CLIENTE,"),
        i + QStringLiteral("NF.NUMERO_NOTA NUMERO_NOTA,"),
        i + QStringLiteral("NF.SERIE SERIE_NOTA,"),
        i + QStringLiteral("PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO,"),
        i + QStringLiteral("PED.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO,"),
        i + QStringLiteral("ROM.DATA DATA_ROMANEIO,"),
        i + QStringLiteral("ROM.PLACA_VEICULO PLACA,"),
        i + QStringLiteral("ROM.NUMERO_LACRE LACRE,"),
        i + QStringLiteral("NVL(ROM.NUMERO_CONTAINER,'-') NUMERO_CONTAINER,"),
        i + QStringLiteral("CASE WHEN NF.NUMERO_NOTA IS NULL THEN 'Romaneio' ELSE 'Nota fiscal' "
                           "END TIPO_DOCUMENTO,"),
        i + QStringLiteral("CASE WHEN NF.NUMERO_NOTA IS NULL THEN TO_CHAR(PED.SEQUENCIAL_ROMANEIO) "
                           "ELSE TO_CHAR(NF.NUMERO_NOTA)||NVL2(NF.SERIE,'-'||NF.SERIE,'') END "
                           "NUMERO_DOCUMENTO,"),
        i + QStringLiteral("PRD.CODIGO_PRODUTO COD_PRODUTO,"),
        i + QStringLiteral("PRD.DESCRICAO DESC_PRODUTO,"),
        i + QStringLiteral("IPL.NUMERO_CAIXA CAIXA,"),
        i + QStringLiteral("IPL.QUANTIDADE QTDE_LOTE,"),
        i + QStringLiteral(
                "TO_CHAR(NVL(LE.DATA_IMPRESSA,IPL.DATA_PRODUCAO),'DD/MM/YYYY') PRODUCAO,"),
        i + QStringLiteral("TO_CHAR(LE.DATA_VALIDADE,'DD/MM/YYYY') VALIDADE,"),
        i + QStringLiteral("IPL.PESO PESO,"),
        i + QStringLiteral("NVL(LE.TARA_TOTAL,0) + NVL(LE.PESO_PADRAO_REAL,IPL.PESO) PESO_BRUTO,"),
        i + QStringLiteral("ITPCP.ID_TABELA_PCP ID_TABELA_PCP,"),
        i + traceability() + QStringLiteral(" RASTREABILIDADE,"),
        i + QStringLiteral("(SELECT MIN(LAL.NUMERO_LOTE) ") + quarteringChain(QStringLiteral("L")) +
            QStringLiteral(" AND QL.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA) LOTE_ABATE,"),
        i + QStringLiteral("EMP.RAZAO_SOCIAL RAZAO_EMPRESA,"),
        i + QStringLiteral("EMP.CIDADE CIDADE_EMPRESA,"),
        i + QStringLiteral("EMP.UF UF_EMPRESA,"),
        i + QStringLiteral("EMP.CIDADE||' - '||EMP.UF ENDERECO_EMPRESA,"),
        i + QStringLiteral("EMP.SIF SIF"),
    };
}

// DISTINCT works together with ID_ITEM_PEDIDO_LOTE in the list. Take a 20 kg box whose entry has
// two carcasses of lot A and one of lot B: the joins give three rows, and two remain, so each lot
// counts one box and 20 kg. Without the id, two different boxes of equal weight would merge into
// one.
QStringList lotColumns()
{
    const QString i = QStringLiteral("       ");
    return {
        QStringLiteral("SELECT DISTINCT LA.ID_LOTE_ABATE ID_LOTE_ABATE,"),
        i + QStringLiteral("LA.NUMERO_LOTE NUMERO_LOTE,"),
        i + QStringLiteral("LA.DATA_ABATE DATA_ABATE,"),
        i + QStringLiteral("DECODE(LE.ORIGEM,'E','Entrada de terceiros',LA.ORIGEM) ORIGEM,"),
        i + QStringLiteral("ITPCP.ID_TABELA_PCP ID_TABELA_PCP,"),
        i + traceability() + QStringLiteral(" RASTREABILIDADE,"),
        i + QStringLiteral("IPL.ID_ITEM_PEDIDO_LOTE ID_ITEM_PEDIDO_LOTE,"),
        i + QStringLiteral("IPL.PESO PESO"),
    };
}

// COUNT(DISTINCT) counts a box once per carcass even if several quartering rows link the two.
QStringList carcassColumns()
{
    const QString i = QStringLiteral("       ");
    return {
        QStringLiteral("SELECT LA.NUMERO_LOTE NUMERO_LOTE,"),
        i + QStringLiteral("LA.DATA_ABATE DATA_ABATE,"),
        i + QStringLiteral("LA.ORIGEM ORIGEM,"),
        i + QStringLiteral("RA.ID_REGISTRO_ABATE CARCACA,"),
        i + QStringLiteral("RA.SEQUENCIA SEQUENCIA,"),
        i + QStringLiteral("COUNT(DISTINCT IPL.ID_ITEM_PEDIDO_LOTE) CAIXAS"),
    };
}

QStringList sources(const Joins &j, const RecallFilters &f)
{
    // Each entry ends in a comma so that the optional tables can follow in any combination.
    QStringList from = {
        QStringLiteral("  FROM KORVA_VEN.PEDIDO PED,"),
        QStringLiteral("       KORVA_VEN.ITEM_PEDIDO ITP,"),
        QStringLiteral("       KORVA_VEN.ITEM_PEDIDO_LOTE IPL,"),
        QStringLiteral("       KORVA_VEN.PRODUTO PRD,"),
        QStringLiteral("       KORVA_FIN.CLIENTE CLI,"),
        QStringLiteral("       KORVA_FIS.EMPRESA EMP,"),
        QStringLiteral("       KORVA_VEN.ROMANEIO ROM,"),
        QStringLiteral("       KORVA_MAT.NOTA_SAIDA NF,"),
        QStringLiteral("       KORVA_PCP.LOTE_ENTRADA LE,"),
        QStringLiteral("       KORVA_PCP.ITEM_TABELA_PCP ITPCP,"),
    };
    if (j.quartering)
        from << QStringLiteral("       KORVA_PCP.QUARTEIO Q,")
             << QStringLiteral("       KORVA_PEC.REGISTRO_ABATE RA,")
             << QStringLiteral("       KORVA_PEC.LOTE_ABATE LA,");
    // This source and the access rule in conditions() both depend on regionMode(), so they have to
    // change together.
    if (f.regionMode())
        from << QStringLiteral("       ") + dispatch::DispatchStatements::regionFlagSource() +
                    QLatin1Char(',');
    // Removes the comma after whichever table came last; the WHERE clause follows directly.
    from.last().chop(1);
    return from;
}

// An outer join keeps the box when the other row is missing, for example an order that has no
// invoice yet. The start conditions are not added here but after these lines, by compose().
QStringList conditions(const Joins &j, const RecallFilters &f)
{
    QStringList where = {
        QStringLiteral(" WHERE PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO"),
        QStringLiteral("   AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("   AND IPL.SEQUENCIAL_PRODUTO = PRD.SEQUENCIAL_PRODUTO"),
        QStringLiteral("   AND PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE"),
        QStringLiteral("   AND PED.CODIGO_EMPRESA = EMP.CODIGO_EMPRESA"),
        QStringLiteral("   AND PED.SEQUENCIAL_ROMANEIO = ROM.SEQUENCIAL_ROMANEIO") +
            outer(j.loadList),
        QStringLiteral("   AND PED.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO") + outer(j.invoice),
        QStringLiteral("   AND IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_ITEM_PEDIDO_LOTE") +
            outer(j.lotEntry),
        QStringLiteral("   AND LE.ID_ITEM_TABELA_PCP = ITPCP.ID_ITEM_TABELA_PCP") +
            outer(j.productionItem),
    };
    // The three links share one flag: requiring only a later one would drop the very rows that the
    // outer marks before it keep.
    if (j.quartering)
        where << QStringLiteral("   AND LE.ID_LOTE_ENTRADA = Q.ID_LOTE_ENTRADA") +
                     outer(j.quarteringRequired)
              << QStringLiteral("   AND Q.ID_REGISTRO_ABATE = RA.ID_REGISTRO_ABATE") +
                     outer(j.quarteringRequired)
              << QStringLiteral("   AND RA.ID_LOTE_ABATE = LA.ID_LOTE_ABATE") +
                     outer(j.quarteringRequired);
    where << QStringLiteral("   AND PED.CODIGO_EMPRESA = :EMPRESA");
    where << dispatch::DispatchStatements::accessRule(!f.regionMode());
    return where;
}

// The client code after the name keeps two clients of the same name apart, and the id at the end
// fixes the order of boxes with equal numbers.
QStringList boxOrder()
{
    return {QStringLiteral(" ORDER BY CLI.RAZAO_SOCIAL, CLI.CODIGO_CLIENTE, NF.NUMERO_NOTA, "
                           "PED.SEQUENCIAL_PEDIDO, PED.SEQUENCIAL_ROMANEIO, PRD.CODIGO_PRODUTO, "
                           "IPL.NUMERO_CAIXA, IPL.ID_ITEM_PEDIDO_LOTE")};
}

// The regulator's columns over the box rows T, and their grouping.
QStringList consignmentHead()
{
    // Opens the subquery that consignmentClosing() closes, and each column that is not summed must
    // also stand in the GROUP BY there. Three boxes with QTDE_LOTE 1 that agree in all those
    // columns become one row with CAIXAS 3.
    return {QStringLiteral("SELECT T.DESC_PRODUTO, T.COD_PRODUTO, SUM(T.QTDE_LOTE) CAIXAS, "
                           "ROUND(SUM(T.PESO),3) PESO, T.RAZAO_EMPRESA, T.ENDERECO_EMPRESA, T.SIF, "
                           "T.CODIGO_CLIENTE, T.RAZAO_CLIENTE, T.ENDERECO_CLIENTE, T.LOTE_ABATE, "
                           "T.RASTREABILIDADE, T.DATA_ROMANEIO, T.TIPO_DOCUMENTO, "
                           "T.NUMERO_DOCUMENTO, T.NUMERO_ROMANEIO"),
            QStringLiteral("  FROM (")};
}

QStringList consignmentClosing()
{
    return {QStringLiteral(") T"),
            QStringLiteral(" GROUP BY T.DESC_PRODUTO, T.COD_PRODUTO, T.RAZAO_EMPRESA, "
                           "T.ENDERECO_EMPRESA, T.SIF, T.CODIGO_CLIENTE, T.RAZAO_CLIENTE, "
                           "T.ENDERECO_CLIENTE, T.LOTE_ABATE, T.RASTREABILIDADE, T.DATA_ROMANEIO, "
                           "T.TIPO_DOCUMENTO, T.NUMERO_DOCUMENTO, T.NUMERO_ROMANEIO"),
            QStringLiteral(" ORDER BY T.RAZAO_CLIENTE, T.CODIGO_CLIENTE, T.DATA_ROMANEIO, "
                           "T.NUMERO_DOCUMENTO, T.COD_PRODUTO, T.LOTE_ABATE, T.RASTREABILIDADE")};
}

// COUNT(*) counts boxes only because lotColumns() has already removed the repeats that several
// carcasses cause. A box from two lots counts in both, so the lots can add up to more than the
// boxes traced.
QStringList lotHead()
{
    return {QStringLiteral("SELECT T.ID_LOTE_ABATE, T.NUMERO_LOTE, T.DATA_ABATE, T.ORIGEM, "
                           "T.ID_TABELA_PCP, T.RASTREABILIDADE, COUNT(*) CAIXAS, "
                           "ROUND(SUM(T.PESO),3) PESO"),
            QStringLiteral("  FROM (")};
}

QStringList lotClosing()
{
    return {QStringLiteral(") T"),
            QStringLiteral(" GROUP BY T.ID_LOTE_ABATE, T.NUMERO_LOTE, T.DATA_ABATE, T.ORIGEM, "
                           "T.ID_TABELA_PCP, T.RASTREABILIDADE"),
            QStringLiteral(" ORDER BY T.DATA_ABATE, T.NUMERO_LOTE, T.ID_LOTE_ABATE, "
                           "T.ID_TABELA_PCP, T.RASTREABILIDADE")};
}

// There is no subquery T here, so the GROUP BY must repeat the plain columns of carcassColumns()
// under their table aliases.
QStringList carcassClosing()
{
    return {QStringLiteral(" GROUP BY LA.NUMERO_LOTE, LA.DATA_ABATE, LA.ORIGEM, "
                           "RA.ID_REGISTRO_ABATE, RA.SEQUENCIA"),
            QStringLiteral(" ORDER BY LA.DATA_ABATE, LA.NUMERO_LOTE, RA.SEQUENCIA, "
                           "RA.ID_REGISTRO_ABATE")};
}

} // namespace

// Has to name the same starts as startLines(). With none set, startLines() adds no condition, and
// the statement would cover every order of the company that the access rule lets through.
bool RecallStatements::hasStart(const RecallFilters &f)
{
    if (f.box)
        return true;
    if (f.forward())
        return f.slaughterLot || f.carcass || f.productionOrder || f.traceabilityCode || f.product;
    return f.client || f.invoice || f.loadList;
}

// Each chosen start appends its own AND condition, so a box must meet all of them. A placeholder
// and its bind are added in the same branch and have to stay paired.
QStringList RecallStatements::startLines(const RecallFilters &f, Binds &binds)
{
    QStringList lines;
    if (f.forward()) {
        if (f.slaughterLot) {
            // IN is used rather than a join, so an entry quartered from five carcasses of the lot
            // still yields its box once. TRUNC removes the time of day before the comparison with
            // the chosen day.
            lines << QStringLiteral("   AND LE.ID_LOTE_ENTRADA IN (SELECT QS.ID_LOTE_ENTRADA ") +
                         quarteringChain(QStringLiteral("S")) +
                         QStringLiteral(" AND LAS.NUMERO_LOTE = :LOTE_ABATE AND "
                                        "TRUNC(LAS.DATA_ABATE) = :DATA_ABATE)");
            binds << qMakePair(QStringLiteral("LOTE_ABATE"), QVariant(f.slaughterLotNumber))
                  << qMakePair(QStringLiteral("DATA_ABATE"), QVariant(f.slaughterDate));
        }
        if (f.carcass) {
            lines << QStringLiteral("   AND LE.ID_LOTE_ENTRADA IN (SELECT QR.ID_LOTE_ENTRADA FROM "
                                    "KORVA_PCP.QUARTEIO QR WHERE QR.ID_REGISTRO_ABATE = :CARCACA)");
            binds << qMakePair(QStringLiteral("CARCACA"), QVariant(f.carcassId));
        }
        if (f.productionOrder) {
            lines << QStringLiteral("   AND ITPCP.ID_TABELA_PCP = :ORDEM_PRODUCAO");
            binds << qMakePair(QStringLiteral("ORDEM_PRODUCAO"), QVariant(f.productionOrderNumber));
        }
        if (f.traceabilityCode) {
            lines << QStringLiteral("   AND ITPCP.RASTREABILIDADE = :RASTREABILIDADE");
            binds << qMakePair(QStringLiteral("RASTREABILIDADE"), QVariant(f.traceabilityText));
        }
        if (f.product) {
            // The same date expression feeds the PRODUCAO column, so the range tests the day that
            // is shown. BETWEEN includes both end days.
            lines << QStringLiteral("   AND PRD.CODIGO_PRODUTO = :PRODUTO")
                  << QStringLiteral("   AND TRUNC(NVL(LE.DATA_IMPRESSA,IPL.DATA_PRODUCAO)) "
                                    "BETWEEN :PRODUCAO_INICIAL AND :PRODUCAO_FINAL");
            binds << qMakePair(QStringLiteral("PRODUTO"), QVariant(f.productCode))
                  << qMakePair(QStringLiteral("PRODUCAO_INICIAL"), QVariant(f.productionFrom))
                  << qMakePair(QStringLiteral("PRODUCAO_FINAL"), QVariant(f.productionTo));
        }
    } else {
        if (f.client) {
            lines << QStringLiteral("   AND PED.CODIGO_CLIENTE = :CLIENTE")
                  << QStringLiteral("   AND TRUNC(ROM.DATA) BETWEEN :EXPEDICAO_INICIAL AND "
                                    ":EXPEDICAO_FINAL");
            binds << qMakePair(QStringLiteral("CLIENTE"), QVariant(f.clientCode))
                  << qMakePair(QStringLiteral("EXPEDICAO_INICIAL"), QVariant(f.dispatchFrom))
                  << qMakePair(QStringLiteral("EXPEDICAO_FINAL"), QVariant(f.dispatchTo));
        }
        if (f.invoice) {
            lines << QStringLiteral("   AND NF.NUMERO_NOTA = :NOTA");
            binds << qMakePair(QStringLiteral("NOTA"), QVariant(f.invoiceNumber));
            // An empty series adds neither condition nor bind, so the invoice number then matches
            // in any series.
            if (!f.invoiceSeries.isEmpty()) {
                lines << QStringLiteral("   AND NF.SERIE = :SERIE");
                binds << qMakePair(QStringLiteral("SERIE"), QVariant(f.invoiceSeries));
            }
        }
        if (f.loadList) {
            lines << QStringLiteral("   AND PED.SEQUENCIAL_ROMANEIO = :ROMANEIO");
            binds << qMakePair(QStringLiteral("ROMANEIO"), QVariant(f.loadListNumber));
        }
    }
    // Outside the two branches because a box number can narrow a trace in either direction.
    if (f.box) {
        lines << QStringLiteral("   AND IPL.NUMERO_CAIXA = :CAIXA");
        binds << qMakePair(QStringLiteral("CAIXA"), QVariant(f.boxNumber));
    }
    return lines;
}

RecallComposition RecallStatements::compose(Statement statement, const RecallFilters &f)
{
    const Joins joins = joinsOf(statement, f);
    RecallComposition c;
    // conditions() always writes :EMPRESA, so its bind is there whatever the starts; theirs follow
    // it.
    c.binds << qMakePair(QStringLiteral("EMPRESA"), QVariant(f.company));
    const QStringList starts = startLines(f, c.binds);
    // The starts come last because their lines begin with AND and need the WHERE clause of
    // conditions() before them.
    const QStringList body = sources(joins, f) + conditions(joins, f) + starts;
    switch (statement) {
    case Statement::Boxes:
        c.lines = boxColumns() + body + boxOrder();
        break;
    case Statement::Consignments:
        // boxOrder() is left out here, since the grouped rows get their own order from
        // consignmentClosing().
        c.lines = consignmentHead() + boxColumns() + body + consignmentClosing();
        break;
    case Statement::Lots:
        c.lines = lotHead() + lotColumns() + body + lotClosing();
        break;
    case Statement::Carcasses:
        c.lines = carcassColumns() + body + carcassClosing();
        break;
    }
    return c;
}

} // namespace korva::recall
