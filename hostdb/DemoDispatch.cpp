/*
 * Fills the dispatch side of the demo database from a catalog of ids and counts and a random
 * source. Load lists come first, then orders that take over a list's company, day and region, then
 * boxes that get their company and dates from their order. What one step decides reaches the next
 * in memory, through m_loadLists and a list of Order records, and is not read back from the
 * tables. Gaps such as a missing driver or shelf follow from the row's number, while other values
 * are drawn, so an added draw shifts the values after it.
 */
#include "hostdb/DemoDispatch.h"

#include "db/Session.h"
#include "hostdb/DemoCatalog.h"
#include "hostdb/DemoNames.h"
#include "hostdb/DemoRandom.h"
#include "hostdb/TableInserter.h"

#include <QDateTime>
#include <QStringList>

namespace korva::hostdb {

// Carries an order from createOrders() to createBoxes() once its row is written: the company goes
// into the box numbers, the day offset dates the boxes and the items say what to pack.
struct DemoDispatch::Order
{
    int id;
    int company;
    int loadList; // 0: not on a load list
    // Days from the catalog's first day to the loading day, 0 to 59. Issue and production dates
    // are counted back from it.
    int dayOffset;
    QList<QPair<int, int>> items; // SEQUENCIAL_ITEM_PEDIDO, index into the catalog's products
};

// Only keeps the references. The catalog must be filled before generate() runs, since its counts
// and list sizes are the upper bounds of the draws.
DemoDispatch::DemoDispatch(db::Session &session, const DemoCatalog &catalog, DemoRandom &random)
    : m_session(session), m_catalog(catalog), m_random(random)
{}

// Ids start at 1 on each call and m_loadLists is only appended to, so one object serves one call
// on one database.
void DemoDispatch::generate(int boxes)
{
    // 3000 boxes give 20 load lists and 100 orders. A single box still gives 3 and 4, so
    // createOrders() never divides by zero and createBoxes() has items to pack.
    createLoadLists(qMax(3, boxes / 150));
    QList<Order> orders;
    createOrders(qMax(4, boxes / 30), orders);
    createBoxes(boxes, orders);
}

void DemoDispatch::createLoadLists(int count)
{
    TableInserter rows(m_session, QStringLiteral("KORVA_VEN.ROMANEIO"),
                       {"SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "DATA", "SEQUENCIAL_REGIAO_VENDA",
                        "CODIGO_MOTORISTA", "PLACA_VEICULO", "NUMERO_LACRE", "NUMERO_CONTAINER"});
    static const QStringList plateLetters = {"HRT", "NRW", "OOK", "QAB", "MSX", "KJD", "PXA"};
    for (int id = 1; id <= count; ++id) {
        // Companies 1, 2 and 3 share the load lists about 5:3:2.
        const int draw = m_random.between(1, 10);
        // A draw of 5 gives company 1, 8 gives company 2 and 9 gives company 3.
        const int company = draw <= 5 ? 1 : (draw <= 8 ? 2 : 3);
        const int region = m_random.between(1, m_catalog.regionCount);
        const int dayOffset = m_random.between(0, 59);
        // Lists 3, 12, 21 and so on have no driver. The columns below use other remainders, so the
        // gaps combine differently: list 3 has a container but no driver, list 2 has neither plate
        // nor seal.
        const QVariant driver = id % 9 == 3 ? QVariant()
                                            : QVariant(m_catalog.drivers.at(m_random.between(
                                                  0, int(m_catalog.drivers.size()) - 1)));
        const QVariant plate = id % 7 == 2
                                   ? QVariant()
                                   : QVariant(m_random.pick(plateLetters) +
                                              QString::number(m_random.between(1000, 9999)));
        // List 1 gets LC100013 and list 3 LC100039; the step of 13 keeps the seals distinct.
        const QVariant seal = id % 8 == 2 || id % 8 == 5
                                  ? QVariant()
                                  : QVariant(QStringLiteral("LC%1").arg(100000 + id * 13));
        const QVariant container =
            id % 3 == 0 ? QVariant(QStringLiteral("MSKU%1").arg(m_random.between(1000000, 9999999)))
                        : QVariant();
        rows.insert({id, company, demoMoment(m_catalog.firstDay.addDays(dayOffset), 17), region,
                     driver, plate, seal, container});
        // Appended in id order, so list id sits at index id - 1, where createOrders() looks it up.
        m_loadLists << LoadList{company, region, dayOffset};
    }
}

// Writes the orders with their items and, for those on a load list, an invoice. Needs m_loadLists
// filled, because its size is the divisor that hands out the lists.
void DemoDispatch::createOrders(int count, QList<Order> &orders)
{
    TableInserter rows(m_session, QStringLiteral("KORVA_VEN.PEDIDO"),
                       {"SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA", "SEQUENCIAL_ROMANEIO",
                        "DATA_EMISSAO", "DATA_FATURAMENTO", "CODIGO_CLIENTE",
                        "CODIGO_REPRESENTANTE", "SEQUENCIAL_REGIAO_VENDA", "ID_EQUIPE_VENDA",
                        "OBSERVACAO"});
    TableInserter items(
        m_session, QStringLiteral("KORVA_VEN.ITEM_PEDIDO"),
        {"SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_PRODUTO", "QUANTIDADE"});
    TableInserter invoices(m_session, QStringLiteral("KORVA_MAT.NOTA_SAIDA"),
                           {"SEQUENCIAL_NOTA_SAIDA", "CODIGO_EMPRESA", "NUMERO_NOTA", "SERIE",
                            "DATA_EMISSAO", "SEQUENCIAL_PEDIDO", "SEQUENCIAL_ROMANEIO"});
    DemoNames names(m_random);
    int item = 1;
    int invoice = 1;
    const int productCount = int(m_catalog.products.size());
    for (int id = 1; id <= count; ++id) {
        Order order;
        order.id = id;
        // Every tenth order is still waiting for its load list. The others
        // take one in turn, so every load list gets orders.
        order.loadList = id % 10 == 4 ? 0 : 1 + (id - 1) % int(m_loadLists.size());
        // Drawn for all orders but kept only by those without a load list; the others take the
        // region of their list, so that both rows agree.
        int region = m_random.between(1, m_catalog.regionCount);
        if (order.loadList > 0) {
            const LoadList &list = m_loadLists.at(order.loadList - 1);
            order.company = list.company;
            order.dayOffset = list.dayOffset;
            region = list.region;
        } else {
            // With companies 1, 2 and 3, waiting order 4 goes to company 2, order 14 to company 3
            // and order 24 to company 1.
            order.company = m_catalog.companies.at(id % m_catalog.companies.size());
            order.dayOffset = m_random.between(0, 59);
        }
        const QDate loadDay = m_catalog.firstDay.addDays(order.dayOffset);
        // An order is billed on its loading day, so one without a load list has no billing date,
        // and below no invoice either.
        const QVariant billing = order.loadList > 0 ? QVariant(demoMoment(loadDay)) : QVariant();
        const QVariant remark = id % 3 == 0 ? QVariant(names.remark()) : QVariant();
        rows.insert({id, order.company, order.loadList > 0 ? QVariant(order.loadList) : QVariant(),
                     demoMoment(loadDay.addDays(-m_random.between(1, 3)), 9), billing,
                     m_random.between(1, m_catalog.clientCount),
                     m_random.between(1, m_catalog.agentCount), region,
                     m_random.between(1, m_catalog.teamCount), remark});
        const int itemCount = m_random.between(1, 4);
        int firstProduct = m_random.between(0, productCount - 1);
        if (id == 1) {
            // The first order always ships a hind quarter (piece type 4, class "CCO").
            for (int p = 0; p < productCount; ++p) {
                if (m_catalog.products.at(p).pieceType == 4) {
                    firstProduct = p;
                    break;
                }
            }
        }
        for (int k = 0; k < itemCount; ++k, ++item) {
            // Steps of 7 keep the up to four products of an order distinct in a catalog of more
            // than 21. With 56 products, a start at 50 gives 50, 1, 8 and 15.
            const int product = (firstProduct + k * 7) % productCount;
            items.insert(
                {item, id, m_catalog.products.at(product).sequencial, m_random.between(10, 400)});
            // Keeps the catalog index, not the product's id: createBoxes() needs the line and the
            // other properties held there.
            order.items << qMakePair(item, product);
        }
        if (order.loadList > 0) {
            // The invoice has its own counter, so waiting orders leave no gap: order 4 has none
            // and order 5 gets invoice 4, number 10004.
            invoices.insert({invoice, order.company, 10000 + invoice, QStringLiteral("1"),
                             demoMoment(loadDay, 16), id, order.loadList});
            ++invoice;
        }
        orders << order;
    }
}

// Writes a dispatched lot row per box and, for part of them, a production entry and a quartering
// record. The box number serves as the id of both the lot and its entry.
void DemoDispatch::createBoxes(int boxes, const QList<Order> &orders)
{
    TableInserter lots(m_session, QStringLiteral("KORVA_VEN.ITEM_PEDIDO_LOTE"),
                       {"ID_ITEM_PEDIDO_LOTE", "SEQUENCIAL_ITEM_PEDIDO", "SEQUENCIAL_PRODUTO",
                        "NUMERO_CAIXA", "PESO", "QUANTIDADE", "DATA_PRODUCAO", "DATA_MOVIMENTACAO",
                        "ID_ITEM_PRATELEIRA"});
    TableInserter entries(m_session, QStringLiteral("KORVA_PCP.LOTE_ENTRADA"),
                          {"ID_LOTE_ENTRADA", "ID_ITEM_PEDIDO_LOTE", "SEQUENCIAL_PRODUTO",
                           "NUMERO_LOTE", "DATA_IMPRESSA", "DATA_ETIQUETA", "DATA_VALIDADE",
                           "DATA_ABATE", "TARA_TOTAL", "PESO_PADRAO_REAL", "PESO", "QUANTIDADE",
                           "ID_ITEM_TABELA_PCP", "ORIGEM"});
    TableInserter quartering(
        m_session, QStringLiteral("KORVA_PCP.QUARTEIO"),
        {"ID_QUARTEIO", "ID_LOTE_ENTRADA", "ID_REGISTRO_ABATE", "SEQUENCIAL_PRODUTO"});

    // Boxes are spread evenly over the order items, in order.
    QList<QPair<const Order *, QPair<int, int>>> allItems;
    // Must iterate by reference: the addresses of the orders are kept, and they stay valid because
    // the list does not change during this method.
    for (const Order &order : orders) {
        for (const auto &entry : order.items)
            allItems << qMakePair(&order, entry);
    }
    const qsizetype itemCount = allItems.size();
    const int productCount = int(m_catalog.products.size());
    int quarter = 1;
    for (int box = 1; box <= boxes; ++box) {
        // With 25 items and 300 boxes, boxes 1 to 12 get index 0, box 13 gets 1 and box 300 gets
        // 24. The result stays below itemCount. The product is computed as qsizetype, since a
        // million boxes would take it past a 32-bit int.
        const auto &[order, entry] = allItems.at(qsizetype(box - 1) * itemCount / boxes);
        // About one box in twelve leaves as another product than ordered
        // (same line when the catalog has one).
        int productIndex = entry.second;
        if (box % 12 == 0) {
            // Searches forward and wraps round, so the last product of a line finds the first one
            // of that line. When no other product shares the line, the index is unchanged and the
            // next product is taken.
            for (int step = 1; step < productCount; ++step) {
                const int candidate = (productIndex + step) % productCount;
                if (m_catalog.products.at(candidate).line ==
                    m_catalog.products.at(productIndex).line) {
                    productIndex = candidate;
                    break;
                }
            }
            if (productIndex == entry.second)
                productIndex = (productIndex + 1) % productCount;
        }
        const DemoCatalog::Product &product = m_catalog.products.at(productIndex);
        const QDate loadDay = m_catalog.firstDay.addDays(order->dayOffset);
        const QDate produced = loadDay.addDays(-m_random.between(1, 10));
        const double weight = m_random.real(8.0, 32.0);
        const int plantUnit = 1 + box % 3;
        // Two digits of company, six of production day, seven of box and three of plant unit.
        // Company 2 and box 42 give 02, the day, 0000042 and 001. The box part alone makes the
        // number unique.
        const QString boxNumber = QStringLiteral("%1%2%3%4")
                                      .arg(order->company, 2, 10, QLatin1Char('0'))
                                      .arg(produced.toString(QStringLiteral("yyMMdd")))
                                      .arg(box, 7, 10, QLatin1Char('0'))
                                      .arg(plantUnit, 3, 10, QLatin1Char('0'));
        const QVariant shelf =
            box % 2 == 0 ? QVariant(m_random.between(1, m_catalog.shelfPositionCount)) : QVariant();
        lots.insert({box, entry.first, product.sequencial, boxNumber, weight, box % 25 == 0 ? 2 : 1,
                     demoMoment(produced),
                     demoMoment(loadDay, m_random.between(6, 15), m_random.between(0, 59),
                                m_random.between(0, 59)),
                     shelf});

        // Nine boxes in ten have a production lot entry with the box's id.
        if (box % 10 == 7)
            continue;
        // Boxes 4, 19, 34 and so on. Their entry weight strays up to 3 percent from the dispatched
        // one: 20.0 becomes 19.4 to 20.6.
        const bool external = box % 15 == 4; // origin 'E': bought-in goods, own weight
        const QVariant slaughterDay =
            box % 3 == 0 ? QVariant(demoMoment(produced.addDays(-m_random.between(1, 2))))
                         : QVariant();
        const QVariant tare = box % 11 == 0 ? QVariant() : QVariant(m_random.real(0.3, 1.2));
        const QVariant standardWeight =
            box % 4 == 0 ? QVariant(m_random.real(weight - 0.5, weight + 0.5)) : QVariant();
        // A company without production items yields an empty list, so the check below must come
        // before the draw of an index.
        const QList<int> &pcpItems = m_catalog.productionItems.value(order->company);
        const QVariant pcpItem =
            box % 2 == 1 && !pcpItems.isEmpty()
                ? QVariant(pcpItems.at(m_random.between(0, int(pcpItems.size()) - 1)))
                : QVariant();
        entries.insert({box, box, product.sequencial,
                        m_catalog.slaughterLotNumbers.at(
                            m_random.between(0, int(m_catalog.slaughterLotNumbers.size()) - 1)),
                        demoMoment(produced),
                        demoMoment(produced, m_random.between(5, 18), m_random.between(0, 59),
                                   m_random.between(0, 59)),
                        demoMoment(produced.addDays(product.frozen ? 365 : 90)), slaughterDay, tare,
                        standardWeight,
                        external ? m_random.real(weight * 0.97, weight * 1.03) : weight,
                        m_random.between(1, 12), pcpItem,
                        external ? QStringLiteral("E") : QStringLiteral("P")});
        // Quartered products keep the carcass they were cut from.
        if (product.quartered && box % 5 != 0) {
            // The counter moves only when a row is written, so the ids have no gaps. Box 5 is left
            // without a carcass even if its product is quartered.
            quartering.insert(
                {quarter++, box, m_random.between(1, m_catalog.carcassCount), product.sequencial});
        }
    }
}

} // namespace korva::hostdb
