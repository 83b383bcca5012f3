/*
 * Checks ResumoAbate from two sides. The first test compares the composed SQL lines and bind names
 * with literals and opens no query. The others build orders, boxes and lot entries with Scenario,
 * run the composed statement as one of the fixture's users and compare the rows as short strings.
 * They share summary(), which composes the filters, applies the lines and binds to a query and
 * formats each row. Each of these tests filters on its own three-character plant unit, the ending
 * of its box numbers, so rows of one test do not show up in another.
 */
#include "DispatchFixture.h"

#include "db/Query.h"
#include "dispatch/ResumoAbate.h"

#include <gtest/gtest.h>

using namespace korva::dispatch;
using namespace korva::dispatch::test;
using F = DispatchFilters;

namespace {

// Midnight of a day in 2026. The movement filter takes date-times where the other periods take
// plain dates.
QDateTime at(int month, int day)
{
    return QDateTime(QDate(2026, month, day), QTime(0, 0));
}

// The summary's rows as "lot|origin|min expiry|max expiry".
QStringList summary(const F &f, const QString &user = kUserAll)
{
    // The lambda composes the statement and fills the query; openRows then delivers the rows for
    // the given user. Dates are cut to day and month, so expiry dates exactly a year apart would
    // look equal in these strings.
    QStringList out;
    for (const Row &row : openRows(user, [&](korva::db::Query &q) {
             const auto c = ResumoAbate::compose(f);
             DispatchComposer::apply(q, c.lines, c.binds);
         }))
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(row.value("NUMERO_LOTE").toString(), row.value("ORIGEM").toString(),
                        row.value("MENOR_DATA_VALIDADE").toDate().toString("dd/MM"),
                        row.value("MAIOR_DATA_VALIDADE").toDate().toString("dd/MM"));
    return out;
}

// Boxes of this file end in the plant unit "ZZ9", so the unit filter keeps
// other tests' rows out; the summary keeps to the run's company.
F unitOnly(int company)
{
    // The unit fragment takes the last three characters of the box number: for the 20 characters
    // of "0001234567890123AZZ9" that is SUBSTR(..., 18, 3) = "ZZ9". The load list filter is set
    // off explicitly; a test that wants it turns it on again in the returned copy.
    F f;
    f.company = company;
    f.loadList = false;
    f.plantUnit = true;
    f.plantUnitText = "ZZ9";
    return f;
}

} // namespace

