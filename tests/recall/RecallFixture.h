#pragma once

#include "../dispatch/DispatchFixture.h"
#include "recall/RecallFilters.h"
#include "recall/RecallStatements.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

namespace korva::recall::test {

using dispatch::test::Row;

// A small recall fixture under a company of its own, whose answers are known
// by construction. Region mode; every fixture user may see the company.
//
// Slaughter lots (number, day) and their carcasses:
//   lot 41 of 01/03/2026: carcasses K1, K2, K3
//   lot 42 of 01/03/2026: carcass K4
//   lot 43 of 02/03/2026: carcass K5, quartered into nothing dispatched
//   lot 41 of 05/03/2026: carcass K6 (same number, other day)
// Clients (codes clientA... of this company): A, B and E buy in region 10,
// D in region 11. Orders, their load list, invoice and boxes (carcasses):
//   order A: invoice 5001-1, boxes b1 (K1), b2 (K1, K2), b3 (K4)
//   order B: invoice 5002-1, boxes b4 (K3), b5 (K2, K4)
//   order D: no invoice,     box   b6 (K2)
//   order E: invoice 5003-1, boxes b7 (K4), b8 (K6)
// Boxes b1 and b2 are Picanha of 10 and 12 kg with the production-order
// code "ABC123"; the others Cupim of 5 kg without a code.
class RecallScenario
{
public:
    RecallScenario();

    int company() const { return m_scenario.company(); }
    int client(char name) const; // 'A', 'B', 'D', 'E'
    int carcass(int k) const { return m_carcass.value(k); }
    int carcassNumber(int id) const { return m_carcass.key(id); } // 0 for none
    QString box(int b) const;                                     // the box number of b1..b8
    int order(char name) const { return m_order.value(name); }
    int loadList(char name) const;

    // Filters of this company, forward or backward, with nothing checked.
    RecallFilters filters(RecallFilters::Direction direction) const;

private:
    int id() { return company() * 1000 + 500 + ++m_lastId; }
    int addLot(int number, const QDate &day, int carcasses);
    void addOrder(char name, int region, int invoice);
    void addBox(char name, int b, const QList<int> &carcasses);

    dispatch::test::Scenario m_scenario;
    int m_lastId = 0;
    QMap<int, int> m_carcass; // K number -> ID_REGISTRO_ABATE
    QMap<char, int> m_client;
    QMap<char, int> m_order;
};

// Runs the statement for filters as user; every row.
QList<Row> trace(RecallStatements::Statement statement, const RecallFilters &filters,
                 const QString &user = dispatch::test::kUserAll);

// The values of one column of rows, as whole numbers or texts.
QSet<qint64> numbers(const QList<Row> &rows, const QString &column);
QSet<QString> texts(const QList<Row> &rows, const QString &column);

} // namespace korva::recall::test
