/*
 * Checks how DispatchClosing completes a dispatch report statement: the marker line that gives way
 * to the order details columns, and the grouping and ordering lines that end the text. The first
 * test walks through the statement components and compares each text line by line with its base.
 * The second holds the closing lines, for chosen switches, against texts spelled out in full,
 * together with two messages shown to the user. Query serves only as a holder of lines here; no
 * statement is opened.
 */
#include "dispatch/DispatchClosing.h"
#include "db/Query.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchRun.h"
#include "dispatch/DispatchStatements.h"

#include <gtest/gtest.h>

using korva::dispatch::DispatchClosing;
using korva::dispatch::DispatchStatements;

TEST(DispatchClosing, OrderDetailsReplaceTheMarkerOfSyntheticTextsOnly)
{
    for (auto component : DispatchStatements::components()) {
        SCOPED_TRACE(DispatchStatements::componentName(component).toStdString());
        korva::db::Query query;
        const QStringList base = DispatchStatements::text(component);
        query.setSql(base);
        // Called for analytic components too, where it must leave the text as it was.
        DispatchClosing::replaceOrderDetails(query);
        const QStringList sql = query.sql();
        // Stops here if the sizes differ, because the loop below reads both lists at the same
        // index.
        ASSERT_EQ(sql.size(), base.size());
        // indexOf compares whole lines, so the marker has to be a line of its own; -1 means the
        // text has none.
        const qsizetype marker = base.indexOf(DispatchClosing::detailsMarker());
        if (DispatchStatements::isAnalytic(component)) {
            EXPECT_EQ(marker, -1);
            EXPECT_EQ(sql, base);
            continue;
        }
        // Has to be an ASSERT: with -1 the next line would read outside the list.
        ASSERT_GE(marker, 0);
        EXPECT_EQ(sql.at(marker), DispatchClosing::orderDetailsColumns());
        // Apart from the marker's line, each line must come through unchanged and in its place.
        for (qsizetype i = 0; i < sql.size(); ++i) {
            if (i != marker) {
                EXPECT_EQ(sql.at(i), base.at(i));
            }
        }
    }
}

namespace {

// Lines joined by one blank with runs of blanks squeezed (indentation is free;
// the text between blanks is compared exactly).
QString squeezed(const QStringList &lines)
{
    // Example: the lines "A ," and "  B " join to "A ,   B " and come out as "A , B". Blanks at
    // both ends go as well.
    return lines.join(QLatin1Char(' ')).simplified();
}

} // namespace