// Switches every filter on at once with a different value for each, so a swapped column or bind,
// or a changed order of fragments, shows up in the comparison.
TEST(ResumoAbate, EveryFragmentOverTheViewWithTheReportsParameters)
{
    F f;
    f.region = true, f.regionCode = 10;
    f.loadList = true, f.loadListNumber = 3;
    f.order = true, f.orderNumber = 4;
    f.agent = true, f.agentCode = 5;
    f.customer = true, f.customerCode = 6;
    f.product = true, f.productCode = 7;
    // The codes go into the statement as text, not as a bind, and are normalised on the way:
    // "8,09" becomes IN (8,9).
    f.productLines = true, f.lineCodesText = "8,09";
    f.box = true, f.boxNumberText = "CX";
    f.production = true, f.productionFrom = QDate(2026, 3, 1), f.productionTo = QDate(2026, 3, 2);
    // The packing fragment adds 0.99999 of a day to its end date, so 04/03 reaches 23:59:59 of
    // that day. The movement and billing fragments use their end values as they are.
    f.packing = true, f.packingFrom = QDate(2026, 3, 3), f.packingTo = QDate(2026, 3, 4);
    f.movement = true, f.movementFrom = at(3, 5), f.movementTo = at(3, 6);
    f.billing = true, f.billingFrom = QDate(2026, 3, 7);
    f.billingTo = QDate(2026, 3, 8);
    f.plantUnit = true, f.plantUnitText = "001";
    f.productionOrder = true, f.productionOrderNumber = 11;

    const auto c = ResumoAbate::compose(f);
    // The base text is taken from ResumoAbate itself, so only its last line is pinned here. That
    // line must stay "WHERE 1 = 1", because every filter fragment starts with AND.
    QStringList expected = ResumoAbate::baseText();
    EXPECT_EQ(expected.last(), QString("WHERE 1 = 1"));
    expected += QStringList{
        "  AND V.CODIGO_EMPRESA = :EMPRESA",
        "  AND V.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA",
        "  AND V.SEQUENCIAL_ROMANEIO = :SEQ_ROM",
        "  AND V.SEQUENCIAL_PEDIDO = :SEQ_PED",
        "  AND V.codigo_representante = :cod_rep",
        "  AND V.CODIGO_CLIENTE = :COD_CLI",
        "  AND V.CODIGO_PRODUTO = :COD_PROD",
        "  AND V.CODIGO_LINHA IN (8,9)",
        "  AND V.NUMERO_CAIXA = :CAIXA",
        "  AND V.DATA_IMPRESSA between TO_DATE('01/03/2026', 'DD/MM/YYYY') AND "
        "TO_DATE('02/03/2026', 'DD/MM/YYYY')",
        "  AND V.DATA_ETIQUETA between :DT_ETQ_INI and :DT_ETQ_FIM + 0.99999",
        "  AND V.DATA_MOVIMENTACAO between :DT_MOVIM_INI and :DT_MOVIM_FIM",
        "  AND V.DATA_FATURAMENTO between :DT_FATURA_INI and :DT_FATURA_FIM",
        "  AND SUBSTR(V.NUMERO_CAIXA,(LENGTH(V.NUMERO_CAIXA) - 2), 3) = :UNID_FABRIL",
        "  AND V.ID_TABELA_PCP = DECODE(:ID_TABELA_PCP,0, V.ID_TABELA_PCP,:ID_TABELA_PCP)",
        "  GROUP BY v.data_impressa,",
        "v.data_abate_lote_entrada,",
        "v.numero_lote,",
        "v.origem,",
        "v.data_validade",
        "  ORDER BY v.numero_lote",
    };
    EXPECT_EQ(toStd(c.lines), toStd(expected));

    QStringList names;
    for (const auto &bind : c.binds)
        names << bind.first;
    // Product lines and production dates have no name in this list since their values are written
    // into the SQL. ID_TABELA_PCP is used twice in its fragment but bound once.
    EXPECT_EQ(toStd(names), toStd({"EMPRESA", "SEQUENCIAL_REGIAO_VENDA", "SEQ_ROM", "SEQ_PED",
                                   "cod_rep", "COD_CLI", "COD_PROD", "CAIXA", "DT_ETQ_INI",
                                   "DT_ETQ_FIM", "DT_MOVIM_INI", "DT_MOVIM_FIM", "DT_FATURA_INI",
                                   "DT_FATURA_FIM", "UNID_FABRIL", "ID_TABELA_PCP"}));

    // Team mode, and the synthetic report without its box filter.
    f.orderEntryFilter = "E";
    // The box flag is still set from above, so its line has to disappear through the changed mode
    // and type alone.
    f.type = F::ReportType::Synthetic;
    const QStringList team = ResumoAbate::compose(f).lines;
    EXPECT_TRUE(team.contains("  AND V.ID_EQUIPE_VENDA = :ID_EQUIPE_VENDA"));
    EXPECT_FALSE(team.contains("  AND V.NUMERO_CAIXA = :CAIXA"));
}

// Order A (region 10): a carcass lot 501 from a farm (expiry 01/06) and a
// lot entry of its own, lot 77 (15/07). Order B (region 11): a third-party
// entry, lot 88 (20/05). Order C: a box without lot entry.
TEST(ResumoAbate, LotsOfTheFilteredBoxesWithTheExpiryRangeOnEveryRow)
{
    Scenario s;
    s.allowEveryUser();
    const int a = s.addOrder({.region = 10, .team = 20});
    // This entry gets no lot number of its own. The 501 and the farm name expected below come from
    // the slaughter lot attached to it on the next step.
    const int carcass =
        s.addLotEntry(s.addBox(a, {.box = "0001234567890123AZZ9"}), {.expiry = QDate(2026, 6, 1)});
    s.addSlaughterLot(carcass, QDate(2026, 3, 1), 501, "Fazenda Boa Vista");
    s.addLotEntry(s.addBox(a, {.box = "0001234567890123BZZ9"}),
                  {.expiry = QDate(2026, 7, 15), .lotNumber = 77});
    const int b = s.addOrder({.region = 11, .team = 21});
    // Origin "E" is what the summary shows as "Entrada de terceiros"; the entry of lot 77 keeps
    // the default origin and shows as "Abate próprio".
    s.addLotEntry(s.addBox(b, {.box = "0001234567890123CZZ9"}),
                  {.origin = "E", .expiry = QDate(2026, 5, 20), .lotNumber = 88});
    const int c = s.addOrder({.region = 10, .team = 20});
    s.addBox(c, {.box = "0001234567890123DZZ9"});

    F f = unitOnly(s.company());
    f.loadList = true;
    f.loadListNumber = s.loadListOf(a);
    // Each lot has a single expiry date, yet both rows carry 01/06 to 15/07: the range spans all
    // lots found, not the lot of the row.
    EXPECT_EQ(toStd(summary(f)),
              toStd({"77|Abate próprio|01/06|15/07", "501|Fazenda Boa Vista|01/06|15/07"}));

    // Order B now takes part, and its 20/05 lowers the minimum on every row. The rows also show
    // that lots sort as numbers: as text, 501 would come before 77.
    EXPECT_EQ(toStd(summary(unitOnly(s.company()))),
              toStd({"77|Abate próprio|20/05|15/07", "88|Entrada de terceiros|20/05|15/07",
                     "501|Fazenda Boa Vista|20/05|15/07"}));

    // The box of C is dispatched but has no lot: an empty summary.
    f.loadListNumber = s.loadListOf(c);
    EXPECT_TRUE(summary(f).isEmpty());
    F report = f;
    report.company = s.company();
    // The same filters give the report itself one row, which proves that the box passes them and
    // that the summary is empty only for want of a lot.
    const auto composed = DispatchComposer::compose(report);
    EXPECT_EQ(openRows(kUserAll, [&](korva::db::Query &q) { DispatchComposer::apply(q, composed); })
                  .size(),
              1);

    // What the session user may see: only region 10 for SOME_REGIONS.
    EXPECT_EQ(toStd(summary(unitOnly(s.company()), kUserSome)),
              toStd({"77|Abate próprio|01/06|15/07", "501|Fazenda Boa Vista|01/06|15/07"}));
    // Lots hidden from a user also stay out of the range: without lot 88 the minimum above is back
    // at 01/06. A user who may see nothing gets no rows at all.
    EXPECT_TRUE(summary(unitOnly(s.company()), kUserNone).isEmpty());
}

