/*
 * Decides from the filter state alone whether a dispatch run may start. The number of checked
 * filters is taken once and used twice: zero stops the run at once, and exactly one makes a
 * production order depend on its number. The date ranges are tested in between, and the first
 * failing test returns its message and control, so a later problem shows only after the earlier
 * one is corrected.
 */
#include "dispatch/DispatchValidation.h"

namespace korva::dispatch {

namespace {

// The thirteen check boxes that count as a filter, cbRegiao excluded.
int checkedFilters(const DispatchFilters &f)
{
    int count = 0;
    for (bool checked :
         {f.loadList, f.order, f.customer, f.product, f.box, f.productionOrder, f.production,
          f.movement, f.productLines, f.billing, f.packing, f.agent, f.plantUnit}) {
        if (checked)
            ++count;
    }
    return count;
}

} // namespace

std::optional<DispatchValidation::Stop> DispatchValidation::check(const DispatchFilters &f)
{
    const int checkedCount = checkedFilters(f);
    if (checkedCount == 0)
        return Stop{QStringLiteral("É Necessário escolher uma das opções!!!"),
                    QStringLiteral("cbRomaneio")};

    const QString invalidProduction = QStringLiteral("Data de Produção Inválida!!!");
    // The comparison is strict, so a range that starts and ends on the same day passes.
    if (f.production && f.productionFrom > f.productionTo)
        return Stop{invalidProduction, QStringLiteral("VorelDateTimeEdit1")};
    if (f.packing && f.packingFrom > f.packingTo)
        return Stop{invalidProduction, QStringLiteral("cxDateEtiquetaInicial")};
    if (f.movement && f.movementFrom > f.movementTo)
        return Stop{QStringLiteral("Data de Movimentação Inválida!!!"),
                    QStringLiteral("VorelDateTimeEdit3")};
    if (f.billing && f.billingFrom > f.billingTo)
        return Stop{QStringLiteral("Data de Faturamento Inválida!!!"),
                    QStringLiteral("VorelDateTimeEdit5")};

    // An empty production order is no more given than a 0.
    const QString productionOrder = f.productionOrderText.trimmed();
    // With a second filter checked the count is 2 and a missing number passes; alone, a text of ""
    // or " 0 " or a number of 0 stops the run.
    if (f.productionOrder && checkedCount == 1 &&
        (productionOrder.isEmpty() || productionOrder == QLatin1String("0") ||
         f.productionOrderNumber == 0))
        return Stop{QStringLiteral("É Necessário escolher mais uma das opções ou informar um "
                                   "número de Ordem de Produção!!!"),
                    QStringLiteral("cbOp")};
    return std::nullopt;
}

bool DispatchValidation::mustCheckDispatchedItems(const DispatchFilters &f)
{
    // The numbers alone decide here, not the loadList and order check boxes.
    return f.loadListNumber != 0 || f.orderNumber != 0;
}

} // namespace korva::dispatch
