/*
 * Checks the remarks text of a load list: one line per order in ascending order, each closed by CR
 * LF, with an empty remark still giving its order a line.
 */
#include "DispatchFixture.h"

#include "dispatch/ObservacoesRomaneio.h"

#include <gtest/gtest.h>

using namespace korva::dispatch;
using namespace korva::dispatch::test;

TEST(ObservacoesRomaneio, EveryOrderOfTheLoadListInAscendingOrderWithOrWithoutARemark)
{
    Scenario s;
    // The surrounding blanks are there to show that the remark is trimmed.
    const int first = s.addOrder({.remarks = "  entregar cedo  "});
    const int loadList = s.loadListOf(first);
    // Joins the first order's load list; the last order below gets one of its own and must stay
    // out of the text.
    const int second = s.addOrder({.remarks = "", .sharedLoadList = loadList});
    const int third = s.addOrder({.remarks = "sem gelo", .sharedLoadList = loadList});
    const int elsewhere = s.addOrder({.remarks = "outro romaneio"});

    QString text;
    withDataBase(kUserAll, [&] { text = ObservacoesRomaneio(loadList); });
    EXPECT_EQ(text.toStdString(), QStringLiteral("(Pedido: %1) entregar cedo\r\n"
                                                 "(Pedido: %2) \r\n"
                                                 "(Pedido: %3) sem gelo\r\n")
                                      .arg(first)
                                      .arg(second)
                                      .arg(third)
                                      .toStdString());
    EXPECT_FALSE(text.contains(QString::number(elsewhere)));

    // A number that no load list has gives an empty text, not an error.
    withDataBase(kUserAll, [&] { text = ObservacoesRomaneio(-1); });
    EXPECT_TRUE(text.isEmpty());
}
