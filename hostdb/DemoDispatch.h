#pragma once

#include <QList>

namespace korva::db {
class Session;
}

namespace korva::hostdb {

struct DemoCatalog;
class DemoRandom;

// Generates the moving part of the demo database on top of its master data:
// load lists, orders and their items, dispatched boxes, production lot
// entries, quartering records and outgoing invoices. The session, catalog
// and random source must outlive it.
class DemoDispatch
{
public:
    DemoDispatch(db::Session &session, const DemoCatalog &catalog, DemoRandom &random);

    // Creates 'boxes' dispatched boxes with everything they hang on.
    // Throws db::DbError.
    void generate(int boxes);

private:
    struct Order;
    void createLoadLists(int count);
    void createOrders(int count, QList<Order> &orders);
    void createBoxes(int boxes, const QList<Order> &orders);

    db::Session &m_session;
    const DemoCatalog &m_catalog;
    DemoRandom &m_random;
    struct LoadList
    {
        int company;
        int region;
        int dayOffset;
    };
    QList<LoadList> m_loadLists;
};

} // namespace korva::hostdb
