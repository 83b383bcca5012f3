#pragma once

#include "recall/RecallFilters.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace korva::recall {

// One composed trace statement: Oracle SQL lines and the values to bind by
// name (double for codes, QString for texts, QDate for days).
struct RecallComposition
{
    QStringList lines;
    QList<QPair<QString, QVariant>> binds;
};

// The trace statements, composed from the start filters. Pure: no widget,
// no database. Every statement reads the company's orders only (:EMPRESA)
// and applies the dispatch report's access rule by sales region or team
// (the company's order-entry mode), so a trace never shows an order the
// dispatch report would hide from the session user. Every value the user
// gives travels as a bound parameter.
//
// The slaughter lots and carcasses of a box are those of the quartering
// records of its production lot entry (KORVA_PCP.QUARTEIO); a box may come
// from several.
class RecallStatements
{
public:
    enum class Statement
    {
        // One row per dispatched box reached, ordered by client, invoice,
        // order, load list, product and box: client, invoice, order, load
        // list, product, box, dates, weights, traceability code, slaughter
        // lot (the lowest one of the box) and the dispatching company.
        Boxes,
        // The regulator's file: one row per product line per consignment
        // (client, invoice or load list, product, slaughter lot and
        // traceability code) with its boxes and net weight.
        Consignments,
        // One row per slaughter lot, production order and traceability code
        // the boxes came from, with how many boxes and kilograms it reached
        // (a box counted once per lot); boxes without a quartering record
        // form a row with an empty lot.
        Lots,
        // One row per carcass the boxes came from, with its lot and how many
        // of the boxes it reached.
        Carcasses,
    };

    // The statement with the filters' start lines and binds, EMPRESA included.
    static RecallComposition compose(Statement statement, const RecallFilters &filters);

    // The start lines of the checked filters ("  AND ..."), in a fixed order,
    // with their values appended to binds. Only the filters of the
    // direction count, and the box in both.
    static QStringList startLines(const RecallFilters &filters,
                                  QList<QPair<QString, QVariant>> &binds);

    // True when any start of the direction is checked.
    static bool hasStart(const RecallFilters &filters);
};

} // namespace korva::recall
