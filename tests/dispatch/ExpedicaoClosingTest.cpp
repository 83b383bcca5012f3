/*
 * Loads each component's SQL into a query, lets replaceOrderDetails edit it and compares the
 * result line by line with the original: only the marker line of a synthetic text may change.
 */
#include "dispatch/ExpedicaoClosing.h"
#include "db/Query.h"
#include "dispatch/ExpedicaoQueries.h"

#include <gtest/gtest.h>

using korva::dispatch::ExpedicaoClosing;
using korva::dispatch::ExpedicaoQueries;

TEST(ExpedicaoClosing, OrderDetailsReplaceTheMarkerOfSyntheticTextsOnly)
{
    for (auto component : ExpedicaoQueries::components()) {
        SCOPED_TRACE(ExpedicaoQueries::componentName(component).toStdString());
        korva::db::Query query;
        const QStringList base = ExpedicaoQueries::text(component);
        query.setSql(base);
        ExpedicaoClosing::replaceOrderDetails(query);
        const QStringList sql = query.sql();
        // Checked before the marker index, taken from base, is used on sql: the columns must go in
        // as one line, without shifting the rest.
        ASSERT_EQ(sql.size(), base.size());
        const qsizetype marker = base.indexOf(ExpedicaoClosing::detailsMarker());
        if (ExpedicaoQueries::isAnalytic(component)) {
            EXPECT_EQ(marker, -1);
            EXPECT_EQ(sql, base);
            continue;
        }
        ASSERT_GE(marker, 0);
        EXPECT_EQ(sql.at(marker), ExpedicaoClosing::orderDetailsColumns());
        for (qsizetype i = 0; i < sql.size(); ++i) {
            if (i != marker)
                EXPECT_EQ(sql.at(i), base.at(i));
        }
    }
}
