#include "dispatch/DispatchDescriptions.h"

#include "dispatch/DispatchLookups.h"

namespace korva::dispatch {

DispatchDescriptions::Busca DispatchDescriptions::busca(Campo campo, const DispatchFilters &filtros)
{
    switch (campo) {
    case Campo::Regiao:
        if (filtros.regionMode()) {
            return {QStringLiteral("KORVA_FIN.REGIAO_VENDA"),
                    QStringLiteral("NOME"),
                    QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                    {}};
        }
        return {QStringLiteral("KORVA_VEN.EQUIPE_VENDA"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("ID_EQUIPE_VENDA"),
                {}};
    case Campo::Romaneio: {
        QString condicao = QStringLiteral("PLACA_VEICULO IS NOT NULL AND NUMERO_LACRE IS NOT NULL");
        if (filtros.regionMode() && filtros.regionCode > 0) {
            condicao += QStringLiteral(" AND SEQUENCIAL_REGIAO_VENDA = ") +
                        DispatchLookups::numero(filtros.regionCode);
        }
        return {QStringLiteral("KORVA_VEN.ROMANEIO"),
                QStringLiteral("PLACA_VEICULO ||' - ' || TO_DATE(DATA, 'DD/MM/YYYY')"),
                QStringLiteral("SEQUENCIAL_ROMANEIO"), condicao};
    }
    case Campo::Pedido:
        return {QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.REGIAO_VENDA REG"),
                QStringLiteral("REG.NOME"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA")};
    case Campo::Agente:
        return {QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.REPRESENTANTE REP"),
                QStringLiteral("REP.RAZAO_SOCIAL"), QStringLiteral("REP.CODIGO_REPRESENTANTE"),
                QStringLiteral("PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE")};
    case Campo::Cliente:
        return {QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.CLIENTE CLI"),
                QStringLiteral("CLI.RAZAO_SOCIAL"), QStringLiteral("CLI.CODIGO_CLIENTE"),
                QStringLiteral("PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE")};
    case Campo::Produto:
        return {QStringLiteral("KORVA_VEN.PRODUTO"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("CODIGO_PRODUTO"),
                {}};
    case Campo::Op:
        return {QStringLiteral("KORVA_PCP.TABELA_PCP"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("ID_TABELA_PCP"),
                {}};
    }
    return {};
}

QString DispatchDescriptions::textoZero(Campo campo)
{
    return campo == Campo::Regiao ? QStringLiteral("<Todas>") : QString();
}

} // namespace korva::dispatch