// The closing texts and the run's messages as written out, not rebuilt from
// the code's own pieces.
TEST(DispatchClosing, ClosingTextsAndMessagesAreTheLiteralTexts)
{
    // The leading ") T" closes a derived table that the base text opens and names it T, so the
    // closing makes sense only behind an analytic text.
    const QString analyticGroup = QStringLiteral(
        ") T GROUP BY T.\"NUMERO_PEDIDO\" , T.\"NUMERO_ROMANEIO\" , T.\"DATA_PEDIDO\" , "
        "T.\"DATA_FATURAMENTO\" , T.\"RAZAO_CLIENTE\" , T.\"CAIXA\" , T.\"PRODUCAO\" , "
        "T.\"HORA_PRODUCAO\" , T.\"COD_PRODUTO\" , T.\"DESC_PRODUTO\" , T.\"QTDE_LOTE\" , "
        "T.\"CODIGO_LINHA\" , T.\"DESCRICAO_LINHA\" , T.\"Descrição_Agente\" , T.Observacao , "
        "T.prateleira , T.RASTREABILIDADE , T.TIPO_CLASSIFICACAO , T.CODIGO_CLIENTE , "
        "T.CODIGO_MOTORISTA , T.MOTORISTA , T.PLACA , T.NUMERO_CONTAINER , T.CODIGO_AGENTE , "
        "T.QUANTIDADE , T.ID_TABELA_PCP , T.\"VALIDADE\" ");
    // TO_CHAR with '999999' pads on the left to a fixed width, so sorting as text follows the
    // numbers: 95 comes before 1001, where the bare texts would sort the other way round.
    const QString analyticOrder = QStringLiteral(
        "ORDER BY T.\"NUMERO_PEDIDO\" , TO_NUMBER(T.\"CODIGO_LINHA\") , "
        "TO_CHAR(T.\"COD_PRODUTO\" ,'999999') , T.\"PRODUCAO\" , T.\"HORA_PRODUCAO\"");
    // With EXIBE_PROD_EXPEDICAO at 1 the product and line come from PRD_EXP and LIN_EXP, otherwise
    // from PRD_PED and LIN. A null counts as not 1 in both forms: DECODE falls to its default and
    // NVL turns it into 0.
    const QString syntheticGroup = QStringLiteral(
        "GROUP BY DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
        "PRD_PED.CODIGO_PRODUTO) , DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.DESCRICAO, "
        "PRD_PED.DESCRICAO) , CASE WHEN NVL(PRM.EXIBE_PROD_EXPEDICAO,0) = 1 THEN "
        "LIN_EXP.CODIGO_LINHA ELSE LIN.CODIGO_LINHA END , CASE WHEN "
        "NVL(PRM.EXIBE_PROD_EXPEDICAO,0) = 1 THEN LIN_EXP.DESCRICAO ELSE LIN.DESCRICAO END , "
        "LIN.CODIGO_LINHA , LIN.DESCRICAO , ROM.SEQUENCIAL_ROMANEIO , PED.SEQUENCIAL_PEDIDO , "
        "NVL(LE.DATA_IMPRESSA,IPL.DATA_PRODUCAO) , SUBSTR(LTRIM(PED.OBSERVACAO),1,100) , "
        "LE.DATA_VALIDADE ");
    // Begins with a comma because it carries on the GROUP BY list. The traceability columns come
    // before those of the order, and both stand ahead of ORDER BY.
    const QString traceGroup =
        QStringLiteral(", ITPCP.RASTREABILIDADE , CCO.RASTREABILIDADE , LE.DATA_ABATE ");
    const QString orderGroup = QStringLiteral(
        ", CLI.CODIGO_CLIENTE , CLI.RAZAO_SOCIAL , FUN.CODIGO_FUNCIONARIO , FUN.NOME , "
        "REP.CODIGO_REPRESENTANTE , REP.RAZAO_SOCIAL , ROM.PLACA_VEICULO , "
        "NVL(ROM.NUMERO_CONTAINER,'-') ");
    const QString syntheticOrder =
        QStringLiteral("ORDER BY QUEBRA_REL , TO_CHAR(DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, "
                       "PRD_EXP.CODIGO_PRODUTO, PRD_PED.CODIGO_PRODUTO),'999999') , "
                       "NVL(LE.DATA_IMPRESSA,IPL.DATA_PRODUCAO)");
    // Extends the ordering in the same way, behind the last ordering expression.
    const QString traceOrder = QStringLiteral(" , ITPCP.RASTREABILIDADE , CCO.RASTREABILIDADE");

    const struct
    {
        const char *name;
        QString actual;
        QString expected;
    } cases[] = {
        {"analytic", squeezed(DispatchClosing::analyticLines(false)),
         (analyticGroup + analyticOrder).simplified()},
        {"analytic, traceability", squeezed(DispatchClosing::analyticLines(true)),
         (analyticGroup + analyticOrder + QStringLiteral(" , T.RASTREABILIDADE")).simplified()},
        {"synthetic", squeezed(DispatchClosing::syntheticLines(false, false)),
         (syntheticGroup + syntheticOrder).simplified()},
        {"synthetic, traceability and order", squeezed(DispatchClosing::syntheticLines(true, true)),
         (syntheticGroup + traceGroup + orderGroup + syntheticOrder + traceOrder).simplified()},
        // The ordering line keeps its two blanks after ORDER BY.
        {"synthetic ordering line",
         DispatchClosing::syntheticLines(false, false)
             .filter(QStringLiteral("QUEBRA_REL"))
             .value(0),
         QStringLiteral("ORDER BY  QUEBRA_REL ")},
        {"empty result", korva::dispatch::DispatchRun::noDataMessage(),
         QStringLiteral("Não há nada para Imprimir ou Usuário sem permissões!\rPor favor "
                        "verifique se seu usuário pode visualizar todas as regiões de venda ou "
                        "se tem permissão em pelo menos uma!")},
        {"no dispatched items", korva::dispatch::noDispatchedItemsMessage(),
         QStringLiteral(
             "Atenção! O Romaneio ou Pedido não possui itens expedidos. Por favor, verifique!")},
    };
    // EXPECT does not stop the loop, so each differing text is reported under its own name.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.actual.toStdString(), c.expected.toStdString());
    }
}
