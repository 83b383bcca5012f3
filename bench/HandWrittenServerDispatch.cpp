/*
 * Assembles two PostgreSQL SELECT texts from string pieces and returns them without running them.
 * Both take their joins, company condition and region rule from fromAndWhere(), so a change there
 * moves both. The analytic text computes its columns in an inner query and groups them in an outer
 * one, which lets the outer query name long expressions by alias; the synthetic text groups
 * directly and so repeats its expressions in full. $1, $2 and $3 keep their meaning through all
 * pieces, and the caller binds them in that order.
 */
#include "bench/HandWrittenServerDispatch.h"

#include "bench/HandWrittenParts.h"

#include <QStringList>

namespace korva::bench {

namespace {

QString line(const char *column)
{
    // An unset EXIBE_PROD_EXPEDICAO counts as 0 and picks LIN, the line of the ordered product.
    // shownProduct() falls to PRD_PED in the same case, so product and line come from the same
    // side.
    return QStringLiteral("CASE WHEN COALESCE(PRM.EXIBE_PROD_EXPEDICAO, 0) = 1 THEN LIN_EXP.%1 "
                          "ELSE LIN.%1 END")
        .arg(QLatin1String(column));
}

// Sources and conditions shared by both statements; the region rule for $2,
// then the condition 'filter' when given.
QString fromAndWhere(bool analytic, const QString &filter)
{
    // One row comes out per box of an order's item. Inner joins drop an order that lacks its
    // parameters, client or representative, while the left joins keep boxes without a load list,
    // driver or lot entry and leave those columns null. FU supplies the session user's region flag
    // to every row; when $2 matches no USERNAME it is empty, and the cross join then returns no
    // rows at all.
    QString from = QStringLiteral(
        " FROM korva_ven.pedido PED"
        " JOIN korva_ven.parametros PRM ON PRM.CODIGO_EMPRESA = PED.CODIGO_EMPRESA"
        " JOIN korva_fin.cliente CLI ON CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE"
        " JOIN korva_fin.representante REP"
        " ON REP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE"
        " JOIN korva_ven.item_pedido ITP ON ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"
        " JOIN korva_ven.item_pedido_lote IPL"
        " ON IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO"
        " JOIN korva_ven.produto PRD_PED ON PRD_PED.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO"
        " JOIN korva_ven.produto PRD_EXP ON PRD_EXP.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO"
        " JOIN korva_ven.linha LIN ON LIN.SEQUENCIAL_LINHA = PRD_PED.SEQUENCIAL_LINHA"
        " JOIN korva_ven.linha LIN_EXP ON LIN_EXP.SEQUENCIAL_LINHA = PRD_EXP.SEQUENCIAL_LINHA"
        " CROSS JOIN (SELECT VISUALIZAR_REGIOES FROM korva_rh.funcionario"
        " WHERE USERNAME = $2) FU"
        " LEFT JOIN korva_ven.romaneio ROM ON ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO"
        " LEFT JOIN korva_rh.funcionario FUN ON FUN.CODIGO_FUNCIONARIO = ROM.CODIGO_MOTORISTA"
        " LEFT JOIN korva_pcp.lote_entrada LE"
        " ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE");
    // These joins build on IPL and LE, so they must follow the text above. CCO gives a lot its
    // code through the quartering and slaughter records, for products classified 'CCO': the
    // company's SIF as it stands, the slaughter date and four 'Ø' when RASTREADO is 1, else '-'.
    // Lots without such a record get null.
    if (analytic)
        from += QStringLiteral(
            " LEFT JOIN korva_pcp.item_prateleira IPR"
            " ON IPR.ID_ITEM_PRATELEIRA = IPL.ID_ITEM_PRATELEIRA"
            " LEFT JOIN korva_pcp.prateleira PRA ON PRA.ID_PRATELEIRA = IPR.ID_PRATELEIRA"
            " LEFT JOIN korva_pcp.item_tabela_pcp ITPCP"
            " ON ITPCP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP"
            " LEFT JOIN (SELECT Q.ID_LOTE_ENTRADA, P.TIPO_CLASSIFICACAO,"
            " CASE WHEN LA.RASTREADO = 1 THEN (SELECT E.SIF::text"
            " FROM korva_fis.empresa E WHERE E.CODIGO_EMPRESA = $1)"
            " || to_char(R.DATA_ABATE, 'DDMMYY') || 'ØØØØ' ELSE '-' END RASTREABILIDADE"
            " FROM korva_pcp.quarteio Q"
            " JOIN korva_pec.registro_abate R ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
            " JOIN korva_pec.lote_abate LA ON LA.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
            " JOIN korva_ven.produto P ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO"
            " WHERE P.TIPO_CLASSIFICACAO = 'CCO') CCO"
            " ON CCO.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA");
    // A flag of 1 shows every region, 0 shows the orders whose region is listed for the user in
    // regiao_usuario, and a null or other value shows none. The parentheses around filter matter:
    // without them an OR inside it would bind more loosely than the ANDs before it and let in rows
    // of other companies or regions.
    return from +
           QStringLiteral(" WHERE PED.CODIGO_EMPRESA = $1"
                          " AND (FU.VISUALIZAR_REGIOES = 1 OR (FU.VISUALIZAR_REGIOES = 0"
                          " AND EXISTS (SELECT 1 FROM korva_fin.regiao_usuario RU"
                          " WHERE RU.SEQUENCIAL_REGIAO_VENDA = PED.SEQUENCIAL_REGIAO_VENDA"
                          " AND RU.USUARIO = $2)))") +
           (filter.isEmpty() ? QString() : QStringLiteral(" AND (") + filter + QLatin1Char(')'));
}

} // namespace

QString handWrittenServerAnalytic(const QString &filter)
{
    // The first source that has a value wins: the code stored in ITPCP, then one built from the
    // lot's slaughter date, then the CCO join's. For SIF 123 and 5 March 2026 the built code is
    // '0123' || '050326' || 'ØØØØ', which groupsOfFour() prints as '0123-0503-26ØØ-ØØ'. lpad also
    // cuts a longer SIF to four characters.
    const QString rawCode =
        QStringLiteral("CASE WHEN ITPCP.RASTREABILIDADE IS NOT NULL THEN ITPCP.RASTREABILIDADE"
                       " WHEN LE.DATA_ABATE IS NOT NULL THEN lpad((SELECT E.SIF::text"
                       " FROM korva_fis.empresa E WHERE E.CODIGO_EMPRESA = $1), 4, '0')"
                       " || to_char(LE.DATA_ABATE, 'DDMMYY') || 'ØØØØ'"
                       " ELSE CCO.RASTREABILIDADE END");
    // Still one row per box; the outer query adds up the weights of rows that agree in all grouped
    // columns. With TIPO_PECA 4 the box number keeps 15 characters and ends in '1', so boxes that
    // differ only after character 15 share one CAIXA and can fall into one group. The COALESCEs in
    // PRATELEIRA are needed because || with a null gives null: corridor 2, no shelf number, level
    // 1 and position 3 read '2//1/3'. Gross weight is the tare plus the lot's standard weight, or
    // plus the box's own when there is none.
    const QString inner =
        QStringLiteral("SELECT PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO,"
                       " PED.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO, PED.DATA_EMISSAO DATA_PEDIDO,"
                       " PED.DATA_FATURAMENTO DATA_FATURAMENTO, CLI.RAZAO_SOCIAL RAZAO_CLIENTE,"
                       " IPL.PESO PESO, CASE WHEN COALESCE(") +
        shownProduct("TIPO_PECA") +
        QStringLiteral(", 0) = 4 THEN substr(IPL.NUMERO_CAIXA, 1, 15) || '1'"
                       " ELSE IPL.NUMERO_CAIXA END CAIXA,"
                       " to_char(COALESCE(LE.DATA_IMPRESSA, IPL.DATA_PRODUCAO), 'DD/MM/YYYY')"
                       " PRODUCAO, to_char(LE.DATA_ETIQUETA, 'HH24:MI:SS') HORA_PRODUCAO, ") +
        shownProduct("CODIGO_PRODUTO") + QStringLiteral(" COD_PRODUTO, ") +
        shownProduct("DESCRICAO") +
        QStringLiteral(" DESC_PRODUTO, IPL.QUANTIDADE QTDE_LOTE,"
                       " IPL.DATA_MOVIMENTACAO MOVIMENTACAO, ") +
        line("CODIGO_LINHA") + QStringLiteral(" CODIGO_LINHA, ") + line("DESCRICAO") +
        QStringLiteral(" DESCRICAO_LINHA, REP.RAZAO_SOCIAL \"Descrição_Agente\","
                       " NULLIF(substr(ltrim(PED.OBSERVACAO), 1, 100), '') OBSERVACAO,"
                       " CASE WHEN IPL.ID_ITEM_PRATELEIRA IS NOT NULL THEN"
                       " COALESCE(PRA.CORREDOR::text, '') || '/'"
                       " || COALESCE(PRA.NUMERO_PRATELEIRA::text, '')"
                       " || '/' || COALESCE(IPR.NIVEL::text, '') || '/'"
                       " || COALESCE(IPR.POSICAO::text, '') END PRATELEIRA, ") +
        rawCode + QStringLiteral(" RASTREABILIDADE, ") + groupsOfFour(rawCode) +
        QStringLiteral(" RASTREABILIDADE_IMPRESSA, ") + shownProduct("TIPO_CLASSIFICACAO") +
        QStringLiteral(" TIPO_CLASSIFICACAO, CLI.CODIGO_CLIENTE CODIGO_CLIENTE,"
                       " FUN.CODIGO_FUNCIONARIO CODIGO_MOTORISTA, FUN.NOME MOTORISTA,"
                       " ROM.PLACA_VEICULO PLACA,"
                       " COALESCE(NULLIF(ROM.NUMERO_CONTAINER, ''), '-') NUMERO_CONTAINER,"
                       " REP.CODIGO_REPRESENTANTE CODIGO_AGENTE,"
                       " COALESCE(LE.TARA_TOTAL, 0) + COALESCE(LE.PESO_PADRAO_REAL, IPL.PESO)"
                       " PESO_BRUTO, COALESCE(LE.QUANTIDADE, 0) QUANTIDADE,"
                       " ITPCP.ID_TABELA_PCP ID_TABELA_PCP,"
                       " to_char(LE.DATA_VALIDADE, 'DD/MM/YYYY') VALIDADE") +
        fromAndWhere(true, filter);

    // The printed code depends only on the raw one, which is grouped on.
    return QStringLiteral(
               "SELECT T.NUMERO_PEDIDO, T.NUMERO_ROMANEIO, T.DATA_PEDIDO, T.DATA_FATURAMENTO,"
               " T.RAZAO_CLIENTE, T.CAIXA, T.PRODUCAO, T.HORA_PRODUCAO, T.COD_PRODUTO,"
               " T.DESC_PRODUTO, T.QTDE_LOTE, MAX(T.MOVIMENTACAO) MOVIMENTACAO, T.CODIGO_LINHA,"
               " T.DESCRICAO_LINHA, T.\"Descrição_Agente\", T.OBSERVACAO, T.PRATELEIRA,"
               " T.TIPO_CLASSIFICACAO, T.CODIGO_CLIENTE, T.CODIGO_MOTORISTA, T.MOTORISTA,"
               " T.PLACA, T.NUMERO_CONTAINER, T.CODIGO_AGENTE, T.QUANTIDADE,"
               " T.RASTREABILIDADE_IMPRESSA RASTREABILIDADE, T.ID_TABELA_PCP,"
               " SUM(T.PESO_BRUTO) PESO_BRUTO, SUM(T.PESO) PESO, T.VALIDADE FROM (") +
           inner +
           QStringLiteral(
               ") T GROUP BY T.NUMERO_PEDIDO, T.NUMERO_ROMANEIO, T.DATA_PEDIDO,"
               " T.DATA_FATURAMENTO, T.RAZAO_CLIENTE, T.CAIXA, T.PRODUCAO, T.HORA_PRODUCAO,"
               " T.COD_PRODUTO, T.DESC_PRODUTO, T.QTDE_LOTE, T.CODIGO_LINHA, T.DESCRICAO_LINHA,"
               " T.\"Descrição_Agente\", T.OBSERVACAO, T.PRATELEIRA, T.RASTREABILIDADE,"
               " T.RASTREABILIDADE_IMPRESSA, T.TIPO_CLASSIFICACAO, T.CODIGO_CLIENTE,"
               " T.CODIGO_MOTORISTA, T.MOTORISTA, T.PLACA, T.NUMERO_CONTAINER, T.CODIGO_AGENTE,"
               " T.QUANTIDADE, T.ID_TABELA_PCP, T.VALIDADE"
               " ORDER BY T.NUMERO_PEDIDO NULLS LAST, T.CODIGO_LINHA NULLS LAST,"
               " to_char(T.COD_PRODUTO, '999999') NULLS LAST, T.PRODUCAO NULLS LAST,"
               " T.HORA_PRODUCAO NULLS LAST");
}

QString handWrittenServerSynthetic(const QString &filter)
{
    // Kept as a date for grouping and sorting, so 15 January comes before 2 October; to_char makes
    // the printed text from it only in the SELECT list.
    const QString productionDay = QStringLiteral("COALESCE(LE.DATA_IMPRESSA, IPL.DATA_PRODUCAO)");
    const QString remarks = syntheticRemarks();
    // The line texts passed here must equal those selected below, since PostgreSQL accepts an
    // unaggregated expression only when it can be derived from the GROUP BY list.
    const QStringList groups =
        syntheticGroups(productionDay, line("CODIGO_LINHA"), line("DESCRICAO"));
    // QUEBRA_REL is the first sort key: $3 = 0 breaks by the ordered product's line, another value
    // by order. The order number is grouped on either way, so $3 changes the sequence of the rows
    // and not their totals. ORDER BY can name QUEBRA_REL because it stands alone there; inside
    // to_char an output name is not allowed, so the product expression is written out again.
    return QStringLiteral("SELECT ") + shownProduct("CODIGO_PRODUTO") +
           QStringLiteral(" COD_PRODUTO, ") + shownProduct("DESCRICAO") +
           QStringLiteral(" DESC_PRODUTO, ") + line("CODIGO_LINHA") +
           QStringLiteral(" CODIGO_LINHA, ") + line("DESCRICAO") +
           QStringLiteral(" DESCRICAO_LINHA, SUM(IPL.PESO) PESO,"
                          " SUM(IPL.QUANTIDADE) QTDE_LOTE, ' ' RASTREABILIDADE,"
                          " to_char(") +
           productionDay +
           QStringLiteral(", 'DD/MM/YYYY') PRODUCAO, round(SUM(COALESCE(LE.TARA_TOTAL, 0)"
                          " + COALESCE(LE.PESO_PADRAO_REAL, IPL.PESO)), 3) PESO_BRUTO,"
                          " SUM(COALESCE(LE.QUANTIDADE, 0)) QUANTIDADE,"
                          " ROM.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO,"
                          " PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO, ") +
           remarks +
           QStringLiteral(" OBSERVACAO, to_char(LE.DATA_VALIDADE, 'DD/MM/YYYY') VALIDADE,"
                          " CASE WHEN $3::numeric = 0 THEN LIN.CODIGO_LINHA"
                          " ELSE PED.SEQUENCIAL_PEDIDO END QUEBRA_REL") +
           fromAndWhere(false, filter) + QStringLiteral(" GROUP BY ") +
           groups.join(QStringLiteral(", ")) +
           QStringLiteral(" ORDER BY QUEBRA_REL NULLS LAST, to_char(") +
           shownProduct("CODIGO_PRODUTO") + QStringLiteral(", '999999') NULLS LAST, ") +
           productionDay + QStringLiteral(" NULLS LAST");
}

} // namespace korva::bench
