/*
 * Supplies the GROUP BY and ORDER BY endings of the dispatch report's two statement forms, plus
 * the extra select columns used when a synthetic run is limited to one order. The line-building
 * methods only return text, and the append and replace methods put that text into a query. The
 * grouped columns have to agree with the select list, so for a synthetic statement the
 * order-details flag and the replacement of the marker belong together.
 */
#include "dispatch/DispatchClosing.h"

#include "app/StatementMarkers.h"
#include "app/TextHelpers.h"
#include "db/Query.h"
#include "dispatch/DispatchSql.h"

namespace korva::dispatch {

namespace {

// Rewrites the whole SQL with the lines at its end, so the base text and filter lines must already
// be in the query.
void appendLines(db::Query &query, const QStringList &lines)
{
    query.setSql(query.sql() + lines);
}

} // namespace

QStringList DispatchClosing::analyticLines(bool traceability)
{
    // Quoted names are case-sensitive in Oracle, so "Descrição_Agente" has to keep exactly this
    // spelling.
    static const QStringList groupColumns = {
        QStringLiteral("T.\"NUMERO_PEDIDO\""),   QStringLiteral("T.\"NUMERO_ROMANEIO\""),
        QStringLiteral("T.\"DATA_PEDIDO\""),     QStringLiteral("T.\"DATA_FATURAMENTO\""),
        QStringLiteral("T.\"RAZAO_CLIENTE\""),   QStringLiteral("T.\"CAIXA\""),
        QStringLiteral("T.\"PRODUCAO\""),        QStringLiteral("T.\"HORA_PRODUCAO\""),
        QStringLiteral("T.\"COD_PRODUTO\""),     QStringLiteral("T.\"DESC_PRODUTO\""),
        QStringLiteral("T.\"QTDE_LOTE\""),       QStringLiteral("T.\"CODIGO_LINHA\""),
        QStringLiteral("T.\"DESCRICAO_LINHA\""), QStringLiteral("T.\"Descrição_Agente\""),
        QStringLiteral("T.Observacao"),          QStringLiteral("T.prateleira"),
        QStringLiteral("T.RASTREABILIDADE"),     QStringLiteral("T.TIPO_CLASSIFICACAO"),
        QStringLiteral("T.CODIGO_CLIENTE"),      QStringLiteral("T.CODIGO_MOTORISTA"),
        QStringLiteral("T.MOTORISTA"),           QStringLiteral("T.PLACA"),
        QStringLiteral("T.NUMERO_CONTAINER"),    QStringLiteral("T.CODIGO_AGENTE"),
        QStringLiteral("T.QUANTIDADE"),          QStringLiteral("T.ID_TABELA_PCP"),
        QStringLiteral("T.\"VALIDADE\""),
    };

    QStringList lines = {QStringLiteral(") T"), QStringLiteral(" GROUP BY")};
    for (qsizetype i = 0; i < groupColumns.size(); ++i)
        lines << (i == 0 ? QStringLiteral("   ") : QStringLiteral(" , ")) + groupColumns.at(i);
    // The line code is sorted as a number, so 2 comes before 10. The '999999' mask pads product
    // codes on the left, which makes their text order follow their numeric order.
    lines << QStringLiteral("ORDER BY T.\"NUMERO_PEDIDO\"")
          << QStringLiteral(" , TO_NUMBER(T.\"CODIGO_LINHA\")")
          << QStringLiteral(" , TO_CHAR(T.\"COD_PRODUTO\" ,'999999')")
          << QStringLiteral(" , T.\"PRODUCAO\"") << QStringLiteral(" , T.\"HORA_PRODUCAO\"");
    // The column is grouped in either case, so the flag changes only the order of the rows.
    if (traceability)
        lines << QStringLiteral(" , T.RASTREABILIDADE");
    return lines;
}

void DispatchClosing::appendAnalytic(db::Query &query, bool traceability)
{
    appendLines(query, analyticLines(traceability));
}

// Starts directly with GROUP BY: unlike the analytic ending, there is no inner select to close.
QStringList DispatchClosing::syntheticLines(bool traceability, bool orderDetails)
{
    QStringList lines = {
        QStringLiteral(" GROUP BY ") + sql::kProductCode,
        QStringLiteral(" , ") + sql::kProductDescription,
        QStringLiteral(" , ") + sql::kLineCode,
        QStringLiteral(" , ") + sql::kLineDescription,
        QStringLiteral(" , LIN.CODIGO_LINHA"),
        QStringLiteral(" , LIN.DESCRICAO"),
        QStringLiteral(" , ROM.SEQUENCIAL_ROMANEIO"),
        QStringLiteral(" , PED.SEQUENCIAL_PEDIDO"),
        QStringLiteral(" , ") + sql::kProductionDate,
        QStringLiteral(" , ") + sql::kRemarks,
        QStringLiteral(" , LE.DATA_VALIDADE"),
    };
    // The two RASTREABILIDADE columns are sorted on below, and Oracle accepts that in a grouped
    // select only if they are grouped here.
    if (traceability)
        lines << QStringLiteral(" , ITPCP.RASTREABILIDADE")
              << QStringLiteral(" , CCO.RASTREABILIDADE") << QStringLiteral(" , LE.DATA_ABATE");
    // These are the source columns of orderDetailsColumns(). Oracle rejects a plain selected
    // column that is not grouped, so a column added there must be added here too.
    if (orderDetails)
        lines << QStringLiteral(" , CLI.CODIGO_CLIENTE") << QStringLiteral(" , CLI.RAZAO_SOCIAL")
              << QStringLiteral(" , FUN.CODIGO_FUNCIONARIO") << QStringLiteral(" , FUN.NOME")
              << QStringLiteral(" , REP.CODIGO_REPRESENTANTE")
              << QStringLiteral(" , REP.RAZAO_SOCIAL") << QStringLiteral(" , ROM.PLACA_VEICULO")
              << QStringLiteral(" , ") + sql::kContainer;
    // "+" binds tighter than "<<", so each line is joined completely before it is appended.
    lines << QStringLiteral("ORDER BY  QUEBRA_REL ")
          << QStringLiteral(" , TO_CHAR(") + sql::kProductCode + QStringLiteral(",'999999')")
          << QStringLiteral(" , ") + sql::kProductionDate;
    if (traceability)
        lines << QStringLiteral(" , ITPCP.RASTREABILIDADE")
              << QStringLiteral(" , CCO.RASTREABILIDADE");
    return lines;
}

void DispatchClosing::appendSynthetic(db::Query &query, bool traceability, bool orderDetails)
{
    appendLines(query, syntheticLines(traceability, orderDetails));
}

QString DispatchClosing::detailsMarker()
{
    return app::detailsMarker();
}

// DispatchComposer's layout fields name these result columns, so an alias changed here must change
// there as well, including the accented one.
QString DispatchClosing::orderDetailsColumns()
{
    return QStringLiteral(
               ", CLI.CODIGO_CLIENTE , CLI.RAZAO_SOCIAL RAZAO_CLIENTE , FUN.CODIGO_FUNCIONARIO "
               "CODIGO_MOTORISTA , FUN.NOME MOTORISTA , REP.CODIGO_REPRESENTANTE CODIGO_AGENTE , "
               "REP.RAZAO_SOCIAL \"DESCRIÇÃO_AGENTE\" , ROM.PLACA_VEICULO PLACA , ") +
           sql::kContainer + QStringLiteral(" NUMERO_CONTAINER");
}

// Used on a query that already holds its text; DispatchComposer makes the same replacement on its
// list of lines before any query is involved.
void DispatchClosing::replaceOrderDetails(db::Query &query)
{
    app::SubstituiTextoSQL(query, app::detailsMarker(), orderDetailsColumns());
}

} // namespace korva::dispatch
