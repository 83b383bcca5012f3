/*
 * Turns a code field of the report form into the table, result expression, key column and extra
 * condition that its description is read with. Only the region and load-list fields depend on the
 * filters; the others give fixed texts. Where the description sits in another table than the key,
 * the table text names both and the condition joins them.
 */
#include "dispatch/DispatchDescriptions.h"

#include "dispatch/DispatchLookups.h"

namespace korva::dispatch {

DispatchDescriptions::Lookup DispatchDescriptions::lookup(CodeField field,
                                                          const DispatchFilters &filters)
{
    switch (field) {
    case CodeField::Region:
        if (filters.regionMode()) {
            return {QStringLiteral("KORVA_FIN.REGIAO_VENDA"),
                    QStringLiteral("NOME"),
                    QStringLiteral("SEQUENCIAL_REGIAO_VENDA"),
                    {}};
        }
        return {QStringLiteral("KORVA_VEN.EQUIPE_VENDA"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("ID_EQUIPE_VENDA"),
                {}};
    case CodeField::LoadList: {
        // The plate and seal tests apply in both modes. In region mode region code 12 adds the
        // region clause, while 0, which an unchecked region row holds, adds nothing. The code
        // becomes part of the condition text and is not bound like the key.
        QString condition =
            QStringLiteral("PLACA_VEICULO IS NOT NULL AND NUMERO_LACRE IS NOT NULL");
        if (filters.regionMode() && filters.regionCode > 0) {
            condition += QStringLiteral(" AND SEQUENCIAL_REGIAO_VENDA = ") +
                         DispatchLookups::number(filters.regionCode);
        }
        return {QStringLiteral("KORVA_VEN.ROMANEIO"),
                QStringLiteral("PLACA_VEICULO ||' - ' || TO_DATE(DATA, 'DD/MM/YYYY')"),
                QStringLiteral("SEQUENCIAL_ROMANEIO"), condition};
    }
    case CodeField::Order:
        // The condition is the join itself; without it each order would pair with every region.
        return {QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.REGIAO_VENDA REG"),
                QStringLiteral("REG.NOME"), QStringLiteral("SEQUENCIAL_PEDIDO"),
                QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA")};
    case CodeField::Agent:
        // Reading through the orders means that an agent without any order finds no description,
        // and one with several orders matches once for each. The customer lookup works the same
        // way.
        return {QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.REPRESENTANTE REP"),
                QStringLiteral("REP.RAZAO_SOCIAL"), QStringLiteral("REP.CODIGO_REPRESENTANTE"),
                QStringLiteral("PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE")};
    case CodeField::Customer:
        return {QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.CLIENTE CLI"),
                QStringLiteral("CLI.RAZAO_SOCIAL"), QStringLiteral("CLI.CODIGO_CLIENTE"),
                QStringLiteral("PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE")};
    case CodeField::Product:
        return {QStringLiteral("KORVA_VEN.PRODUTO"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("CODIGO_PRODUTO"),
                {}};
    case CodeField::ProductionOrder:
        return {QStringLiteral("KORVA_PCP.TABELA_PCP"),
                QStringLiteral("DESCRICAO"),
                QStringLiteral("ID_TABELA_PCP"),
                {}};
    }
    // Reached only by a value outside the enumerators. A new code field needs its own case, or it
    // ends here with four empty texts.
    return {};
}

QString DispatchDescriptions::zeroText(CodeField field)
{
    // Takes no filters, so the text is the same for regions and teams.
    return field == CodeField::Region ? QStringLiteral("<Todas>") : QString();
}

} // namespace korva::dispatch
