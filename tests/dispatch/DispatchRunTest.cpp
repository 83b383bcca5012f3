// The run's working query and its slaughter summary read one snapshot: a
// dispatch another session commits between the two statements shows in
// neither.

#include "DispatchFixture.h"

#include "db/Query.h"
#include "dispatch/DispatchRun.h"

#include <QObject>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;

namespace {

struct Box
{
    double weight;
    int lot;
};

TEST(DispatchRunSnapshot, TheSummaryCoversExactlyTheLotsOfTheRowsWhileAnotherSessionWrites)
{
    Scenario s;
    s.allowEveryUser();
    const int order = s.addOrder();
    const auto addBox = [&](int number, const Box &box) {
        BoxSpec spec;
        spec.box = QStringLiteral("0001234567%1001").arg(number, 7, 10, QLatin1Char('0'));
        spec.weight = box.weight;
        LotSpec lot;
        lot.lotNumber = box.lot;
        s.addLotEntry(s.addBox(order, spec), lot);
    };
    addBox(1, {10.5, 501});
    // Invoiced: the load list has dispatched items.
    FixtureDatabase::instance().exec(
        QStringLiteral("INSERT INTO KORVA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA,"
                       " NUMERO_NOTA, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO)"
                       " VALUES (:ID, :C, 1, :P, :R)"),
        {{QStringLiteral("ID"), order},
         {QStringLiteral("C"), s.company()},
         {QStringLiteral("P"), order},
         {QStringLiteral("R"), s.loadListOf(order)}});

    DispatchFilters filters;
    filters.company = s.company();
    filters.loadList = true;
    filters.loadListNumber = s.loadListOf(order);
    double rowWeight = 0;
    QStringList lots;
    withDataBase(kUserAll, [&] {
        DispatchRun::loadCompanyMode(filters);
        DispatchRun run(filters);
        db::Query dispatchRows;
        db::Query slaughterSummary;
        // The caller reads every row before the summary opens; meanwhile the
        // plant dispatches another box of the same load list, from a lot of
        // its own.
        QObject::connect(&dispatchRows, &db::Query::opened, [&] {
            for (dispatchRows.first(); !dispatchRows.eof(); dispatchRows.next())
                rowWeight += dispatchRows.fieldByName(QStringLiteral("PESO")).asFloat();
            addBox(2, {7.25, 502});
        });
        run.execute(dispatchRows, &slaughterSummary);
        for (slaughterSummary.first(); !slaughterSummary.eof(); slaughterSummary.next())
            lots << slaughterSummary.fieldByName(QStringLiteral("NUMERO_LOTE")).asString();
    });
    EXPECT_DOUBLE_EQ(rowWeight, 10.5);
    EXPECT_EQ(lots, QStringList{QStringLiteral("501")});

    // The next run sees the new box in both.
    rowWeight = 0;
    lots.clear();
    withDataBase(kUserAll, [&] {
        DispatchRun run(filters);
        db::Query dispatchRows;
        db::Query slaughterSummary;
        run.execute(dispatchRows, &slaughterSummary);
        for (dispatchRows.first(); !dispatchRows.eof(); dispatchRows.next())
            rowWeight += dispatchRows.fieldByName(QStringLiteral("PESO")).asFloat();
        for (slaughterSummary.first(); !slaughterSummary.eof(); slaughterSummary.next())
            lots << slaughterSummary.fieldByName(QStringLiteral("NUMERO_LOTE")).asString();
    });
    EXPECT_DOUBLE_EQ(rowWeight, 17.75);
    EXPECT_EQ(lots, (QStringList{QStringLiteral("501"), QStringLiteral("502")}));
}

} // namespace
