/*
 * Checks the rules that decide whether a set of report filters may run. DispatchValidation::check
 * returns nothing when the run may go on, or one stop carrying a message and the name of the
 * control to focus. A table of cases drives it, each case changing a fresh DispatchFilters; a
 * second test covers the separate question of when dispatched items must be looked up. Messages
 * are compared in full, so the constants have to match the validator letter for letter.
 */
#include "dispatch/DispatchValidation.h"

#include <gtest/gtest.h>

#include <functional>

using korva::dispatch::DispatchFilters;
using korva::dispatch::DispatchValidation;
using F = DispatchFilters;

namespace {

const QString kNoFilter = QStringLiteral("É Necessário escolher uma das opções!!!");
const QString kProduction = QStringLiteral("Data de Produção Inválida!!!");
const QString kMovement = QStringLiteral("Data de Movimentação Inválida!!!");
const QString kBilling = QStringLiteral("Data de Faturamento Inválida!!!");
// Expected when a production order is the only filter and gives no usable number: 0, empty or
// blanks.
const QString kOpAlone = QStringLiteral(
    "É Necessário escolher mais uma das opções ou informar um número de Ordem de Produção!!!");

const QDate kDay(2026, 3, 10);

} // namespace

TEST(DispatchValidation, EveryStopWithItsMessageAndFocus)
{
    struct Case
    {
        const char *name;
        std::function<void(F &)> set;
        QString message; // empty: the run goes on
        // Not looked at when the message is empty.
        QString focus;
    };
    const QList<Case> cases = {
        {"no filter", [](F &) {}, kNoFilter, "cbRomaneio"},
        {"region alone is no filter", [](F &f) { f.region = true; }, kNoFilter, "cbRomaneio"},
        {"load list", [](F &f) { f.loadList = true; }, {}, {}},
        {"production inverted",
         [](F &f) {
             // From 11 March to 10 March. Equal bounds pass, as the next case shows, so only a
             // start after the end is a stop.
             f.production = true, f.productionFrom = kDay.addDays(1), f.productionTo = kDay;
         },
         kProduction, "VorelDateTimeEdit1"},
        {"production on one day",
         [](F &f) { f.production = true, f.productionFrom = kDay, f.productionTo = kDay; },
         {},
         {}},
        {"packing inverted",
         [](F &f) { f.packing = true, f.packingFrom = kDay.addDays(1), f.packingTo = kDay; },
         kProduction, "cxDateEtiquetaInicial"},
        {"movement inverted by a minute",
         [](F &f) {
             // Same day, 08:31 to 08:30: movement bounds are compared with their time, not by date
             // alone.
             f.movement = true, f.movementFrom = QDateTime(kDay, QTime(8, 31)),
             f.movementTo = QDateTime(kDay, QTime(8, 30));
         },
         kMovement, "VorelDateTimeEdit3"},
        {"billing inverted",
         [](F &f) { f.billing = true, f.billingFrom = kDay.addDays(1), f.billingTo = kDay; },
         kBilling, "VorelDateTimeEdit5"},
        {"an unchecked inverted range is not checked",
         [](F &f) { f.loadList = true, f.billingFrom = kDay.addDays(1), f.billingTo = kDay; },
         {},
         {}},
        {"production is checked before billing",
         [](F &f) {
             // Both ranges are inverted, yet a single stop comes back, so the order of the checks
             // decides what the user sees.
             f.billing = true, f.billingFrom = kDay.addDays(1), f.billingTo = kDay,
             f.production = true, f.productionFrom = kDay.addDays(1), f.productionTo = kDay;
         },
         kProduction, "VorelDateTimeEdit1"},
        {"production order alone with 0",
         [](F &f) { f.productionOrder = true, f.productionOrderText = "0"; }, kOpAlone, "cbOp"},
        // An emptied box is as good as 0: the run must not go on unfiltered.
        {"production order alone, emptied",
         [](F &f) { f.productionOrder = true, f.productionOrderText = ""; }, kOpAlone, "cbOp"},
        {"production order alone, blanks",
         [](F &f) { f.productionOrder = true, f.productionOrderText = "  "; }, kOpAlone, "cbOp"},
        {"production order alone with a number",
         [](F &f) {
             // Number and text are separate fields and are set together here; the stopping cases
             // above set only the text.
             f.productionOrder = true, f.productionOrderNumber = 7, f.productionOrderText = "7";
         },
         {},
         {}},
        {"production order 0 with another filter",
         [](F &f) { f.productionOrder = true, f.productionOrderText = "0", f.customer = true; },
         {},
         {}},
        {"production order 0 with the region only",
         [](F &f) { f.productionOrder = true, f.productionOrderText = "0", f.region = true; },
         kOpAlone, "cbOp"},
        {"box only", [](F &f) { f.box = true, f.type = F::ReportType::Synthetic; }, {}, {}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        F f;
        // Cleared before the case's own changes, so that "no filter" starts with none; done after
        // them, it would undo the "load list" case.
        f.loadList = false;
        k.set(f);
        const auto stop = DispatchValidation::check(f);
        if (k.message.isEmpty()) {
            EXPECT_FALSE(stop.has_value());
            continue;
        }
        // Ends the test before an empty optional is dereferenced.
        ASSERT_TRUE(stop.has_value());
        EXPECT_EQ(stop->message.toStdString(), k.message.toStdString());
        EXPECT_EQ(stop->focus.toStdString(), k.focus.toStdString());
    }
}

TEST(DispatchValidation, DispatchedItemsAreCheckedWhenLoadListOrOrderIsGiven)
{
    F f;
    EXPECT_FALSE(DispatchValidation::mustCheckDispatchedItems(f));
    f.orderNumber = 12;
    EXPECT_TRUE(DispatchValidation::mustCheckDispatchedItems(f));
    // Back to 0, so that the load list number alone has to bring about the next result.
    f.orderNumber = 0;
    f.loadListNumber = 3;
    EXPECT_TRUE(DispatchValidation::mustCheckDispatchedItems(f));
}
