/*
 * Checks DispatchComposer, which turns the state of the filter panel into a statement, its binds
 * and its layout changes. One scenario of three dispatched boxes is stored once and shared by the
 * tests that read the database. For each filter case the composition is compared with the text and
 * binds expected, then opened to see which boxes it returns, so wording and effect are both
 * covered. The tests for bad line codes and for the layout only compose and need no stored rows.
 */
#include "DispatchFixture.h"

#include "db/Query.h"
#include "dispatch/DispatchClosing.h"
#include "dispatch/DispatchComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace korva::dispatch;
using namespace korva::dispatch::test;
using C = DispatchStatements::Component;
using Binds = DispatchComposer::Binds;

namespace {

// "NAME=type:value" per bind, in order.
std::vector<std::string> describe(const Binds &binds)
{
    // The type name is part of the text, so a wrong bind type shows even when the value prints
    // alike: 2.0 gives "cod_rep=double:2", and an int would give "cod_rep=int:2". A QDate and a
    // QDateTime at midnight differ in the same way.
    std::vector<std::string> out;
    for (const auto &[name, value] : binds)
        out.push_back(QStringLiteral("%1=%2:%3")
                          .arg(name, QString::fromLatin1(value.typeName()),
                               value.typeId() == QMetaType::QDateTime
                                   ? value.toDateTime().toString(Qt::ISODate)
                                   : value.toString())
                          .toStdString());
    return out;
}

// A moment in March 2026, the month of the whole scenario. With the day alone it is midnight:
// at(9) is 09/03 00:00, at(10, 8, 30) is 10/03 08:30.
QDateTime at(int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute));
}

// Three dispatched boxes of two orders of one region-mode company:
//   A  region 10, team 20, client 1, agent 1, billed 10/03 00:00
//      a1 Picanha 1001 (line 5), box ...001, moved 10/03 08:30,
//         printed 09/03, labelled 09/03 14:05:07, production order
//   B  region 11, team 21, client 2, agent 2, billed 12/03 09:00
//      b1 Fígado 2002 (line 7), box ...002, moved 11/03 17:00,
//         printed 11/03, labelled 11/03 23:30
//      b2 Cupim 95 (line 5), box ...003, moved 12/03 06:00,
//         printed 12/03 10:00, labelled 12/03 00:00
// Rows are told apart as "order/product code".
class ComposerScenario
{
public:
    ComposerScenario()
    {
        // Each step needs the result of the one before: the order's number goes into addBox, and
        // what addBox returns goes into addLotEntry. The row keys at the end need both order
        // numbers.
        a = s.addOrder({.region = 10, .team = 20, .client = 1, .agent = 1, .billing = at(10)});
        s.addLotEntry(s.addBox(a, {.orderedProduct = kPicanha,
                                   .dispatchedProduct = kPicanha,
                                   .box = "00012345678901234001",
                                   .movement = at(10, 8, 30)}),
                      {.product = kPicanha,
                       .pcpItem = true,
                       .pcpCode = "ABC",
                       .labelTime = QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)),
                       .printDate = at(9)});
        b = s.addOrder({.region = 11, .team = 21, .client = 2, .agent = 2, .billing = at(12, 9)});
        s.addLotEntry(s.addBox(b, {.orderedProduct = kFigado,
                                   .dispatchedProduct = kFigado,
                                   .box = "00012345678901234002",
                                   .movement = at(11, 17)}),
                      {.product = kFigado, .labelTime = at(11, 23, 30), .printDate = at(11)});
        s.addLotEntry(s.addBox(b, {.orderedProduct = kCupim,
                                   .dispatchedProduct = kCupim,
                                   .box = "00012345678901234003",
                                   .movement = at(12, 6)}),
                      {.product = kCupim, .labelTime = at(12), .printDate = at(12, 10)});
        a1 = key(a, 1001);
        b1 = key(b, 2002);
        b2 = key(b, 95);
    }

    // Order 12 with product 95 gives "12/95". The order number is known only once the row is
    // stored, so expected keys are built with this same function.
    static QString key(int order, int product)
    {
        return QStringLiteral("%1/%2").arg(order).arg(product);
    }

    // A state with no filter, for this company, region mode.
    DispatchFilters none() const
    {
        DispatchFilters f;
        f.company = s.company();
        // Cleared explicitly, so that a case filters by load list only when it asks for it.
        f.loadList = false;
        return f;
    }

    // Opens the composition as the given user and reduces each row to its key. Rows are not
    // merged, so a box returned twice gives its key twice and fails the comparison.
    QStringList rows(const DispatchComposition &c, const QString &user = kUserAll) const
    {
        QStringList keys;
        for (const Row &row :
             openRows(user, [&](korva::db::Query &q) { DispatchComposer::apply(q, c); }))
            keys << key(row.value("NUMERO_PEDIDO").toInt(), row.value("COD_PRODUTO").toInt());
        // Sorted as text, where "7/2002" comes before "7/95". The expected keys go through the
        // same sort, so the order of the rows is not under test here.
        std::sort(keys.begin(), keys.end());
        return keys;
    }

    Scenario s;
    int a = 0;
    int b = 0;
    QString a1, b1, b2;
};

