/*
 * Fills the fixture database with a small chain from slaughter lots through carcasses and quarters
 * to boxes, orders, invoices and clients, and runs recall statements against it. The constructor
 * does all the writing, and its order matters: clients before orders, lots and orders before the
 * boxes that refer to them. Ids are derived from the scenario's company number, so scenarios of
 * different companies can share the database. trace() composes a statement and returns its rows;
 * numbers() and texts() reduce a column to a set for comparison.
 */
#include "RecallFixture.h"

#include "db/Query.h"
#include "dispatch/DispatchComposer.h"

namespace korva::recall::test {

using dispatch::test::FixtureDatabase;

namespace {

FixtureDatabase &database()
{
    return FixtureDatabase::instance();
}

// Days go into the date columns with a zero time of day.
QDateTime midnight(const QDate &day)
{
    return QDateTime(day, QTime(0, 0));
}

} // namespace

RecallScenario::RecallScenario()
{
    m_scenario.allowEveryUser();
    // This city and state come back as the dispatching company's address, "Chapecó - SC", in the
    // box rows.
    database().exec("UPDATE KORVA_FIS.EMPRESA SET CIDADE = 'Chapecó', UF = 'SC' "
                    "WHERE CODIGO_EMPRESA = :C",
                    {{"C", company()}});
    // The comma in the first name and the quotes in the second are there for the CSV test, which
    // checks how such names are written.
    const QList<QPair<char, QString>> clients = {{'A', "Açougue Alfa, Ltda."},
                                                 {'B', "Mercado \"Beta\""},
                                                 {'D', "Distribuidora Delta"},
                                                 {'E', "Empório Épsilon"}};
    for (const auto &[name, razao] : clients) {
        // The code is the company number times 100 plus the letter's distance from A: for company
        // 12, A is 1200, B 1201, D 1203 and E 1204.
        m_client.insert(name, company() * 100 + (name - 'A'));
        database().exec("INSERT INTO KORVA_FIN.CLIENTE VALUES (:C, :R, :CID, :UF)",
                        {{"C", m_client.value(name)},
                         {"R", razao},
                         {"CID", QStringLiteral("Cidade %1").arg(QLatin1Char(name))},
                         {"UF", "PR"}});
    }
    const QDate first(2026, 3, 1);
    // addLot returns the first carcass id and numbers the rest in a row, so K2 and K3 are that id
    // plus 1 and 2.
    m_carcass.insert(1, addLot(41, first, 3));
    m_carcass.insert(2, m_carcass.value(1) + 1);
    m_carcass.insert(3, m_carcass.value(1) + 2);
    m_carcass.insert(4, addLot(42, first, 1));
    m_carcass.insert(5, addLot(43, first.addDays(1), 1));
    // The number 41 is used a second time, four days later, so a trace that ignores the slaughter
    // day would mix K6 into the first lot.
    m_carcass.insert(6, addLot(41, first.addDays(4), 1));

    // An order must be added before its boxes, because addBox looks it up by the client's letter
    // and would get 0 for an order not yet entered.
    addOrder('A', 10, 5001);
    addBox('A', 1, {1});
    addBox('A', 2, {1, 2});
    addBox('A', 3, {4});
    addOrder('B', 10, 5002);
    addBox('B', 4, {3});
    addBox('B', 5, {2, 4});
    addOrder('D', 11, 0);
    addBox('D', 6, {2});
    addOrder('E', 10, 5003);
    addBox('E', 7, {4});
    addBox('E', 8, {6});
}

int RecallScenario::client(char name) const
{
    return m_client.value(name);
}

QString RecallScenario::box(int b) const
{
    return QStringLiteral("CX%1-%2").arg(company()).arg(b);
}

int RecallScenario::loadList(char name) const
{
    return m_scenario.loadListOf(m_order.value(name));
}

// A slaughter lot with carcasses numbered in a row; returns the first one's id.
int RecallScenario::addLot(int number, const QDate &day, int carcasses)
{
    const int lot = id();
    database().exec("INSERT INTO KORVA_PEC.LOTE_ABATE VALUES (:ID, :N, :D, 1, :O)",
                    {{"ID", lot},
                     {"N", number},
                     {"D", midnight(day)},
                     {"O", QStringLiteral("Fazenda %1").arg(number)}});
    // Each lot starts its carcass ids ten further for every carcass already entered. For company
    // 12 the first lot gets 12800 to 12802, the next, with three entered, 12830, then 12840 and
    // 12850. Callers must therefore enter a lot's carcasses in m_carcass before adding the next
    // lot.
    const int firstCarcass = company() * 1000 + 800 + int(m_carcass.size()) * 10;
    for (int k = 0; k < carcasses; ++k)
        database().exec("INSERT INTO KORVA_PEC.REGISTRO_ABATE VALUES (:ID, :L, :D, :S)",
                        {{"ID", firstCarcass + k}, {"L", lot}, {"D", midnight(day)}, {"S", k + 1}});
    return firstCarcass;
}

void RecallScenario::addOrder(char name, int region, int invoice)
{
    dispatch::test::OrderSpec spec;
    spec.client = client(name);
    spec.region = region;
    const int order = m_scenario.addOrder(spec);
    m_order.insert(name, order);
    // An invoice number of 0 means none: no NOTA_SAIDA row is written, and the order is left with
    // its load list alone.
    if (invoice != 0)
        database().exec("INSERT INTO KORVA_MAT.NOTA_SAIDA VALUES (:ID, :C, :N, '1', :D, :P, :R)",
                        {{"ID", id()},
                         {"C", company()},
                         {"N", invoice},
                         {"D", QDateTime(QDate(2026, 3, 10), QTime(16, 0))},
                         {"P", order},
                         {"R", m_scenario.loadListOf(order)}});
}

void RecallScenario::addBox(char name, int b, const QList<int> &carcasses)
{
    // Boxes 1 and 2 are the Picanha ones. They alone get a production order and the traceability
    // code, so both of those starts must lead to exactly these two.
    const bool picanha = b <= 2;
    dispatch::test::BoxSpec boxSpec;
    boxSpec.orderedProduct = boxSpec.dispatchedProduct =
        picanha ? dispatch::test::kPicanha : dispatch::test::kCupim;
    boxSpec.box = box(b);
    // 8 + 2 * 1 gives 10 kg for b1 and 8 + 2 * 2 gives 12 kg for b2. Different weights show in a
    // sum which box was missed or counted twice.
    boxSpec.weight = picanha ? 8.0 + 2 * b : 5.0;
    const int dispatched = m_scenario.addBox(m_order.value(name), boxSpec);
    dispatch::test::LotSpec lotSpec;
    lotSpec.product = boxSpec.dispatchedProduct;
    lotSpec.pcpItem = picanha;
    lotSpec.pcpCode = picanha ? QStringLiteral("ABC123") : QString();
    const int entry = m_scenario.addLotEntry(dispatched, lotSpec);
    // One QUARTEIO row is written per carcass, all on the same lot entry. Box b2 thus has two
    // rows, and a statement that joins them must still count the box once.
    for (int k : carcasses)
        database().exec(
            "INSERT INTO KORVA_PCP.QUARTEIO VALUES (:ID, :LE, :R, :P)",
            {{"ID", id()}, {"LE", entry}, {"R", carcass(k)}, {"P", boxSpec.dispatchedProduct}});
}

RecallFilters RecallScenario::filters(RecallFilters::Direction direction) const
{
    RecallFilters f;
    f.company = company();
    f.direction = direction;
    return f;
}

QList<Row> trace(RecallStatements::Statement statement, const RecallFilters &filters,
                 const QString &user)
{
    // Composes directly, without RecallRun and its check(), so the tests see what the statement
    // itself returns for the given filters and user.
    return dispatch::test::openRows(user, [&](db::Query &query) {
        const RecallComposition c = RecallStatements::compose(statement, filters);
        dispatch::DispatchComposer::apply(query, c.lines, c.binds);
    });
}

QSet<qint64> numbers(const QList<Row> &rows, const QString &column)
{
    // A set drops repeated values, so a caller that cares about duplicate rows has to compare the
    // row count as well. A null or non-numeric value becomes 0.
    QSet<qint64> out;
    for (const Row &row : rows)
        out.insert(row.value(column).toLongLong());
    return out;
}

QSet<QString> texts(const QList<Row> &rows, const QString &column)
{
    QSet<QString> out;
    for (const Row &row : rows)
        out.insert(row.value(column).toString());
    return out;
}

} // namespace korva::recall::test
