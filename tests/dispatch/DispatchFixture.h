#pragma once

#include "dispatch/DispatchStatements.h"
#include "tests/support/EngineDatabase.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace korva::db {
class Query;
class Session;
} // namespace korva::db

namespace korva::dispatch::test {

// Database users of the fixture, each with a different view of the orders:
//   ALL      employee who sees every region; member of team 20
//   SOME     employee who sees only region 10; member of team 21
//   NONE     employee who sees no region; in no team
//   NULLFLAG employee whose see-all flag is null; linked to region 10
//   NOEMP    no employee row; linked to region 10
inline const QString kUserAll = QStringLiteral("ALL_REGIONS");
inline const QString kUserSome = QStringLiteral("SOME_REGIONS");
inline const QString kUserNone = QStringLiteral("NO_REGIONS");
inline const QString kUserNullFlag = QStringLiteral("NULL_FLAG");
inline const QString kUserNoEmployee = QStringLiteral("NO_EMPLOYEE");
inline const QStringList kUsers = {kUserAll, kUserSome, kUserNone, kUserNullFlag, kUserNoEmployee};

// Clients 1 and 2, agents 1 and 2 exist; the regions 10 (Sul) and 11
// (Norte), the teams 20 and 21.

// Products of the fixture (SEQUENCIAL_PRODUTO = id):
//   1 code 1001 "Picanha", line code 5, piece type 1
//   2 code 2002 "Fígado", line code 7, piece type null, class MIU
//   3 code 3003 "Traseiro", line code 12, piece type 4, class CCO
//   4 code 4004 "Dianteiro", line code 12, piece type 4
//   5 code 95 "Cupim", line code 5, piece type 1
inline constexpr int kPicanha = 1;
inline constexpr int kFigado = 2;
inline constexpr int kTraseiro = 3;
inline constexpr int kDianteiro = 4;
inline constexpr int kCupim = 5;

// One row of a result: column name in upper case -> value.
using Row = QMap<QString, QVariant>;

using korva::test::TestEngine;

// The database with schema, users and shared master data, built once per
// test program and engine (a file, or a database of the test cluster);
// every test adds its rows under a company of its own.
class FixtureDatabase
{
public:
    // The database of the current engine.
    static FixtureDatabase &instance();
    // The engine the fixture's scenarios and sessions use from now on (the
    // file at start); on the server its database is made on first use,
    // throwing std::runtime_error without a test cluster.
    static void setEngine(TestEngine engine);
    static TestEngine engine();
    ~FixtureDatabase();

    // Runs one statement as the owner and commits.
    void exec(const QString &sql, const QVariantMap &params = {});
    QVariant value(const QString &sql, const QVariantMap &params = {});

    // A session connected as user (kept open for the whole program).
    db::Session &sessionFor(const QString &user);
    // The owner's session, and the database itself (its address, and on a
    // server the server's own SQL as the superuser).
    db::Session &owner();
    korva::test::EngineDatabase &database();

private:
    explicit FixtureDatabase(TestEngine engine);
    struct Private;
    std::unique_ptr<Private> d;
};

struct OrderSpec
{
    int region = 10;
    int team = 20;
    bool loadList = true;
    bool driver = true;
    QString container = QStringLiteral("MSCU1234567");
    QString remarks = QStringLiteral("  entregar cedo");
    int client = 1;
    int agent = 1;
    QDateTime billing = QDateTime(QDate(2026, 3, 10), QTime(0, 0));
    // Load list to join instead of a new one (0 = a new one when loadList).
    int sharedLoadList = 0;
};

struct BoxSpec
{
    int orderedProduct = kPicanha;
    int dispatchedProduct = kPicanha;
    QString box = QStringLiteral("00012345678901234001");
    double weight = 10.0;
    int quantity = 1;
    QDateTime movement = QDateTime(QDate(2026, 3, 10), QTime(8, 30));
};

struct LotSpec
{
    int product = kPicanha;
    QString origin = QStringLiteral("P");
    QVariant weight = {};         // LE.PESO
    QVariant standardWeight = {}; // PESO_PADRAO_REAL
    QVariant tare = {};           // TARA_TOTAL
    int pieces = 2;
    QVariant slaughterDate = {}; // QDate or null
    bool pcpItem = false;        // a production table item exists
    QString pcpCode = {};        // its traceability code ("" = null)
    QDateTime labelTime = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7));
    QDateTime printDate = QDateTime(QDate(2026, 3, 9), QTime(0, 0)); // DATA_IMPRESSA
    QDate expiry = QDate(2026, 6, 9);                                // DATA_VALIDADE
    QVariant lotNumber = {};                                         // LE.NUMERO_LOTE
};

// Rows of one test under a company of its own, in the database of the
// engine current when it is made. Ids are unique per scenario.
class Scenario
{
public:
    // exhibitDispatched: the company's EXIBE_PROD_EXPEDICAO (invalid = null).
    explicit Scenario(const QVariant &exhibitDispatched = 0, int sif = 77);

    int company() const { return m_company; }

    int addOrder(const OrderSpec &spec = {}); // returns the order number
    // The load list of an order (0 without one).
    int loadListOf(int order) const;
    int addBox(int order, const BoxSpec &spec = {});    // returns ID_ITEM_PEDIDO_LOTE
    int addLotEntry(int box, const LotSpec &spec = {}); // returns ID_LOTE_ENTRADA
    // A quartering record of lot entry from a slaughter lot (tracked or not).
    void addQuartering(int lotEntry, bool tracked, const QDate &slaughterDate);
    // Same, with the slaughter lot's number and origin; returns the lot number.
    int addSlaughterLot(int lotEntry, const QDate &slaughterDate, int lotNumber,
                        const QString &origin, bool tracked = true);

    // The company's order-entry filter mode (invalid = null; "R" at start).
    void setFilterMode(const QVariant &mode);
    // Lets every fixture user see the company (KORVA.USUARIO_EMPRESA, read by
    // KORVA.PERMISSAO_EMPRESA); no user may at start.
    void allowEveryUser();
    void revokeCompany(const QString &user);

    // Opens the component with the filter lines, its closing and EMPRESA
    // (and QUEBRA) bound, as user; returns every row.
    QList<Row> run(DispatchStatements::Component component, const QString &user = kUserAll,
                   int breakBy = 0, bool traceability = false, bool orderDetails = false,
                   const QStringList &filters = {}, const QVariantMap &filterParams = {}) const;

    // The printed form of a raw traceability code for this company.
    QVariant reformatted(const QVariant &code) const;

    // The production order (ID_TABELA_PCP) of the production table items.
    int productionOrder() const { return m_company * 100 + 7; }

private:
    int nextId() { return m_company * 1000 + ++m_lastId; }
    FixtureDatabase &database() const;
    TestEngine m_engine;
    int m_company;
    int m_lastId = 0;
};

// Runs work with the component Data_Base adopting the session of user.
void withDataBase(const QString &user, const std::function<void()> &work);

// Opens the query prepared by prepare (SQL and parameters) as user; returns
// every row.
QList<Row> openRows(const QString &user, const std::function<void(db::Query &)> &prepare);

// The lines as standard strings, for GoogleTest's container matchers.
inline std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace korva::dispatch::test