// The view shows a user only the lots of orders the report would show:
// companies the user may see; by the company's mode, the user's regions or
// teams.
TEST(ResumoAbate, ViewFollowsTheUsersCompaniesAndRegionsOrTeams)
{
    Scenario s;
    s.allowEveryUser();
    // Region 10 with team 21 tells the two modes apart: kUserAll sees this order by region but not
    // by team, while kUserSome sees it either way.
    const int order = s.addOrder({.region = 10, .team = 21});
    s.addLotEntry(s.addBox(order, {.box = "0001234567890123AZY8"}), {.lotNumber = 5});
    F f;
    f.company = s.company();
    f.loadList = false;
    f.plantUnit = true;
    f.plantUnitText = "ZY8";
    auto sees = [&](const QString &user) { return !summary(f, user).isEmpty(); };

    struct Step
    {
        const char *name;
        std::function<void()> change;
        QStringList seeing;
    };
    // The steps build on each other, as nothing is reset between them. The last one runs in null
    // mode, where kUserSome is the only user left, so revoking that one company right must leave
    // nobody.
    const QList<Step> steps = {
        {"region mode", [] {}, {kUserAll, kUserSome}},
        {"team mode", [&] { s.setFilterMode("E"); }, {kUserSome}},
        {"null mode is team mode", [&] { s.setFilterMode(QVariant()); }, {kUserSome}},
        {"company no longer allowed", [&] { s.revokeCompany(kUserSome); }, {}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // Every fixture user is tried in every step, so a user missing from the list must see
        // nothing.
        for (const QString &user : kUsers) {
            SCOPED_TRACE(user.toStdString());
            EXPECT_EQ(sees(user), step.seeing.contains(user));
        }
    }
}

// Two companies with boxes of the same plant unit: the summary of a run for
// one lists only its own lots.
TEST(ResumoAbate, OnlyTheLotsOfTheRunsCompany)
{
    // Every user is allowed in both companies, so user rights cannot keep the lots apart; only the
    // company filter can.
    Scenario mine;
    mine.allowEveryUser();
    Scenario other;
    other.allowEveryUser();
    mine.addLotEntry(mine.addBox(mine.addOrder({}), {.box = "0001234567890123AZX7"}),
                     {.expiry = QDate(2026, 6, 1), .lotNumber = 61});
    other.addLotEntry(other.addBox(other.addOrder({}), {.box = "0001234567890123BZX7"}),
                      {.expiry = QDate(2026, 6, 2), .lotNumber = 62});
    F f;
    f.loadList = false;
    f.plantUnit = true;
    f.plantUnitText = "ZX7";
    f.company = mine.company();
    // The equal ends show that the other company's 02/06 reaches neither the rows nor the range.
    EXPECT_EQ(toStd(summary(f)), toStd({"61|Abate próprio|01/06|01/06"}));
    f.company = other.company();
    EXPECT_EQ(toStd(summary(f)), toStd({"62|Abate próprio|02/06|02/06"}));
}
