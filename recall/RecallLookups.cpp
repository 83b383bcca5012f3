/*
 * Builds fixed query texts, choosing one by the search asked for; two of them end in a company
 * condition. A slaughter lot takes a second query after the search, which returns only its id.
 */
#include "recall/RecallLookups.h"

namespace korva::recall {

QString RecallLookups::sql(Search search, double company)
{
    // Going through qlonglong writes plain digits: 1234567 stays 1234567, where formatting the
    // double directly would give 1.23457e+06.
    const QString code = QString::number(qlonglong(company));
    switch (search) {
    case Search::SlaughterLot:
        return QStringLiteral("SELECT LA.ID_LOTE_ABATE \"Id\", LA.NUMERO_LOTE \"Lote\", "
                              "TO_CHAR(LA.DATA_ABATE,'DD/MM/YYYY') "
                              "\"Data Abate\", LA.ORIGEM \"Origem\" FROM KORVA_PEC.LOTE_ABATE LA");
    case Search::ProductionOrder:
        return QStringLiteral("SELECT T.ID_TABELA_PCP \"Ordem\", T.DESCRICAO \"Descrição\", "
                              "TO_CHAR(T.DATA,'DD/MM/YYYY') \"Data\" FROM KORVA_PCP.TABELA_PCP T "
                              "WHERE T.CODIGO_EMPRESA = ") +
               code;
    case Search::Client:
        return QStringLiteral(
            "SELECT C.CODIGO_CLIENTE \"Código\", C.RAZAO_SOCIAL \"Razão Social\", "
            "C.CIDADE \"Cidade\", C.UF \"UF\" FROM KORVA_FIN.CLIENTE C");
    case Search::LoadList:
        return QStringLiteral("SELECT R.SEQUENCIAL_ROMANEIO \"Romaneio\", TO_CHAR(R.DATA,"
                              "'DD/MM/YYYY') \"Data\", R.PLACA_VEICULO \"Placa\", R.NUMERO_LACRE "
                              "\"Lacre\" FROM KORVA_VEN.ROMANEIO R WHERE R.CODIGO_EMPRESA = ") +
               code;
    }
    // No enumerator above gets here; one added without a case would yield an empty statement.
    return {};
}

int RecallLookups::defaultColumn(Search search)
{
    // Column 2 is the client's name or the lot number; the other two searches start on the code
    // itself.
    return search == Search::Client || search == Search::SlaughterLot ? 2 : 1;
}

QString RecallLookups::lotNumberAndDay()
{
    return QStringLiteral("SELECT NUMERO_LOTE, DATA_ABATE FROM KORVA_PEC.LOTE_ABATE WHERE "
                          "ID_LOTE_ABATE = :ID_LOTE_ABATE");
}

} // namespace korva::recall
