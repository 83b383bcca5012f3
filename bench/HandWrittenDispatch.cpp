/*
 * Builds the text of two SQLite SELECTs for the dispatch report, one per printed box and one
 * summed by product and day; nothing is run here. Both share the joins and the region rule of
 * fromAndWhere() and take the product and line columns from small helpers, so that each column is
 * chosen by the same rule wherever it appears. The caller has to bind :EMPRESA and :USUARIO, and
 * for the synthetic statement also :QUEBRA. The pieces are joined as plain strings, so each must
 * bring its own spaces and commas.
 */
#include "bench/HandWrittenDispatch.h"

#include "bench/HandWrittenParts.h"

#include <QStringList>

namespace korva::bench {

namespace {

// Day numbers count from 1899-12-30, Julian day 2415018.5.
QString dateText(const QString &format, const QString &day)
{
    // Adding the offset turns a day number into the Julian day strftime() expects: 45000 becomes
    // 2460018.5, which is 2023-03-15. A null day gives null. Both arguments go into one arg()
    // call, so percent signs inside the format are not taken for place markers.
    return QStringLiteral("strftime('%1', %2 + 2415018.5)").arg(format, day);
}

// The company's parameter decides whether the line of the shipped product (LIN_EXP) or of the
// ordered one (LIN) is shown; null counts as the ordered one. arg() fills both markers with the
// same column name.
const char kLine[] =
    "CASE WHEN IFNULL(PRM.EXIBE_PROD_EXPEDICAO, 0) = 1 THEN LIN_EXP.%1 ELSE LIN.%1 END";

QString line(const char *column)
{
    return QString::fromLatin1(kLine).arg(QLatin1String(column));
}

// Product codes print right-aligned in seven characters ('999999').
QString productSortKey(const QString &code)
{
    // The text sorts like the number because of the leading spaces: 42 becomes five spaces and
    // "42", and so comes before 100. A code such as 1234567 becomes "#######", which sorts after
    // the padded codes from 0 to 999999; a null code takes that branch too. Only one arg() may be
    // applied here: '%7d' also looks like a place marker, and a second call would replace it.
    return QStringLiteral("CASE WHEN abs(%1) <= 999999 THEN printf('%7d', %1)"
                          " ELSE '#######' END")
        .arg(code);
}

// Sources and conditions shared by both statements; the region rule for :USUARIO.
QString fromAndWhere(bool analytic)
{
    // The inner joins drop a box whose order, client, agent, product or line is missing, while the
    // left joins keep boxes without a load list, driver or lot entry. FU has no join condition: it
    // adds the user's region flag to every row, and a user without an employee row gets an empty
    // result.
    QString from = QStringLiteral(
        " FROM korva_ven__pedido PED"
        " JOIN korva_ven__parametros PRM ON PRM.CODIGO_EMPRESA = PED.CODIGO_EMPRESA"
        " JOIN korva_fin__cliente CLI ON CLI.CODIGO_CLIENTE = PED.CODIGO_CLIENTE"
        " JOIN korva_fin__representante REP"
        " ON REP.CODIGO_REPRESENTANTE = PED.CODIGO_REPRESENTANTE"
        " JOIN korva_ven__item_pedido ITP ON ITP.SEQUENCIAL_PEDIDO = PED.SEQUENCIAL_PEDIDO"
        " JOIN korva_ven__item_pedido_lote IPL"
        " ON IPL.SEQUENCIAL_ITEM_PEDIDO = ITP.SEQUENCIAL_ITEM_PEDIDO"
        " JOIN korva_ven__produto PRD_PED ON PRD_PED.SEQUENCIAL_PRODUTO = ITP.SEQUENCIAL_PRODUTO"
        " JOIN korva_ven__produto PRD_EXP ON PRD_EXP.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO"
        " JOIN korva_ven__linha LIN ON LIN.SEQUENCIAL_LINHA = PRD_PED.SEQUENCIAL_LINHA"
        " JOIN korva_ven__linha LIN_EXP ON LIN_EXP.SEQUENCIAL_LINHA = PRD_EXP.SEQUENCIAL_LINHA"
        " JOIN (SELECT VISUALIZAR_REGIOES FROM korva_rh__funcionario"
        " WHERE USERNAME = :USUARIO) FU"
        " LEFT JOIN korva_ven__romaneio ROM ON ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO"
        " LEFT JOIN korva_rh__funcionario FUN ON FUN.CODIGO_FUNCIONARIO = ROM.CODIGO_MOTORISTA"
        " LEFT JOIN korva_pcp__lote_entrada LE"
        " ON LE.ID_ITEM_PEDIDO_LOTE = IPL.ID_ITEM_PEDIDO_LOTE");
    // IPR, PRA, ITPCP and CCO exist only in the analytic statement, so the synthetic one must not
    // refer to them. The CCO part builds a tracing code from the slaughter date: with SIF 123 and
    // 5 March 2024 it is "123050324ØØØØ", or "-" when the slaughter lot is not traced. The SIF is
    // not padded here, unlike in handWrittenAnalytic().
    if (analytic)
        from +=
            QStringLiteral(
                " LEFT JOIN korva_pcp__item_prateleira IPR"
                " ON IPR.ID_ITEM_PRATELEIRA = IPL.ID_ITEM_PRATELEIRA"
                " LEFT JOIN korva_pcp__prateleira PRA ON PRA.ID_PRATELEIRA = IPR.ID_PRATELEIRA"
                " LEFT JOIN korva_pcp__item_tabela_pcp ITPCP"
                " ON ITPCP.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP"
                " LEFT JOIN (SELECT Q.ID_LOTE_ENTRADA, P.TIPO_CLASSIFICACAO,"
                " CASE WHEN LA.RASTREADO = 1 THEN (SELECT CAST(E.SIF AS TEXT)"
                " FROM korva_fis__empresa E WHERE E.CODIGO_EMPRESA = :EMPRESA) || ") +
            dateText(QStringLiteral("%d%m"), QStringLiteral("R.DATA_ABATE")) +
            QStringLiteral(" || substr(") +
            dateText(QStringLiteral("%Y"), QStringLiteral("R.DATA_ABATE")) +
            QStringLiteral(", 3) || 'ØØØØ' ELSE '-' END RASTREABILIDADE"
                           " FROM korva_pcp__quarteio Q"
                           " JOIN korva_pec__registro_abate R"
                           " ON R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE"
                           " JOIN korva_pec__lote_abate LA ON LA.ID_LOTE_ABATE = R.ID_LOTE_ABATE"
                           " JOIN korva_ven__produto P"
                           " ON P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO"
                           " WHERE P.TIPO_CLASSIFICACAO = 'CCO') CCO"
                           " ON CCO.ID_LOTE_ENTRADA = LE.ID_LOTE_ENTRADA");
    // A flag of 1 shows the orders of all regions and 0 only those of regions listed for the user;
    // null or another value shows none. No load list or date condition is added, so the statements
    // cover all of the company's orders that the user may see.
    return from + QStringLiteral(" WHERE PED.CODIGO_EMPRESA = :EMPRESA"
                                 " AND (FU.VISUALIZAR_REGIOES = 1 OR (FU.VISUALIZAR_REGIOES = 0"
                                 " AND EXISTS (SELECT 1 FROM korva_fin__regiao_usuario RU"
                                 " WHERE RU.SEQUENCIAL_REGIAO_VENDA = PED.SEQUENCIAL_REGIAO_VENDA"
                                 " AND RU.USUARIO = :USUARIO)))");
}

} // namespace

// Works in two levels: the inner SELECT computes the printed values for each joined row, and the
// outer one groups rows that print alike, adds their weights and keeps the latest movement. A new
// inner column that is to be printed must also be added to the outer SELECT and, unless
// aggregated, to its GROUP BY.
QString handWrittenAnalytic()
{
    // The lot entry's date goes first; the box's own production date stands in when there is no
    // entry or it has no date.
    const QString productionDate = dateText(
        QStringLiteral("%d/%m/%Y"), QStringLiteral("IFNULL(LE.DATA_IMPRESSA, IPL.DATA_PRODUCAO)"));
    // Three sources in order of preference: the code stored with the PCP item, one built from the
    // lot entry's slaughter date, and the CCO code, which may be null. The built code pads the SIF
    // to four digits: 123 and 5 March 2024 give "0123050324ØØØØ".
    const QString rawCode =
        QStringLiteral("CASE WHEN ITPCP.RASTREABILIDADE IS NOT NULL THEN ITPCP.RASTREABILIDADE"
                       " WHEN LE.DATA_ABATE IS NOT NULL THEN printf('%04d', (SELECT E.SIF"
                       " FROM korva_fis__empresa E WHERE E.CODIGO_EMPRESA = :EMPRESA)) || ") +
        dateText(QStringLiteral("%d%m"), QStringLiteral("LE.DATA_ABATE")) +
        QStringLiteral(" || substr(") +
        dateText(QStringLiteral("%Y"), QStringLiteral("LE.DATA_ABATE")) +
        QStringLiteral(", 3) || 'ØØØØ' ELSE CCO.RASTREABILIDADE END");
    // For piece type 4 the box number is cut to 15 characters and ends in "1", so 1234567890123452
    // and 1234567890123453 both become 1234567890123451. If their other printed values agree, the
    // outer query merges them into one row with the summed weight. The gross weight is the tare
    // plus the real standard weight, or plus the box weight when there is none: tare 0.5 and box
    // 20 give 20.5. A remark that is empty after trimming on the left becomes null.
    const QString inner =
        QStringLiteral("SELECT PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO,"
                       " PED.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO, PED.DATA_EMISSAO DATA_PEDIDO,"
                       " PED.DATA_FATURAMENTO DATA_FATURAMENTO, CLI.RAZAO_SOCIAL RAZAO_CLIENTE,"
                       " IPL.PESO PESO,"
                       " CASE WHEN IFNULL(") +
        shownProduct("TIPO_PECA") +
        QStringLiteral(", 0) = 4 THEN substr(IPL.NUMERO_CAIXA, 1, 15) || '1'"
                       " ELSE IPL.NUMERO_CAIXA END CAIXA, ") +
        productionDate + QStringLiteral(" PRODUCAO, ") +
        dateText(QStringLiteral("%H:%M:%S"), QStringLiteral("LE.DATA_ETIQUETA")) +
        QStringLiteral(" HORA_PRODUCAO, ") + shownProduct("CODIGO_PRODUTO") +
        QStringLiteral(" COD_PRODUTO, ") + shownProduct("DESCRICAO") +
        QStringLiteral(" DESC_PRODUTO, IPL.QUANTIDADE QTDE_LOTE,"
                       " IPL.DATA_MOVIMENTACAO MOVIMENTACAO, ") +
        line("CODIGO_LINHA") + QStringLiteral(" CODIGO_LINHA, ") + line("DESCRICAO") +
        QStringLiteral(" DESCRICAO_LINHA, REP.RAZAO_SOCIAL \"Descrição_Agente\","
                       " NULLIF(substr(ltrim(PED.OBSERVACAO), 1, 100), '') OBSERVACAO,"
                       " CASE WHEN IPL.ID_ITEM_PRATELEIRA IS NOT NULL THEN"
                       " IFNULL(PRA.CORREDOR, '') || '/' || IFNULL(PRA.NUMERO_PRATELEIRA, '')"
                       " || '/' || IFNULL(IPR.NIVEL, '') || '/' || IFNULL(IPR.POSICAO, '')"
                       " END PRATELEIRA, ") +
        rawCode + QStringLiteral(" RASTREABILIDADE, ") + groupsOfFour(rawCode) +
        QStringLiteral(" RASTREABILIDADE_IMPRESSA, ") + shownProduct("TIPO_CLASSIFICACAO") +
        QStringLiteral(" TIPO_CLASSIFICACAO, CLI.CODIGO_CLIENTE CODIGO_CLIENTE,"
                       " FUN.CODIGO_FUNCIONARIO CODIGO_MOTORISTA, FUN.NOME MOTORISTA,"
                       " ROM.PLACA_VEICULO PLACA,"
                       " IFNULL(NULLIF(ROM.NUMERO_CONTAINER, ''), '-') NUMERO_CONTAINER,"
                       " REP.CODIGO_REPRESENTANTE CODIGO_AGENTE,"
                       " IFNULL(LE.TARA_TOTAL, 0) + IFNULL(LE.PESO_PADRAO_REAL, IPL.PESO)"
                       " PESO_BRUTO, IFNULL(LE.QUANTIDADE, 0) QUANTIDADE,"
                       " ITPCP.ID_TABELA_PCP ID_TABELA_PCP, ") +
        dateText(QStringLiteral("%d/%m/%Y"), QStringLiteral("LE.DATA_VALIDADE")) +
        QStringLiteral(" VALIDADE") + fromAndWhere(true);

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
               " T.TIPO_CLASSIFICACAO, T.CODIGO_CLIENTE, T.CODIGO_MOTORISTA, T.MOTORISTA,"
               " T.PLACA, T.NUMERO_CONTAINER, T.CODIGO_AGENTE, T.QUANTIDADE, T.ID_TABELA_PCP,"
               " T.VALIDADE ORDER BY T.NUMERO_PEDIDO NULLS LAST, T.CODIGO_LINHA NULLS LAST, ") +
           productSortKey(QStringLiteral("T.COD_PRODUTO")) +
           QStringLiteral(" NULLS LAST, T.PRODUCAO NULLS LAST, T.HORA_PRODUCAO NULLS LAST");
}