ComposerScenario &scenario()
{
    // Built at the first call, when a test is already running, and then shared. A test that added
    // orders or boxes to it would change the rows the others expect.
    static ComposerScenario instance;
    return instance;
}

// One state of the panel and what it must give. The function changes a state that starts without
// filters, so a case names just the fields it is about.
struct Case
{
    const char *name;
    std::function<void(DispatchFilters &)> set;
    QStringList fragments; // the filter lines expected
    Binds binds;           // expected before EMPRESA and QUEBRA
    QStringList rows;      // "order/product", sorted
};

// The whole statement a state must give: base text (with the order details
// when asked), the filter lines, the closing; binds plus EMPRESA (and QUEBRA).
void expectComposition(const DispatchFilters &f, const Case &k)
{
    // Composes the state and checks the component, the lines, the binds and finally the rows the
    // database returns.
    auto &sc = scenario();
    const DispatchComposition c = DispatchComposer::compose(f);
    // The component depends on three things only: synthetic or analytic, region or team mode, and
    // traceability. The filters themselves do not change it.
    const C component = DispatchStatements::choose(f.synthetic(), f.regionMode(), f.traceability);
    EXPECT_EQ(c.component, component);
    EXPECT_EQ(c.synthetic, f.synthetic());

    QStringList expected = DispatchStatements::text(component);
    // Both conditions are needed: an analytic report with the order filter keeps its base text,
    // and a synthetic one without that filter keeps the marker line.
    if (f.synthetic() && f.order)
        expected.replaceInStrings(DispatchClosing::detailsMarker(),
                                  DispatchClosing::orderDetailsColumns());
    // The filter lines go between the base text and the closing, since they extend the WHERE
    // clause and must come before GROUP BY.
    expected += k.fragments;
    expected += f.synthetic() ? DispatchClosing::syntheticLines(f.traceability, f.order)
                              : DispatchClosing::analyticLines(f.traceability);
    EXPECT_EQ(toStd(c.lines), toStd(expected));

    Binds binds = k.binds;
    // The company follows the binds of the filters, in every case and as a double. The comparison
    // below also checks the order of the binds.
    binds.append({"EMPRESA", double(sc.s.company())});
    // An analytic statement gets no QUEBRA bind. A synthetic one gets the break as the number
    // behind the enum value.
    if (f.synthetic())
        binds.append({"QUEBRA", double(static_cast<int>(f.breakBy))});
    EXPECT_EQ(describe(c.binds), describe(binds));

    QStringList rows = k.rows;
    std::sort(rows.begin(), rows.end());
    // The text can match and still select the wrong boxes if the expectation itself is wrong, so
    // the statement is also run against the scenario.
    EXPECT_EQ(toStd(sc.rows(c)), toStd(rows));
}

using F = DispatchFilters;

} // namespace

