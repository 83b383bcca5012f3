#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTextStream>
#include <memory>

namespace korva::db {
class Session;
}

namespace korva::bench {

// One writer of the many-clerks benchmark: the ERP dispatching, one order
// with its item, boxes, production lot entries and invoice per short
// transaction, on the load lists of company 1, through the data layer as an
// ordinary user (kClerk) who enabled KORVA_USER with its password, as a
// clerk's login does. Each committed dispatch is logged as one line:
//   <load list> <lot number> <boxes> <grams> <milliseconds>
// its boxes all come from that slaughter lot, numbered only for it; a
// transaction that failed (and was rolled back) as
//   FAILED <milliseconds> <message>
class ClerkWriter
{
public:
    // Ids of the benchmark's rows: orders and items from kOrderBase, boxes and
    // lot entries from kBoxBase, lot numbers from kLotBase (six digits: the
    // summary's column shows no more); per writer a range, which holds
    // kDispatchesPerWriter dispatches of all runs on one database.
    static constexpr qint64 kOrderBase = 10'000'000;
    static constexpr qint64 kBoxBase = 100'000'000;
    static constexpr qint64 kLotBase = 900'000;
    static constexpr int kDispatchesPerWriter = 10'000;
    static constexpr int kMaxWriters = 9;

    // The slaughter lot of a writer's dispatch, and back.
    static qint64 lotOf(int writer, int sequence)
    {
        return kLotBase + qint64(writer) * kDispatchesPerWriter + sequence;
    }
    static bool isWritersLot(qint64 lot) { return lot >= kLotBase && lot < lotOf(kMaxWriters, 0); }
    static int sequenceOfLot(qint64 lot) { return int((lot - kLotBase) % kDispatchesPerWriter); }

    // The login the writers use: a demo user of company 1.
    static constexpr const char *kClerk = "DEMO";
    // Gives kClerk what a dispatch writes (INSERT on the order, item, box,
    // lot entry and invoice tables), as the ERP grants its dispatch clerks;
    // owner: a session of the database's owner. Throws db::DbError.
    static void grantDispatchRights(db::Session &owner);

    // database: file or address made by korva-demodb (its credentials file
    // beside it); writer: 0 to kMaxWriters - 1. Throws db::DbError.
    ClerkWriter(const QString &database, int writer);
    ~ClerkWriter();

    // Dispatches until deadline (ms since the epoch), once at least, logging to log.
    // Returns the failed transactions (each rolled back; its error on stderr).
    int run(qint64 deadline, QTextStream &log);

private:
    struct LoadList
    {
        int id;
        int region;
        QDateTime day;
    };
    void dispatchOne(int sequence, QTextStream &log);

    std::unique_ptr<db::Session> m_session;
    int m_writer;
    int m_firstSequence = 0;
    QList<LoadList> m_loadLists;
    QList<int> m_products;
};

} // namespace korva::bench
