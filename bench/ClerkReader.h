#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QTextStream>
#include <memory>

namespace korva::db {
class Database;
class Session;
} // namespace korva::db
namespace korva::report {
class ReportDocument;
}

namespace korva::bench {

// One clerk of the many-clerks benchmark: user DEMO printing the analytic
// and the synthetic dispatch report of the load lists of company 1 in turn,
// through the run korva-expedicao --pdf uses, to a PDF in folder. Each
// report is logged as one line:
//   <load list> A|S <grand total in grams> <milliseconds> <pages> <lots...>
// with the slaughter lots its summary lists that the benchmark's writers
// made (ClerkWriter::kLotBase and up); a failed report as "ERROR <message>".
class ClerkReader
{
public:
    // database: file or address beside its demo credentials. Throws db::DbError.
    ClerkReader(const QString &database, int reader, const QString &folder);
    ~ClerkReader();

    // Reports until deadline (ms since the epoch), once at least; returns the failed ones.
    int run(qint64 deadline, QTextStream &log);

    // The load lists of company 1 with invoiced boxes, in order.
    static QList<int> loadLists(db::Session &session);
    // What a report's document shows: the grand total's net weight in grams
    // (-1 when no grand total was found) and the writers' lots of its summary.
    struct Shown
    {
        qint64 grams = -1;
        QSet<qint64> lots;
    };
    static Shown shown(const report::ReportDocument &document);

private:
    std::unique_ptr<db::Session> m_session;
    std::unique_ptr<db::Database> m_database;
    int m_reader;
    QString m_pdf;
    QList<int> m_loadLists;
};

} // namespace korva::bench