TEST(DispatchComposer, EachFilterAloneAndInCombination)
{
    auto &sc = scenario();
    const QString a1 = sc.a1, b1 = sc.b1, b2 = sc.b2;
    // Held as doubles because the composer binds numbers as doubles; an int here would show as
    // another type in describe.
    const double a = sc.a, b = sc.b;
    const double loadListA = sc.s.loadListOf(sc.a);
    const double productionOrder = sc.s.productionOrder();
    // With 0 the DECODE compares the column with itself, which keeps the rows that have a value
    // there; another number must match. The name appears twice in the line but is bound once.
    const QString op0 = QStringLiteral(
        "  AND ITPCP.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, ITPCP.ID_TABELA_PCP,:ID_TABELA_PCP)");

    const QList<Case> cases = {
        {"region",
         [](F &f) { f.region = true, f.regionCode = 11; },
         {"  AND PED.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA"},
         {{"SEQUENCIAL_REGIAO_VENDA", 11.0}},
         {b1, b2}},
        {"team",
         [](F &f) { f.orderEntryFilter = "E", f.region = true, f.regionCode = 20; },
         {"  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"},
         {{"ID_EQUIPE_VENDA", 20.0}},
         {a1}},
        {"team mode, null filter mode value",
         [](F &f) { f.orderEntryFilter = "", f.region = true, f.regionCode = 21; },
         {"  AND PED.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"},
         {{"ID_EQUIPE_VENDA", 21.0}},
         {}},
        {"load list",
         [=](F &f) { f.loadList = true, f.loadListNumber = loadListA; },
         {"  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM"},
         {{"SEQ_ROM", loadListA}},
         {a1}},
        {"order",
         [=](F &f) { f.order = true, f.orderNumber = b; },
         {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED"},
         {{"SEQ_PED", b}},
         {b1, b2}},
        {"agent",
         [](F &f) { f.agent = true, f.agentCode = 2; },
         {"  AND rep.codigo_representante = :cod_rep"},
         {{"cod_rep", 2.0}},
         {b1, b2}},
        {"client",
         [](F &f) { f.customer = true, f.customerCode = 1; },
         {"  AND CLI.CODIGO_CLIENTE = :COD_CLI"},
         {{"COD_CLI", 1.0}},
         {a1}},
        {"product",
         [](F &f) { f.product = true, f.productCode = 95; },
         {"  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
          "PRD_PED.CODIGO_PRODUTO) = :COD_PROD"},
         {{"COD_PROD", 95.0}},
         {b2}},
        {"lines, blanks and leading zeros dropped",
         [](F &f) { f.productLines = true, f.lineCodesText = " 007, 12"; },
         {"  AND LIN.CODIGO_LINHA IN (7,12)"},
         {},
         {b1}},
        {"box",
         [](F &f) { f.box = true, f.boxNumberText = "00012345678901234003"; },
         {"  AND IPL.NUMERO_CAIXA = :CAIXA"},
         {{"CAIXA", QString("00012345678901234003")}},
         {b2}},
        // Midnight of both days: b2, printed at 10:00 on the last day, is out.
        {"production",
         [](F &f) {
             // The two dates are written into the line as TO_DATE texts, so no bind is expected.
             // b1 was printed at 11/03 00:00, exactly the lower end, and is in; a1, printed on
             // 09/03, lies before it.
             f.production = true, f.productionFrom = QDate(2026, 3, 11),
             f.productionTo = QDate(2026, 3, 12);
         },
         {"  AND LE.DATA_IMPRESSA between TO_DATE('11/03/2026', 'DD/MM/YYYY') AND "
          "TO_DATE('12/03/2026', 'DD/MM/YYYY')"},
         {},
         {b1}},
        // The whole last day: b1 labelled at 23:30 is in, b2 the next midnight out.
        {"packing",
         [](F &f) {
             // Both binds are plain dates and the line itself adds 0.99999 of a day, which reaches
             // 23:59:59. b1 at 23:30 is about 0.979 of the day and is in; the next midnight is 1.0
             // and is out.
             f.packing = true, f.packingFrom = QDate(2026, 3, 11), f.packingTo = QDate(2026, 3, 11);
         },
         {"  AND LE.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999"},
         {{"DT_ETQ_INI", QDate(2026, 3, 11)}, {"DT_ETQ_FIM", QDate(2026, 3, 11)}},
         {b1}},
        // The times entered, both ends included.
        {"movement, ends included",
         [](F &f) { f.movement = true, f.movementFrom = at(10, 8, 30), f.movementTo = at(11, 17); },
         {"  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"},
         {{"DT_MOVIM_INI", at(10, 8, 30)}, {"DT_MOVIM_FIM", at(11, 17)}},
         {a1, b1}},
        {"movement, by the minute",
         [](F &f) {
             // Starts one minute after a1 was moved (08:30) and ends one minute before b2 was
             // (06:00), so only b1, moved on 11/03 at 17:00, is left.
             f.movement = true, f.movementFrom = at(10, 8, 31), f.movementTo = at(12, 5, 59);
         },
         {"  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"},
         {{"DT_MOVIM_INI", at(10, 8, 31)}, {"DT_MOVIM_FIM", at(12, 5, 59)}},
         {b1}},
        // Midnight of both days: B, billed at 09:00 on the last day, is out.
        {"billing",
         [](F &f) {
             // The panel gives dates, but the binds expected are date-times at midnight. Order A
             // was billed at 10/03 00:00, exactly the lower end, and so is in.
             f.billing = true, f.billingFrom = QDate(2026, 3, 10), f.billingTo = QDate(2026, 3, 12);
         },
         {"  AND PED.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM"},
         {{"DT_FATURA_INI", at(10)}, {"DT_FATURA_FIM", at(12)}},
         {a1}},
        {"plant unit",
         [](F &f) { f.plantUnit = true, f.plantUnitText = "002"; },
         {"  AND SUBSTR(IPL.NUMERO_CAIXA,(LENGTH(IPL.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL"},
         {{"UNID_FABRIL", QString("002")}},
         {b1}},
        {"production order",
         [=](F &f) {
             // The bind carries the number; the text "7" appears in neither the line nor the
             // binds. Only a1 was stored with a production order item, so it is the only row.
             f.productionOrder = true, f.productionOrderNumber = productionOrder,
             f.productionOrderText = "7";
         },
         {op0},
         {{"ID_TABELA_PCP", productionOrder}},
         {a1}},
        {"production order 0 with another filter: no fragment",
         [](F &f) { f.productionOrder = true, f.customer = true, f.customerCode = 2; },
         {"  AND CLI.CODIGO_CLIENTE = :COD_CLI"},
         {{"COD_CLI", 2.0}},
         {b1, b2}},
        {"region, product and lines",
         [](F &f) {
             // The lines follow the composer's fixed order of region, product and product lines.
             // The codes stay as typed, "7,5", and are not sorted.
             f.region = true, f.regionCode = 11, f.product = true, f.productCode = 2002,
             f.productLines = true, f.lineCodesText = "7,5";
         },
         {"  AND PED.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
          "  AND DECODE(PRM.EXIBE_PROD_EXPEDICAO, 1, PRD_EXP.CODIGO_PRODUTO, "
          "PRD_PED.CODIGO_PRODUTO) = :COD_PROD",
          "  AND LIN.CODIGO_LINHA IN (7,5)"},
         {{"SEQUENCIAL_REGIAO_VENDA", 11.0}, {"COD_PROD", 2002.0}},
         {b1}},
        {"order, client, box and movement",
         [=](F &f) {
             // The order and the client leave b1 and b2, and the box number picks b1. The movement
             // range covers the whole scenario, so it adds its line and binds without removing a
             // row.
             f.order = true, f.orderNumber = b, f.customer = true, f.customerCode = 2, f.box = true,
             f.boxNumberText = "00012345678901234002", f.movement = true, f.movementFrom = at(1),
             f.movementTo = at(31);
         },
         {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED", "  AND CLI.CODIGO_CLIENTE = :COD_CLI",
          "  AND IPL.NUMERO_CAIXA = :CAIXA",
          "  AND IPL.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM"},
         {{"SEQ_PED", b},
          {"COD_CLI", 2.0},
          {"CAIXA", QString("00012345678901234002")},
          {"DT_MOVIM_INI", at(1)},
          {"DT_MOVIM_FIM", at(31)}},
         {b1}},
        {"analytic with traceability",
         [](F &f) { f.traceability = true, f.customer = true, f.customerCode = 1; },
         {"  AND CLI.CODIGO_CLIENTE = :COD_CLI"},
         {{"COD_CLI", 1.0}},
         {a1}},
        {"synthetic by line",
         [=](F &f) { f.type = F::ReportType::Synthetic, f.agent = true, f.agentCode = 2; },
         {"  AND rep.codigo_representante = :cod_rep"},
         {{"cod_rep", 2.0}},
         {b1, b2}},
        {"synthetic by order, traceability",
         [=](F &f) {
             // The break by order shows only in the QUEBRA bind, and traceability in the base text
             // and the closing. The load list line is the same one the analytic report gets.
             f.type = F::ReportType::Synthetic, f.breakBy = F::Break::Order, f.traceability = true,
             f.loadList = true, f.loadListNumber = loadListA;
         },
         {"  AND PED.SEQUENCIAL_ROMANEIO = :SEQ_ROM"},
         {{"SEQ_ROM", loadListA}},
         {a1}},
        {"synthetic with the order filter: order details",
         [=](F &f) { f.type = F::ReportType::Synthetic, f.order = true, f.orderNumber = b; },
         {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED"},
         {{"SEQ_PED", b}},
         {b1, b2}},
        {"synthetic, order filter and traceability, team mode",
         [=](F &f) {
             // Team mode alone adds no filter line, because the region filter is off; it only
             // takes part in choosing the base text. The order details and traceability are both
             // asked for, so the closing carries the two extra groups.
             f.type = F::ReportType::Synthetic, f.orderEntryFilter = "E", f.traceability = true,
             f.order = true, f.orderNumber = a;
         },
         {"  AND PED.SEQUENCIAL_PEDIDO = :SEQ_PED"},
         {{"SEQ_PED", a}},
         {a1}},
        // The synthetic report has no box filter: only cbCaixa checked gives
        // the company and the access rule alone.
        {"synthetic drops the box filter",
         [](F &f) {
             // The number is that of b2's box, but all three boxes are expected and neither a line
             // nor a bind comes from it.
             f.type = F::ReportType::Synthetic, f.box = true,
             f.boxNumberText = "00012345678901234003";
         },
         {},
         {},
         {a1, b1, b2}},
    };

    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh state for each case, so nothing set by one case reaches the next.
        DispatchFilters f = sc.none();
        k.set(f);
        expectComposition(f, k);
    }
}

// Reads the values behind the order details columns, which the composition cases compare only as
// text.
TEST(DispatchComposer, SyntheticOrderRunCarriesTheOrderDetails)
{
    auto &sc = scenario();
    DispatchFilters f = sc.none();
    f.type = F::ReportType::Synthetic;
    f.order = true;
    f.orderNumber = sc.a;
    const auto rows = openRows(kUserAll, [&](korva::db::Query &q) {
        DispatchComposer::apply(q, DispatchComposer::compose(f));
    });
    // An ASSERT, because rows[0] below needs the row to exist. Order A has a single box, so a
    // single group comes back.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value("CODIGO_CLIENTE").toInt(), 1);
    EXPECT_EQ(rows[0].value("RAZAO_CLIENTE").toString(), QString("Açougue Bom Corte"));
    EXPECT_EQ(rows[0].value("DESCRIÇÃO_AGENTE").toString(), QString("Agente Sul"));
    EXPECT_EQ(rows[0].value("MOTORISTA").toString(), QString("José Motorista"));
    EXPECT_EQ(rows[0].value("NUMERO_CONTAINER").toString(), QString("MSCU1234567"));
    EXPECT_EQ(rows[0].value("QUEBRA_REL").toInt(), 5); // break by line: the ordered line

    // The same state goes on with the break by order. The order filter is switched off and A's
    // load list used instead, so the same box is found without asking for the order details.
    f.breakBy = F::Break::Order;
    f.order = false;
    f.loadList = true;
    f.loadListNumber = sc.s.loadListOf(sc.a);
    const auto byOrder = openRows(kUserAll, [&](korva::db::Query &q) {
        DispatchComposer::apply(q, DispatchComposer::compose(f));
    });
    ASSERT_EQ(byOrder.size(), 1);
    // The break value is now the number of the order, where before it was the code of the line.
    EXPECT_EQ(byOrder[0].value("QUEBRA_REL").toInt(), sc.a);
    // Without the order filter the marker line stays as it is, so the result has no client column
    // at all.
    EXPECT_FALSE(byOrder[0].contains("CODIGO_CLIENTE"));
}

TEST(DispatchComposer, LineCodeThatIsNotAWholeNumberStopsBeforeAnyStatement)
{
    // Each text fails in its own way: a letter, a decimal point, nothing at all, an empty item
    // between two commas, and "1e3", which a reader of decimals would take as 1000.
    for (const QString &text :
         {QString("5,x"), QString("3.5"), QString(""), QString("5,,7"), QString("1e3")}) {
        SCOPED_TRACE(text.toStdString());
        // No company and no scenario: the exception comes out of compose itself, so there is never
        // a composition to apply to a query.
        DispatchFilters f;
        f.productLines = true;
        f.lineCodesText = text;
        try {
            DispatchComposer::compose(f);
            // Reached only when compose returns, which means the text was accepted.
            ADD_FAILURE() << "no exception";
        } catch (const InvalidDispatchFilter &e) {
            EXPECT_TRUE(e.message().startsWith("Código de linha inválido: \""));
            EXPECT_TRUE(e.message().contains("números inteiros separados por vírgula"));
            // The exception names the control that holds the text, so that a caller can tell which
            // field is wrong.
            EXPECT_EQ(e.control(), QString("sEdit1"));
        }
    }
    // The accepted form: whole numbers kept in the order typed.
    EXPECT_EQ(DispatchComposer::lineCodes("3,12,40"), (QList<qint64>{3, 12, 40}));
}

// Compares only the layout part of the composition, so the state needs no company and the database
// is not used.
TEST(DispatchComposer, LayoutAdaptationsFollowThePanel)
{
    // The names are compared in this order, so each of the eight places keeps its own field.
    const QStringList details = {
        "CODIGO_CLIENTE",   "RAZAO_CLIENTE", "CODIGO_AGENTE", "DESCRIÇÃO_AGENTE",
        "CODIGO_MOTORISTA", "MOTORISTA",     "PLACA",         "NUMERO_CONTAINER"};
    // When the order details are hidden the list still has eight entries, all of them empty,
    // instead of being an empty list.
    const QStringList empty(8, QString());
    struct LayoutCase
    {
        const char *name;
        std::function<void(F &)> set;
        QString caption, field, production;
        bool region;
        double top, height;
        QStringList fields;
        bool orderRemark, loadListRemarks;
        double loadList;
    };
    // The order details appear only for a synthetic report with the order filter: the region
    // starts at 42.60 mm and the header grows from 43.13 to 63.76 mm. The load list filter being
    // on as well does not change that. The order remark also needs the remarks option.
    const QList<LayoutCase> cases = {
        {"analytic defaults", [](F &) {}, "Validade", "VALIDADE", "Desossa/Embalagem", false, 0,
         43.13, empty, false, false, 0},
        {"traceability and production column",
         [](F &f) { f.traceability = true, f.dateCaption = F::DateCaption::ProductionDate; },
         "Rastreabilidade - Abate", "RASTREABILIDADE", "Data Produção", false, 0, 43.13, empty,
         false, false, 0},
        {"synthetic order with remarks",
         [](F &f) { f.type = F::ReportType::Synthetic, f.order = true, f.remarks = true; },
         "Validade", "VALIDADE", "Desossa/Embalagem", true, 42.60, 63.76, details, true, false, 0},
        {"synthetic order without remarks",
         [](F &f) { f.type = F::ReportType::Synthetic, f.order = true, f.loadList = true; },
         "Validade", "VALIDADE", "Desossa/Embalagem", true, 42.60, 63.76, details, false, false, 0},
        {"synthetic load list with remarks",
         [](F &f) {
             // Synthetic, load list and remarks together show the load list remarks and pass on
             // number 55. With remarks off, or in an analytic report, the number stays 0 even
             // though the filter holds 55.
             f.type = F::ReportType::Synthetic, f.loadList = true, f.loadListNumber = 55,
             f.remarks = true;
         },
         "Validade", "VALIDADE", "Desossa/Embalagem", false, 0, 43.13, empty, false, true, 55},
        {"synthetic load list without remarks",
         [](F &f) { f.type = F::ReportType::Synthetic, f.loadList = true, f.loadListNumber = 55; },
         "Validade", "VALIDADE", "Desossa/Embalagem", false, 0, 43.13, empty, false, false, 0},
        {"analytic load list with remarks: no remarks region",
         [](F &f) { f.loadList = true, f.loadListNumber = 55, f.remarks = true; }, "Validade",
         "VALIDADE", "Desossa/Embalagem", false, 0, 43.13, empty, false, false, 0},
    };
    for (const LayoutCase &k : cases) {
        SCOPED_TRACE(k.name);
        F f;
        // Cleared before the case applies its own settings, so that the load list counts only
        // where a case turns it on.
        f.loadList = false;
        k.set(f);
        const DispatchLayoutAdjustments l = DispatchComposer::compose(f).layout;
        EXPECT_EQ(l.expiryCaption, k.caption);
        EXPECT_EQ(l.expiryField, k.field);
        EXPECT_EQ(l.productionDateCaption, k.production);
        EXPECT_EQ(l.orderDetailsVisible, k.region);
        EXPECT_DOUBLE_EQ(l.orderDetailsTopMm, k.top);
        EXPECT_DOUBLE_EQ(l.headerHeightMm, k.height);
        EXPECT_EQ(toStd(l.orderDetailsFields), toStd(k.fields));
        EXPECT_EQ(l.orderRemarkVisible, k.orderRemark);
        EXPECT_EQ(l.loadListRemarksVisible, k.loadListRemarks);
        EXPECT_DOUBLE_EQ(l.remarksLoadList, k.loadList);
    }
}
