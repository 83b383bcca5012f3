/*
 * Checks how markers in SQL text are replaced, first on plain strings and then on the lines of a
 * query whose order details marker gives way to a column list.
 */
#include "dispatch/SqlMarker.h"
#include "db/Query.h"
#include "dispatch/ExpedicaoClosing.h"

#include <gtest/gtest.h>

using korva::dispatch::ExpedicaoClosing;
using korva::dispatch::detail::replaceMarker;

// The "X" to "XX" case matters most: a search that started again inside the inserted text would
// keep finding the marker and never end.
TEST(SqlMarker, ReplacesEveryOccurrenceWithoutSearchingTheReplacementAgain)
{
    struct Case
    {
        QString text, marker, replacement, expected;
    };
    const QList<Case> cases = {
        {"aXbXc", "X", "YY", "aYYbYYc"},
        {"aXbXc", "X", "X", "aXbXc"},
        {"aXbXc", "X", "XX", "aXXbXXc"},
        {"aXbXc", "x", "Y", "aXbXc"}, // case-sensitive
        {"aXbXc", "", "Y", "aXbXc"},  // an empty marker is never found
        {"", "X", "Y", ""},
    };
    for (const Case &k : cases)
        EXPECT_EQ(replaceMarker(k.text, k.marker, k.replacement), k.expected)
            << k.text.toStdString() << " / " << k.marker.toStdString();
}

TEST(SqlMarker, OrderDetailsReplaceTheMarkerLineOnly)
{
    korva::db::Query query;
    // The marker stands once on a line of its own and once at the end of a condition. Both are
    // replaced in place, so the query keeps four lines.
    query.setSql({"SELECT 1 A", "/*DETALHES*/", "FROM DUAL", "WHERE 1 = 1 /*DETALHES*/"});
    ExpedicaoClosing::replaceOrderDetails(query);
    const QStringList sql = query.sql();
    ASSERT_EQ(sql.size(), 4);
    EXPECT_EQ(sql.at(0), "SELECT 1 A");
    EXPECT_EQ(sql.at(1), ExpedicaoClosing::orderDetailsColumns());
    EXPECT_EQ(sql.at(3), "WHERE 1 = 1 " + ExpedicaoClosing::orderDetailsColumns());
    EXPECT_TRUE(sql.at(1).startsWith(", CLI.CODIGO_CLIENTE , CLI.RAZAO_SOCIAL RAZAO_CLIENTE"));
    EXPECT_TRUE(sql.at(1).endsWith("NVL(ROM.NUMERO_CONTAINER,'-') NUMERO_CONTAINER"));
}
