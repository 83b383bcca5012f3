/*
 * Assembles Oracle SELECT texts for dispatched order lots from small string-building functions,
 * with nothing executed here. A component is first turned into a Shape, a set of flags and product
 * sources, and the column, source and condition builders read that same Shape. Those builders must
 * agree: an alias used in a column or join has to be added to the FROM list under the same flags.
 * No state is kept between calls, so each call builds its lists afresh. The access rule, region
 * flag source and traceability expression are also public, and the base texts go through the same
 * code for them.
 */
#include "dispatch/DispatchStatements.h"

#include "app/StatementMarkers.h"
#include "dispatch/DispatchSql.h"

namespace korva::dispatch {

namespace {

using Component = DispatchStatements::Component;

// Where a product alias is joined from.
enum class ProductSource
{
    OrderItem,
    DispatchedLot,
    LotEntry,
    // Valid only together with teamLotEntry, because LEE is not among the sources otherwise and
    // the join would name an unknown alias.
    TeamLotEntry
};

// What tells the six texts apart: sources, joins and weight rules.
struct Shape
{
    // Selects the nested form with shelf columns and ITPCP as the plain table. Must not be set
    // together with traceability, since sources() would then declare the alias ITPCP twice.
    bool analytic = false;
    bool team = false;         // access by sales team, else by region
    bool traceability = false; // synthetic texts that compute the code
    bool teamLotEntry = false; // LEE joined as a required second lot entry
    // Makes the join to LE an inner one, so dispatched lots without a lot entry drop out. It is
    // separate from teamLotEntry: LEE can be required while LE stays optional.
    bool lotEntryRequired = false;
    // Decides which key joins PRD_PED, the product shown unless the company's parameter is 1.
    ProductSource orderedProduct = ProductSource::OrderItem;
    // Decides which key joins PRD_EXP, the product shown when the company's parameter is 1.
    ProductSource dispatchedProduct = ProductSource::DispatchedLot;
};

// The single place where a component's differences are decided; the builders test flags, not the
// component. The switch has no default, so a new enumerator without a case would silently get the
// same shape as Sintetico.
Shape shapeOf(Component component)
{
    Shape s;
    switch (component) {
    case Component::Analitico:
        s.analytic = true;
        break;
    case Component::AnaliticoEquipe:
        s.analytic = true;
        s.team = true;
        s.teamLotEntry = true;
        // Here both product aliases move one step along: PRD_PED follows the dispatched lot
        // instead of the order item, and PRD_EXP follows the LEE entry instead of the lot.
        s.orderedProduct = ProductSource::DispatchedLot;
        s.dispatchedProduct = ProductSource::TeamLotEntry;
        break;
    // The defaults describe this text fully: region access, LE optional, the ordered product from
    // the order item and the dispatched one from the lot.
    case Component::Sintetico:
        break;
    case Component::SinteticoEquipe:
        s.team = true;
        s.teamLotEntry = true;
        break;
    case Component::SinteticoRast:
        s.traceability = true;
        s.lotEntryRequired = true;
        s.dispatchedProduct = ProductSource::LotEntry;
        break;
    // Unlike SinteticoEquipe this text does not join LEE, so its weights come from IPL and LE and
    // its access rule is all it shares with the other team texts.
    case Component::SinteticoEquipeRast:
        s.team = true;
        s.traceability = true;
        s.lotEntryRequired = true;
        break;
    }
    return s;
}

// Returns the product key column on the far side of the PRD_PED or PRD_EXP join. The alias in
// front must be in the FROM list for the same Shape.
QString productKey(ProductSource source)
{
    switch (source) {
    case ProductSource::OrderItem:
        return QStringLiteral("ITP.SEQUENCIAL_PRODUTO");
    case ProductSource::DispatchedLot:
        return QStringLiteral("IPL.SEQUENCIAL_PRODUTO");
    case ProductSource::LotEntry:
        return QStringLiteral("LE.SEQUENCIAL_PRODUTO");
    case ProductSource::TeamLotEntry:
        return QStringLiteral("LEE.SEQUENCIAL_PRODUTO");
    }
    return {};
}

// Net weight of one dispatched lot; a lot entry of origin 'E' brings its own.
QString lotNetWeight(const Shape &s)
{
    // A null ORIGEM is not equal to 'E', so it takes the ELSE branch and the lot's own weight.
    // With LEE.PESO 12 and IPL.PESO 10, origin 'E' gives 12 and another origin gives 10.
    return s.teamLotEntry
               ? QStringLiteral("CASE WHEN LEE.ORIGEM = 'E' THEN LEE.PESO ELSE IPL.PESO END")
               : QStringLiteral("IPL.PESO");
}

// Gross weight of one dispatched lot: tare plus standard real weight, or the
// net weight when the standard real weight is unknown.
QString lotGrossWeight(const Shape &s)
{
    // Tare still comes from LE, which is optional beside LEE, hence the NVL to 0. With tare 0.5,
    // standard real weight 20 and net weight 19.8 the result is 20.5; without the standard weight
    // it is 20.3.
    if (s.teamLotEntry)
        return QStringLiteral("NVL(LE.TARA_TOTAL,0) + CASE WHEN LEE.ORIGEM = 'E' THEN "
                              "NVL(LEE.PESO_PADRAO_REAL,LEE.PESO) ELSE "
                              "NVL(LEE.PESO_PADRAO_REAL,IPL.PESO) END");
    // The two strings differ only in the case of nvl, which Oracle ignores. A lot without an LE
    // row has neither tare nor standard weight, so its gross weight equals its net weight.
    return s.analytic ? QStringLiteral("NVL(LE.TARA_TOTAL,0) + nvl(LE.PESO_PADRAO_REAL,IPL.PESO)")
                      : QStringLiteral("NVL(LE.TARA_TOTAL,0) + NVL(LE.PESO_PADRAO_REAL,IPL.PESO)");
}

// Raw traceability code: the production table's, else one built from the
// lot entry's slaughter date and the company's SIF, else the quartering one.
QString rawTraceability(const QString &quarteringCode = QStringLiteral("CCO.RASTREABILIDADE"))
{
    // TO_CHAR with '0000' puts a blank in front for the sign, which trim removes. SIF 123 and a
    // slaughter date of 5 March 2024 give 0123050324ØØØØ. The first branch that applies wins, so
    // quarteringCode is reached only when both the table code and the slaughter date are null. It
    // is pasted in as SQL, and the default value needs the CCO source in the FROM list.
    return QStringLiteral(
               "CASE WHEN ITPCP.RASTREABILIDADE IS NOT NULL THEN ITPCP.RASTREABILIDADE "
               "WHEN LE.DATA_ABATE IS NOT NULL THEN "
               "trim(to_char((SELECT E.SIF FROM korva_fis.empresa e WHERE E.CODIGO_EMPRESA = "
               ":EMPRESA),'0000')||TO_CHAR(LE.data_abate,'DDMMYY')||'ØØØØ') "
               "ELSE ") +
           quarteringCode + QStringLiteral(" END");
}

// Wraps a code expression in the routine call, with the company bind as first argument. The
// expression goes in unchanged, so it must be complete SQL and its aliases must be visible where
// the result is placed.
QString reformatted(const QString &code)
{
    return sql::kReformatRoutine + QStringLiteral("(:EMPRESA, ") + code + QLatin1Char(')');
}

// Box number; the region analytic text records a piece-type-4 product as a
// hind quarter: the first 15 characters followed by "1".
QString boxNumber(const Shape &s)
{
    if (s.team)
        return QStringLiteral("IPL.NUMERO_CAIXA");
    // The piece type is that of the shown product, so the company's product parameter also affects
    // the box number. A null type counts as 0 and leaves the number as it is. A 17-character
    // number of type 4 becomes 16 characters long; one shorter than 15 keeps all its characters
    // and gains the 1.
    return QStringLiteral("CASE WHEN NVL(") + sql::kProductPieceType +
           QStringLiteral(",0) = 4 THEN SUBSTR(IPL.NUMERO_CAIXA,1,15)||'1' "
                          "ELSE IPL.NUMERO_CAIXA END");
}

// Slaughter traceability of quartered products of class CCO, per lot entry.
QStringList quarteringSource()
{
    // An inline view that ends in a comma like the other sources and is outer-joined to LE on
    // ID_LOTE_ENTRADA. A slaughter lot whose RASTREADO is not 1, null included, gives '-'. The SIF
    // is not padded here, so 123 with 5 March 2024 gives 123050324ØØØØ, without the leading zero
    // that rawTraceability adds.
    return {
        QStringLiteral("     (SELECT Q.ID_LOTE_ENTRADA,"),
        QStringLiteral("             P.TIPO_CLASSIFICACAO,"),
        QStringLiteral("             CASE WHEN LA.RASTREADO = 1 THEN"),
        QStringLiteral("                  (SELECT TO_CHAR(E.SIF) FROM korva_fis.empresa e"),
        QStringLiteral("                    WHERE E.CODIGO_EMPRESA = :EMPRESA)"),
        QStringLiteral("                  ||TO_CHAR(R.DATA_ABATE,'DDMMYY')||'ØØØØ'"),
        QStringLiteral("             ELSE '-' END RASTREABILIDADE"),
        QStringLiteral("        FROM KORVA_PCP.QUARTEIO Q,"),
        QStringLiteral("             KORVA_PEC.REGISTRO_ABATE R,"),
        QStringLiteral("             KORVA_PEC.LOTE_ABATE LA,"),
        QStringLiteral("             KORVA_VEN.PRODUTO P"),
        QStringLiteral("       WHERE R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"),
        QStringLiteral("         AND LA.ID_LOTE_ABATE    = R.ID_LOTE_ABATE"),
        QStringLiteral("         AND Q.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"),
        QStringLiteral("         AND P.TIPO_CLASSIFICACAO = 'CCO') CCO,"),
    };
}

// Merges inner rows that differ only in weights and movement date: weights 10 and 12 become 22,
// and the latest movement is kept. QTDE_LOTE and QUANTIDADE are not summed, so rows that differ in
// them stay apart. The columns outside MAX and SUM must be grouped by the text that closes the
// select, which also has to close the parenthesis and name the inner select T.
QStringList analyticOuterSelect()
{
    return {
        QStringLiteral("SELECT T.NUMERO_PEDIDO,"),
        QStringLiteral("       T.NUMERO_ROMANEIO,"),
        QStringLiteral("       T.DATA_PEDIDO,"),
        QStringLiteral("       T.DATA_FATURAMENTO,"),
        QStringLiteral("       T.RAZAO_CLIENTE,"),
        QStringLiteral("       T.CAIXA,"),
        QStringLiteral("       T.PRODUCAO,"),
        QStringLiteral("       T.HORA_PRODUCAO,"),
        QStringLiteral("       T.COD_PRODUTO,"),
        QStringLiteral("       T.DESC_PRODUTO,"),
        QStringLiteral("       T.QTDE_LOTE,"),
        QStringLiteral("       MAX(T.MOVIMENTACAO) MOVIMENTACAO,"),
        QStringLiteral("       T.CODIGO_LINHA,"),
        QStringLiteral("       T.DESCRICAO_LINHA,"),
        QStringLiteral("       T.\"Descrição_Agente\","),
        QStringLiteral("       T.Observacao,"),
        QStringLiteral("       T.prateleira,"),
        QStringLiteral("       T.TIPO_CLASSIFICACAO,"),
        QStringLiteral("       T.CODIGO_CLIENTE,"),
        QStringLiteral("       T.CODIGO_MOTORISTA,"),
        QStringLiteral("       T.MOTORISTA,"),
        QStringLiteral("       T.PLACA,"),
        QStringLiteral("       T.NUMERO_CONTAINER,"),
        QStringLiteral("       T.CODIGO_AGENTE,"),
        QStringLiteral("       T.QUANTIDADE,"),
        QStringLiteral("       ") + reformatted(QStringLiteral("T.RASTREABILIDADE")) +
            QStringLiteral(" RASTREABILIDADE,"),
        QStringLiteral("       T.ID_TABELA_PCP,"),
        QStringLiteral("       SUM(T.PESO_BRUTO) PESO_BRUTO,"),
        QStringLiteral("       SUM(T.PESO) PESO,"),
        QStringLiteral("       T.VALIDADE"),
        QStringLiteral("FROM("),
    };
}

// Supplies the columns that analyticOuterSelect reads through T, so an alias renamed or removed
// here must change there too. The quoted agent alias is case-sensitive and must match exactly.
// Nothing is aggregated at this level, and the traceability code stays raw because the outer
// select reformats it. The last column has no comma, as the FROM list follows directly.
QStringList analyticInnerColumns(const Shape &s)
{
    const QString indent = QStringLiteral("       ");
    return {
        QStringLiteral("SELECT /*PRG# 344*/ PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO,"),
        indent + QStringLiteral("PED.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO,"),
        indent + QStringLiteral("PED.DATA_EMISSAO DATA_PEDIDO,"),
        indent + QStringLiteral("PED.DATA_FATURAMENTO DATA_FATURAMENTO,"),
        indent + QStringLiteral("CLI.RAZAO_SOCIAL RAZAO_CLIENTE,"),
        indent + lotNetWeight(s) + QStringLiteral(" PESO,"),
        indent + boxNumber(s) + QStringLiteral(" CAIXA,"),
        indent + QStringLiteral("TO_CHAR(") + sql::kProductionDate +
            QStringLiteral(",'DD/MM/YYYY') PRODUCAO,"),
        indent + QStringLiteral("TO_CHAR(LE.DATA_ETIQUETA,'HH24:MI:SS') HORA_PRODUCAO,"),
        indent + sql::kProductCode + QStringLiteral(" COD_PRODUTO,"),
        indent + sql::kProductDescription + QStringLiteral(" DESC_PRODUTO,"),
        indent + QStringLiteral("IPL.QUANTIDADE QTDE_LOTE,"),
        indent + QStringLiteral("IPL.DATA_MOVIMENTACAO MOVIMENTACAO,"),
        indent + sql::kLineCode + QStringLiteral(" CODIGO_LINHA,"),
        indent + sql::kLineDescription + QStringLiteral(" DESCRICAO_LINHA,"),
        indent + QStringLiteral("rep.razao_social \"Descrição_Agente\","),
        indent + QStringLiteral("substr(ltrim(PED.Observacao),1,100) Observacao,"),
        indent + QStringLiteral("decode(IPL.ID_ITEM_PRATELEIRA,NULL,'',PRA.CORREDOR||'/'||"
                                "PRA.NUMERO_PRATELEIRA||'/'||IPR.NIVEL||'/'||IPR.POSICAO) "
                                "prateleira,"),
        indent + rawTraceability() + QStringLiteral(" RASTREABILIDADE,"),
        indent + sql::kProductClass + QStringLiteral(" TIPO_CLASSIFICACAO,"),
        indent + QStringLiteral("CLI.CODIGO_CLIENTE CODIGO_CLIENTE,"),
        indent + QStringLiteral("FUN.CODIGO_FUNCIONARIO CODIGO_MOTORISTA,"),
        indent + QStringLiteral("FUN.NOME MOTORISTA,"),
        indent + QStringLiteral("ROM.PLACA_VEICULO PLACA,"),
        indent + sql::kContainer + QStringLiteral(" NUMERO_CONTAINER,"),
        indent + QStringLiteral("REP.CODIGO_REPRESENTANTE CODIGO_AGENTE,"),
        indent + lotGrossWeight(s) + QStringLiteral(" PESO_BRUTO,"),
        indent + QStringLiteral("NVL(LE.QUANTIDADE,0) QUANTIDADE,"),
        indent + QStringLiteral("ITPCP.ID_TABELA_PCP ID_TABELA_PCP,"),
        indent + QStringLiteral("TO_CHAR(LE.DATA_VALIDADE,'DD/MM/YYYY') VALIDADE"),
    };
}

// These columns sit in a single aggregated select with no inner query, so the expressions outside
// SUM have to be repeated in the closing GROUP BY. Changing one of them here means changing its
// grouping line as well.
QStringList syntheticColumns(const Shape &s)
{
    // Weights are rounded to three decimals, except the net sum of the plain region text, which is
    // left as added up. LEE must be tested first, because its weight depends on the origin of each
    // entry.
    QString net;
    if (s.teamLotEntry)
        net = QStringLiteral("ROUND(SUM(") + lotNetWeight(s) + QStringLiteral("),3)");
    else if (s.traceability)
        net = QStringLiteral("round(SUM(IPL.PESO),3)");
    else
        net = QStringLiteral("sum(IPL.PESO)");

    // Without a computed code a single blank fills the column, so the synthetic texts return the
    // same column names either way.
    const QString traceability =
        s.traceability ? reformatted(rawTraceability()) : QStringLiteral("' '");
    const QString indent = QStringLiteral("       ");
    // QUEBRA_REL yields the line code for :QUEBRA 0 and the order number for other values, null
    // included. It has no comma after it, so columns put in place of the marker on the next line
    // must bring their own leading comma.
    return {
        QStringLiteral("SELECT ") + sql::kProductCode + QStringLiteral(" COD_PRODUTO,"),
        indent + sql::kProductDescription + QStringLiteral(" DESC_PRODUTO,"),
        indent + sql::kLineCode + QStringLiteral(" CODIGO_LINHA,"),
        indent + sql::kLineDescription + QStringLiteral(" DESCRICAO_LINHA,"),
        indent + net + QStringLiteral(" PESO,"),
        indent + QStringLiteral("SUM(IPL.QUANTIDADE) QTDE_LOTE,"),
        indent + traceability + QStringLiteral(" RASTREABILIDADE,"),
        indent + QStringLiteral("TO_CHAR(") + sql::kProductionDate +
            QStringLiteral(",'DD/MM/YYYY') PRODUCAO,"),
        indent + QStringLiteral("round(SUM(") + lotGrossWeight(s) +
            QStringLiteral("),3) PESO_BRUTO,"),
        indent + QStringLiteral("SUM(NVL(LE.QUANTIDADE,0)) QUANTIDADE,"),
        indent + QStringLiteral("ROM.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO,"),
        indent + QStringLiteral("PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO,"),
        indent + sql::kRemarks + QStringLiteral(" OBSERVACAO,"),
        indent + QStringLiteral("TO_CHAR(LE.DATA_VALIDADE,'DD/MM/YYYY') VALIDADE,"),
        indent + QStringLiteral("DECODE(:QUEBRA, 0, LIN.CODIGO_LINHA, PED.SEQUENCIAL_PEDIDO) "
                                "QUEBRA_REL"),
        app::detailsMarker(),
    };
}

// Each entry that closes a source ends in a comma, whatever flags are set, so optional sources can
// be added in sequence without checking which one comes last.
QStringList sources(const Shape &s)
{
    QStringList from = {
        QStringLiteral("FROM KORVA_VEN.PEDIDO PED,"),
        QStringLiteral("     KORVA_VEN.ITEM_PEDIDO ITP,"),
        QStringLiteral("     KORVA_VEN.ITEM_PEDIDO_LOTE IPL,"),
        QStringLiteral("     KORVA_VEN.PRODUTO PRD_PED,"),
        QStringLiteral("     KORVA_VEN.PRODUTO PRD_EXP,"),
        QStringLiteral("     KORVA_VEN.LINHA LIN,"),
        QStringLiteral("     KORVA_VEN.LINHA LIN_EXP,"),
        QStringLiteral("     KORVA_VEN.PARAMETROS PRM,"),
        QStringLiteral("     KORVA_FIN.CLIENTE CLI,"),
        QStringLiteral("     KORVA_FIN.REPRESENTANTE rep,"),
        QStringLiteral("     KORVA_VEN.ROMANEIO ROM,"),
        QStringLiteral("     KORVA_RH.FUNCIONARIO FUN,"),
        QStringLiteral("     KORVA_PCP.LOTE_ENTRADA LE,"),
    };
    if (s.teamLotEntry)
        from << QStringLiteral("     KORVA_PCP.LOTE_ENTRADA LEE,");
    if (s.analytic)
        from << QStringLiteral("     KORVA_PCP.ITEM_PRATELEIRA IPR,")
             << QStringLiteral("     KORVA_PCP.PRATELEIRA PRA,")
             << QStringLiteral("     KORVA_PCP.ITEM_TABELA_PCP ITPCP,");
    // Takes the place of the plain ITPCP table. A table row with a null code reads as '-' here,
    // which is not null, so rawTraceability stops at its first branch; the slaughter date and
    // quartering code count only for lot entries without a table row.
    if (s.traceability)
        from << QStringLiteral("     (SELECT ID_ITEM_TABELA_PCP,")
             << QStringLiteral("             NVL(RASTREABILIDADE,'-') RASTREABILIDADE")
             << QStringLiteral("        FROM KORVA_PCP.ITEM_TABELA_PCP)ITPCP,");
    if (s.analytic || s.traceability)
        from << quarteringSource();
    // FU has no join condition of its own; the region access rule is what tests it. A session user
    // without a FUNCIONARIO row makes this source empty, and the whole statement then returns no
    // rows.
    if (!s.team)
        from << QStringLiteral("     ") + DispatchStatements::regionFlagSource() + QLatin1Char(',');
    // The last source takes no comma.
    from.last().chop(1);
    // Exactly one character was cut from the last entry, so a source added without a trailing
    // comma would lose a letter of its alias.
    return from;
}

// Uses Oracle's (+) notation: orders without a load list, and load lists without a driver, stay in
// the result with nulls. The client, representative, products, lines and company parameters are
// inner joins, so an order lacking one of them disappears.
QStringList conditions(const Shape &s)
{
    QStringList where = {
        QStringLiteral("WHERE PED.SEQUENCIAL_PEDIDO      = ITP.SEQUENCIAL_PEDIDO"),
        QStringLiteral("  AND PED.CODIGO_CLIENTE         = CLI.CODIGO_CLIENTE"),
        QStringLiteral("  AND PED.CODIGO_REPRESENTANTE   = rep.codigo_representante"),
        QStringLiteral("  AND ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("  AND ") + productKey(s.orderedProduct) +
            QStringLiteral(" = PRD_PED.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  AND ") + productKey(s.dispatchedProduct) +
            QStringLiteral(" = PRD_EXP.SEQUENCIAL_PRODUTO"),
        QStringLiteral("  AND PRD_PED.SEQUENCIAL_LINHA   = LIN.SEQUENCIAL_LINHA"),
        QStringLiteral("  AND PRD_EXP.SEQUENCIAL_LINHA   = LIN_EXP.SEQUENCIAL_LINHA"),
        QStringLiteral("  AND PED.CODIGO_EMPRESA         = PRM.CODIGO_EMPRESA"),
        QStringLiteral("  AND ROM.CODIGO_MOTORISTA       = FUN.CODIGO_FUNCIONARIO(+)"),
        QStringLiteral("  AND PED.SEQUENCIAL_ROMANEIO    = ROM.SEQUENCIAL_ROMANEIO(+)"),
        s.lotEntryRequired
            ? QStringLiteral("  AND IPL.ID_ITEM_PEDIDO_LOTE    = LE.ID_ITEM_PEDIDO_LOTE")
            : QStringLiteral("  AND IPL.ID_ITEM_PEDIDO_LOTE    = LE.ID_ITEM_PEDIDO_LOTE(+)"),
    };
    // An inner join: dispatched lots without a matching LEE row are left out, even though LE is
    // optional in the same text.
    if (s.teamLotEntry)
        where << QStringLiteral("  AND IPL.ID_ITEM_PEDIDO_LOTE    = LEE.ID_ITEM_PEDIDO_LOTE");
    if (s.analytic)
        where << QStringLiteral("  AND IPL.ID_ITEM_PRATELEIRA     = IPR.ID_ITEM_PRATELEIRA(+)")
              << QStringLiteral("  AND IPR.ID_PRATELEIRA          = PRA.ID_PRATELEIRA(+)");
    // The test must match the one that adds ITPCP and CCO in sources(); a source without its join
    // line would multiply the rows. Both joins are outer, so a lot entry with neither a table row
    // nor a quartering is kept.
    if (s.analytic || s.traceability)
        where << QStringLiteral("  AND LE.ID_ITEM_TABELA_PCP      = ITPCP.ID_ITEM_TABELA_PCP(+)")
              << QStringLiteral("  AND LE.ID_LOTE_ENTRADA         = CCO.ID_LOTE_ENTRADA(+)");
    where << QStringLiteral("  AND PED.CODIGO_EMPRESA         = :EMPRESA");
    where << DispatchStatements::accessRule(s.team);
    // The list ends inside the WHERE clause after a complete condition, which lets further AND
    // lines follow.
    return where;
}

} // namespace

QString DispatchStatements::regionFlagSource()
{
    // USER is the name of the Oracle session's user, so visibility follows the database login and
    // no bind is needed.
    return QStringLiteral(
        "(SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER) FU");
}

QStringList DispatchStatements::accessRule(bool team)
{
    // EXISTS keeps an order to one row even if the user is listed in its team more than once. An
    // order without a team matches nobody and stays hidden. This rule does not use FU, so a team
    // statement can do without that source.
    if (team)
        return {QStringLiteral("  AND EXISTS (SELECT 1 FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EVU"),
                QStringLiteral("               WHERE EVU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA"),
                QStringLiteral("                 AND EVU.USERNAME = USER)")};
    // Flag 1 shows orders of all regions, 0 only those of the user's regions, and a null flag or
    // another value shows none. The outer parentheses hold the OR together; without them,
    // conditions appended later would bind to the second branch alone.
    return {QStringLiteral("  AND (FU.VISUALIZAR_REGIOES = 1"),
            QStringLiteral("       OR (FU.VISUALIZAR_REGIOES = 0"),
            QStringLiteral("           AND EXISTS (SELECT 1 FROM KORVA_FIN.REGIAO_USUARIO RU"),
            QStringLiteral("                        WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                           "PED.SEQUENCIAL_REGIAO_VENDA"),
            QStringLiteral("                          AND RU.USUARIO = USER)))")};
}

// Gives other statements the same order of choice and the same formatting. The caller's FROM list
// must provide ITPCP and LE, and quarteringCode must be valid there; CCO is needed only if that
// expression names it. The bind :EMPRESA occurs twice, as routine argument and in the SIF lookup.
QString DispatchStatements::traceabilityCode(const QString &quarteringCode)
{
    return reformatted(rawTraceability(quarteringCode));
}

QList<DispatchStatements::Component> DispatchStatements::components()
{
    // Kept by hand: a new enumerator does not appear to callers that loop over this list until it
    // is added here.
    return {Component::Analitico,       Component::AnaliticoEquipe, Component::Sintetico,
            Component::SinteticoEquipe, Component::SinteticoRast,   Component::SinteticoEquipeRast};
}

QString DispatchStatements::componentName(Component component)
{
    switch (component) {
    case Component::Analitico:
        return QStringLiteral("Q_ExpedicaoAnalitico");
    case Component::AnaliticoEquipe:
        return QStringLiteral("Q_ExpedicaoAnaliticoEquipe");
    case Component::Sintetico:
        return QStringLiteral("Q_ExpedicaoSintetico");
    case Component::SinteticoEquipe:
        return QStringLiteral("Q_ExpedicaoSinteticoEquipe");
    case Component::SinteticoRast:
        return QStringLiteral("Q_ExpedicaoSinteticoRast");
    case Component::SinteticoEquipeRast:
        return QStringLiteral("Q_ExpedicaoSinteticoEquipeRast");
    }
    // Reached only by a value outside the enumeration, which gets an empty name instead of an
    // error.
    return {};
}

QStringList DispatchStatements::text(Component component)
{
    // One Shape feeds the columns, sources and conditions, which keeps the aliases of the three
    // parts consistent.
    const Shape s = shapeOf(component);
    QStringList lines;
    if (s.analytic)
        lines << analyticOuterSelect() << analyticInnerColumns(s);
    else
        lines << syntheticColumns(s);
    // The FROM list must follow the columns directly: in an analytic text it belongs to the inner
    // select, which is still open here.
    lines << sources(s) << conditions(s);
    return lines;
}

bool DispatchStatements::isAnalytic(Component component)
{
    return shapeOf(component).analytic;
}

bool DispatchStatements::isTeam(Component component)
{
    return shapeOf(component).team;
}

DispatchStatements::Component DispatchStatements::choose(bool synthetic, bool regionMode,
                                                         bool traceability)
{
    // The traceability argument is ignored for analytic reports, because both analytic texts
    // select the code anyway.
    if (!synthetic)
        return regionMode ? Component::Analitico : Component::AnaliticoEquipe;
    if (regionMode)
        return traceability ? Component::SinteticoRast : Component::Sintetico;
    // For example, synthetic with regionMode false and traceability true gives
    // SinteticoEquipeRast.
    return traceability ? Component::SinteticoEquipeRast : Component::SinteticoEquipe;
}

} // namespace korva::dispatch
