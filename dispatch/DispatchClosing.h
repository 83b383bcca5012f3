#pragma once

#include <QString>
#include <QStringList>

namespace korva::db {
class Query;
}

namespace korva::dispatch {

// Closing texts of the dispatch report's working query: appended after the
// base text (DispatchStatements) and its filter lines. Appending changes the
// query's SQL, which closes it; parameter values already bound are kept.
class DispatchClosing
{
public:
    // Closes the analytic inner select (") T"), groups the outer select by
    // the 27 inner columns, and orders by order, line, product, production
    // date and time, then by the raw traceability code when traceability is
    // true.
    static QStringList analyticLines(bool traceability);
    static void appendAnalytic(db::Query &query, bool traceability);

    // Groups the synthetic select (with the traceability inputs when
    // traceability is true, and the order-details columns when orderDetails
    // is true) and orders it by QUEBRA_REL, product code and production date
    // (and the traceability codes when asked).
    static QStringList syntheticLines(bool traceability, bool orderDetails);
    static void appendSynthetic(db::Query &query, bool traceability, bool orderDetails);

    // The marker "/*DETALHES*/" of the synthetic texts.
    static QString detailsMarker();
    // Select-list extension with the client, driver, agent, plate and
    // container of the order; it starts with a comma.
    static QString orderDetailsColumns();
    // Replaces the marker by orderDetailsColumns() in every SQL line of the
    // query (the order filter of a synthetic run). Texts without the marker
    // are left as they are.
    static void replaceOrderDetails(db::Query &query);
};

} // namespace korva::dispatch