// Needs one level only, as the sums are taken directly over the joined rows. Boxes without a lot
// entry still count: their tare and entry quantity are 0 and their gross weight is the box weight.
QString handWrittenSynthetic()
{
    // Kept as a day number for grouping and sorting and formatted only in the select list. Sorted
    // as text, 01/02/2024 would come before 31/01/2024.
    const QString productionDay = QStringLiteral("IFNULL(LE.DATA_IMPRESSA, IPL.DATA_PRODUCAO)");
    const QString remarks = syntheticRemarks();
    // The grouping gets the same line expressions as the select list; if one of them is changed,
    // the other has to follow.
    const QStringList groups =
        syntheticGroups(productionDay, line("CODIGO_LINHA"), line("DESCRICAO"));
    // QUEBRA_REL is the first sort key, so the rows of one report section stay together: by line
    // when :QUEBRA is 0, otherwise by order. It takes the line from LIN, the ordered product's,
    // even where the shown line comes from LIN_EXP. Rounding the gross sum to three decimals
    // removes the small errors of adding floating-point kilograms and keeps whole grams. The
    // tracing column is a constant space.
    return QStringLiteral("SELECT ") + shownProduct("CODIGO_PRODUTO") +
           QStringLiteral(" COD_PRODUTO, ") + shownProduct("DESCRICAO") +
           QStringLiteral(" DESC_PRODUTO, ") + line("CODIGO_LINHA") +
           QStringLiteral(" CODIGO_LINHA, ") + line("DESCRICAO") +
           QStringLiteral(" DESCRICAO_LINHA, SUM(IPL.PESO) PESO,"
                          " SUM(IPL.QUANTIDADE) QTDE_LOTE, ' ' RASTREABILIDADE, ") +
           dateText(QStringLiteral("%d/%m/%Y"), productionDay) +
           QStringLiteral(" PRODUCAO, round(SUM(IFNULL(LE.TARA_TOTAL, 0)"
                          " + IFNULL(LE.PESO_PADRAO_REAL, IPL.PESO)), 3) PESO_BRUTO,"
                          " SUM(IFNULL(LE.QUANTIDADE, 0)) QUANTIDADE,"
                          " ROM.SEQUENCIAL_ROMANEIO NUMERO_ROMANEIO,"
                          " PED.SEQUENCIAL_PEDIDO NUMERO_PEDIDO, ") +
           remarks + QStringLiteral(" OBSERVACAO, ") +
           dateText(QStringLiteral("%d/%m/%Y"), QStringLiteral("LE.DATA_VALIDADE")) +
           QStringLiteral(" VALIDADE, CASE WHEN :QUEBRA = 0 THEN LIN.CODIGO_LINHA"
                          " ELSE PED.SEQUENCIAL_PEDIDO END QUEBRA_REL") +
           fromAndWhere(false) + QStringLiteral(" GROUP BY ") + groups.join(QStringLiteral(", ")) +
           QStringLiteral(" ORDER BY QUEBRA_REL NULLS LAST, ") +
           productSortKey(shownProduct("CODIGO_PRODUTO")) + QStringLiteral(" NULLS LAST, ") +
           productionDay + QStringLiteral(" NULLS LAST");
}

} // namespace korva::bench
