/*
 * Checks the search statements behind the dispatch form's lookup buttons, first as text and then
 * by the rows different users get from them, together with the helpers that read the filter mode,
 * look for dispatched items and describe codes. A DispatchFilters value drives the statements:
 * mode R limits rows by sales region, mode E by sales team. The text tests need no database, while
 * the row tests build a scenario and run the statement through a Data_Base object that borrows the
 * user's session handle. That handle must be given back before the Data_Base object goes away.
 */
#include "DispatchFixture.h"
#include "FormScenario.h"

#include "db/Database.h"
#include "db/Query.h"
#include "db/Session.h"
#include "dispatch/DispatchDbHelpers.h"
#include "dispatch/DispatchDescriptions.h"
#include "dispatch/DispatchLookups.h"

#include <gtest/gtest.h>

using namespace korva;
using namespace korva::dispatch;
using namespace korva::dispatch::test;
using P = DispatchLookups::Search;

namespace {

// Uses the search's button name as a readable label in failure output.
std::string nameOf(P p)
{
    return DispatchLookups::button(p).toStdString();
}

// Runs statement lines as user on "Data_Base"; the first column of each row.
QList<qint64> firstColumn(const QStringList &lines, const QString &user)
{
    db::Session &session = FixtureDatabase::instance().sessionFor(user);
    db::Database database(QStringLiteral("Data_Base"));
    // The statements filter by the database's USER, so running them on this user's own session is
    // what makes the rows differ between users.
    database.adoptHandle(session.handle());
    QList<qint64> values;
    {
        // As the lookup window runs it: wrapped as a sub-query.
        db::Query query;
        query.setSql(QStringList{QStringLiteral("SELECT * FROM (")} + lines +
                     QStringList{QStringLiteral(")")});
        query.open();
        for (query.first(); !query.eof(); query.next())
            values << query.field(0).asInteger();
    }
    // The inner block has already destroyed the query, so nothing still uses the handle when it is
    // withdrawn from the database object.
    database.adoptHandle(nullptr);
    return values;
}

// Runs a function on "Data_Base" as user.
template <typename F> auto asUser(const QString &user, F f)
{
    db::Session &session = FixtureDatabase::instance().sessionFor(user);
    db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session.handle());
    // Gives the handle back when the scope ends, also if f throws. Declared after database, it is
    // destroyed before it, so the reference it holds is still valid in the destructor.
    struct Release
    {
        db::Database &d;
        ~Release() { d.adoptHandle(nullptr); }
    } release{database};
    return f();
}

// Builds filters with just the company, the mode and the region permission set; a test adds the
// codes it needs. For visibleRegions, 1 means the user may see all regions, 0 just the user's own,
// and -1 stands for a user without an employee row.
DispatchFilters filters(double company, bool regionMode, int visibleRegions = 1)
{
    DispatchFilters f;
    f.company = company;
    f.orderEntryFilter = regionMode ? QStringLiteral("R") : QStringLiteral("E");
    f.visibleRegions = visibleRegions;
    return f;
}

using Cenario = FormScenario;

} // namespace

TEST(DispatchLookupsText, LoadListSearchInBothModes)
{
    DispatchFilters f = filters(7, true);
    // The code appears twice in DECODE(11,0,column,11): 11 is not 0, so the expression yields 11
    // and the condition keeps region 11.
    f.regionCode = 11;
    EXPECT_EQ(DispatchLookups::lines(P::LoadList, f),
              QStringList({
                  " SELECT /*PRG# 344*/ ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",",
                  "        TRUNC(ROM.DATA) \"Data\",",
                  "        REG.NOME \"Região Venda\"",
                  "   FROM KORVA_VEN.ROMANEIO ROM,",
                  "        KORVA_FIN.REGIAO_VENDA REG,",
                  "        (SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = "
                  "USER) FU",
                  "  WHERE ROM.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA",
                  "    AND ROM.SEQUENCIAL_REGIAO_VENDA = "
                  "DECODE(11,0,ROM.SEQUENCIAL_REGIAO_VENDA,11)",
                  "    AND ROM.PLACA_VEICULO IS NOT NULL",
                  "    AND ROM.NUMERO_LACRE IS NOT NULL",
                  "    AND ROM.CODIGO_EMPRESA = 7",
                  "    AND (((FU.VISUALIZAR_REGIOES = 0) AND EXISTS (SELECT 1 FROM "
                  "KORVA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                  "ROM.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)) OR "
                  "(FU.VISUALIZAR_REGIOES = 1))",
                  "  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC",
              }));
    f.orderEntryFilter = "E";
    // With 0 the expression DECODE(0,0,column,0) yields the column itself, so the condition
    // compares the column with itself and does not narrow the list. The statement keeps the same
    // shape for both cases.
    f.regionCode = 0;
    // Team mode reaches the team through the orders, so a load list with several orders would
    // repeat without DISTINCT. The employee sub-query is absent because visibility comes from the
    // user's teams instead.
    EXPECT_EQ(DispatchLookups::lines(P::LoadList, f),
              QStringList({
                  " SELECT /*PRG# 344*/ DISTINCT ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",",
                  "        TRUNC(ROM.DATA) \"Data\",",
                  "        E.DESCRICAO \"Equipe Venda\"",
                  "   FROM KORVA_VEN.ROMANEIO ROM,",
                  "        KORVA_VEN.PEDIDO PED,",
                  "        KORVA_VEN.EQUIPE_VENDA E",
                  "  WHERE ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO",
                  "    AND PED.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA",
                  "    AND PED.ID_EQUIPE_VENDA = DECODE(0,0,PED.ID_EQUIPE_VENDA,0)",
                  "    AND ROM.PLACA_VEICULO IS NOT NULL",
                  "    AND ROM.NUMERO_LACRE IS NOT NULL",
                  "    AND ROM.CODIGO_EMPRESA = 7",
                  "    AND EXISTS (SELECT 1 FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE "
                  "EU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA AND EU.USERNAME = USER)",
                  "  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC",
              }));
}

// What each statement is made of, by mode: tag, mode blocks, the codes of
// the other filters, company; the text filters never take part.
TEST(DispatchLookupsText, EverySearchByMode)
{
    struct LookupCase
    {
        P search;
        const char *tag;
        QStringList region; // fragments in region mode
        QStringList team;   // fragments in team mode
        QStringList inBoth; // fragments in both
    };
    // These two fragments mark the modes: a statement built for one mode must not contain the
    // fragment of the other.
    const QString regionVisibility = "(((FU.VISUALIZAR_REGIOES = 0) AND EXISTS";
    const QString teamVisibility =
        "EU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA AND EU.USERNAME = USER";
    const QList<LookupCase> lookupCases = {
        {P::Order,
         "/*PRG# 344*/",
         {"REG.NOME \"Região Venda\"",
          "PED.SEQUENCIAL_REGIAO_VENDA = DECODE(6,0,"
          "PED.SEQUENCIAL_REGIAO_VENDA,6)",
          regionVisibility},
         {"E.DESCRICAO \"Equipe Venda\"", "PED.ID_EQUIPE_VENDA = DECODE(6,0,PED.ID_EQUIPE_VENDA,6)",
          teamVisibility},
         {"PED.SEQUENCIAL_ROMANEIO = DECODE(1,0,PED.SEQUENCIAL_ROMANEIO,1)",
          "PED.CODIGO_EMPRESA = 7", "KORVA_VEN.ITEM_PEDIDO_LOTE IPL",
          "ORDER BY PED.SEQUENCIAL_PEDIDO DESC"}},
        {P::Agent,
         "/*PRG# 344*/",
         {"FU", regionVisibility},
         {teamVisibility},
         {"DISTINCT PED.CODIGO_REPRESENTANTE \"Agente\"",
          "PED.SEQUENCIAL_ROMANEIO = DECODE(1,0,PED.SEQUENCIAL_ROMANEIO,1)",
          "PED.SEQUENCIAL_PEDIDO = DECODE(2,0,PED.SEQUENCIAL_PEDIDO,2)", "PED.CODIGO_EMPRESA = 7"}},
        {P::Customer,
         "/*PRG# 344*/",
         {regionVisibility},
         {teamVisibility},
         {"DISTINCT CLI.CODIGO_CLIENTE \"Código\"",
          "PED.CODIGO_REPRESENTANTE = DECODE(5,0,PED.CODIGO_REPRESENTANTE,5)",
          "PED.SEQUENCIAL_PEDIDO = DECODE(2,0,PED.SEQUENCIAL_PEDIDO,2)", "PED.CODIGO_EMPRESA = 7"}},
        {P::Product,
         "/*PRG# 344*/",
         {regionVisibility},
         {teamVisibility},
         {"DISTINCT PRD.CODIGO_PRODUTO \"Produto\"",
          "ORDER BY PED.SEQUENCIAL_PEDIDO, PRD.CODIGO_PRODUTO", "PED.CODIGO_EMPRESA = 7"}},
        {P::Region, "/*PRG #6134*/", {"FROM KORVA_FIN.REGIAO_VENDA"}, {"eu.username = user"}, {}},
        {P::ProductionOrder,
         "/*PRG #7852*/",
         {},
         {},
         {"T.codigo_empresa = 7", "T.ID_TABELA_PCP \"Número\""}},
    };
    for (const LookupCase &lookupCase : lookupCases) {
        SCOPED_TRACE(nameOf(lookupCase.search));
        for (bool region : {true, false}) {
            DispatchFilters f = filters(7, region);
            // The codes differ from one another and from company 7, so a value placed in the wrong
            // condition changes the text and fails a comparison.
            f.regionCode = 6;
            f.loadListNumber = 1;
            f.orderNumber = 2;
            f.agentCode = 5;
            // Texts with quotes and brackets that would alter the statement if they were copied
            // into it. The last loop checks that none of them appears in the SQL.
            f.lineCodesText = "1) OR (1=1";
            f.boxNumberText = "' OR 'x'='x";
            f.plantUnitText = "';--";
            const QString sql = DispatchLookups::sql(lookupCase.search, f);
            // The tag is compared without regard to case, unlike the fragments below, which must
            // match exactly.
            EXPECT_TRUE(sql.contains(lookupCase.tag, Qt::CaseInsensitive)) << sql.toStdString();
            for (const QString &part :
                 (region ? lookupCase.region : lookupCase.team) + lookupCase.inBoth)
                EXPECT_TRUE(sql.contains(part)) << part.toStdString() << "\n" << sql.toStdString();
            const QString other = region ? teamVisibility : regionVisibility;
            EXPECT_FALSE(sql.contains(other));
            for (const QString &typed : {f.lineCodesText, f.boxNumberText, f.plantUnitText})
                EXPECT_FALSE(sql.contains(typed));
        }
    }
}

TEST(DispatchLookupsText, DefaultsAndNumbers)
{
    const QList<std::tuple<P, int, int>> defaults = {
        {P::Region, 2, 2},   {P::LoadList, 3, 1}, {P::Order, 3, 1},          {P::Agent, 2, 3},
        {P::Customer, 2, 3}, {P::Product, 2, 1},  {P::ProductionOrder, 2, 3}};
    for (const auto &[p, dateCaption, operador] : defaults) {
        EXPECT_EQ(DispatchLookups::defaultColumn(p), dateCaption) << nameOf(p);
        EXPECT_EQ(DispatchLookups::defaultOperator(p), operador) << nameOf(p);
    }
    EXPECT_EQ(DispatchLookups::number(0), "0");
    // Negative zero must lose its sign, because the text goes into the statement as the 0 that
    // means no filter.
    EXPECT_EQ(DispatchLookups::number(-0.0), "0");
    EXPECT_EQ(DispatchLookups::number(1234567), "1234567");
    // 1e20 is beyond the range of a 64-bit integer, which ends near 9.22e18, and must still be
    // written out in digits without an exponent.
    EXPECT_EQ(DispatchLookups::number(1e20), "100000000000000000000");
    EXPECT_EQ(DispatchLookups::number(-3), "-3");
}

// The rows each user gets, in region mode.
TEST(DispatchLookupsRows, RegionModeByUser)
{
    Cenario c;
    const double company = c.company();
    struct LookupCase
    {
        P search;
        QString user;
        QList<qint64> expectedRows;
    };
    // The order of the expected rows counts: load lists and orders come with the highest number
    // first. kUserSome sees region 10 but not region 11, so romB and order b are missing. Agent 1
    // repeats because DISTINCT applies to the whole row, not to this first column. Products follow
    // their orders, so 1001, 2002, 1001 belong to orders a, b and c. Production orders depend on
    // the company alone, so even a user without an employee row gets both.
    const QList<LookupCase> lookupCases = {
        {P::LoadList, kUserAll, {c.romD, c.romB, c.romA}},
        {P::LoadList, kUserSome, {c.romD, c.romA}},
        {P::LoadList, kUserNoEmployee, {}},
        {P::Order, kUserAll, {c.c, c.b, c.a}},
        {P::Order, kUserSome, {c.c, c.a}},
        {P::Order, kUserNoEmployee, {}},
        {P::Agent, kUserAll, {1, 1, 1, 1}},
        {P::Agent, kUserSome, {1, 1, 1}},
        {P::Agent, kUserNoEmployee, {}},
        {P::Customer, kUserSome, {1, 1, 1}},
        {P::Customer, kUserNoEmployee, {}},
        {P::Product, kUserAll, {1001, 2002, 1001}},
        {P::Product, kUserSome, {1001, 1001}},
        {P::Product, kUserNoEmployee, {}},
        {P::ProductionOrder, kUserNoEmployee, {c.company() * 100 + 51, c.company() * 100 + 52}},
    };
    for (const LookupCase &lookupCase : lookupCases) {
        SCOPED_TRACE(nameOf(lookupCase.search) + " " + lookupCase.user.toStdString());
        const QStringList sql = DispatchLookups::lines(lookupCase.search, filters(company, true));
        QList<qint64> rows = firstColumn(sql, lookupCase.user);
        // The order of this one search is not part of the check, so its rows are sorted to match
        // the ascending expected list.
        if (lookupCase.search == P::ProductionOrder)
            std::sort(rows.begin(), rows.end());
        EXPECT_EQ(rows, lookupCase.expectedRows);
    }

    // The other filters narrow the lists; 0 matches everything.
    DispatchFilters f = filters(company, true);
    // Region 11 holds romB alone, so the three load lists kUserAll otherwise gets shrink to one.
    f.regionCode = 11;
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::LoadList, f), kUserAll), QList<qint64>{c.romB});
    // Back to 0 so that the region no longer narrows the result and the load list number is tested
    // by itself.
    f.regionCode = 0;
    f.loadListNumber = c.romA;
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::Order, f), kUserAll), QList<qint64>{c.a});
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::Product, f), kUserAll), QList<qint64>{1001});
}

TEST(DispatchLookupsRows, TeamModeByUser)
{
    Cenario c(QStringLiteral("E"));
    const double company = c.company();
    // kUserAll belongs to team 20 but not to team 21, so romB is missing here although the same
    // user gets it in region mode.
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::LoadList, filters(company, false)), kUserAll),
              QList<qint64>({c.romD, c.romA}));
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::Order, filters(company, false)), kUserSome),
              QList<qint64>({c.b}));
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::Customer, filters(company, false)), kUserNone),
              QList<qint64>());
    DispatchFilters f = filters(company, false);
    // The code narrows what the user may see and does not widen it: team 21 gives kUserAll
    // nothing, while its member kUserSome gets product 2002.
    f.regionCode = 21; // a team code in team mode
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::LoadList, f), kUserAll), QList<qint64>());
    EXPECT_EQ(firstColumn(DispatchLookups::lines(P::Product, f), kUserSome), QList<qint64>({2002}));
}

TEST(DispatchLookupsRows, RegionsAndTeamsOfTheUser)
{
    const auto regions = [](const QString &user, bool regionMode, int visualizar) {
        return firstColumn(DispatchLookups::lines(P::Region, filters(1, regionMode, visualizar)),
                           user);
    };
    auto sorted = [](QList<qint64> l) {
        std::sort(l.begin(), l.end());
        return l;
    };
    // With permission 1 both regions are listed. Their order is not checked, so the result is
    // sorted first.
    EXPECT_EQ(sorted(regions(kUserAll, true, 1)), QList<qint64>({10, 11}));
    EXPECT_EQ(regions(kUserSome, true, 0), QList<qint64>({10}));
    // No employee row: Q_Permissao has no row, so the user's own regions.
    EXPECT_EQ(regions(kUserNoEmployee, true, -1), QList<qint64>({10}));
    EXPECT_EQ(regions(kUserNone, true, 0), QList<qint64>());
    // In team mode the permission value has no effect: kUserAll passes 1 and still gets just the
    // user's own team, 20.
    EXPECT_EQ(regions(kUserAll, false, 1), QList<qint64>({20}));
    EXPECT_EQ(regions(kUserSome, false, 0), QList<qint64>({21}));
}

TEST(DispatchDbHelpers, FilterModePerCompany)
{
    // The scenarios have companies of their own, so changing the parameters of one leaves the
    // others alone; r stays untouched as the reference.
    Scenario r, e, nullFlag, noEmployee;
    auto &db = FixtureDatabase::instance();
    db.exec("UPDATE KORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = 'E' WHERE CODIGO_EMPRESA = "
            ":C",
            {{"C", e.company()}});
    db.exec("UPDATE KORVA_VEN.PARAMETROS SET FILTRO_DIGITACAO_PEDIDO = NULL WHERE CODIGO_EMPRESA "
            "= :C",
            {{"C", nullFlag.company()}});
    // Removes the company's whole parameter row. Despite the variable's name, the case is about
    // missing parameters, not about an employee.
    db.exec("DELETE FROM KORVA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :C",
            {{"C", noEmployee.company()}});
    asUser(kUserAll, [&] {
        EXPECT_EQ(loadOrderEntryFilter(r.company()), "R");
        EXPECT_EQ(loadOrderEntryFilter(e.company()), "E");
        // A row with a NULL flag gives an empty mode, whereas a missing row, checked next, falls
        // back to R.
        EXPECT_EQ(loadOrderEntryFilter(nullFlag.company()), "");
        EXPECT_EQ(loadOrderEntryFilter(noEmployee.company()), "R");
        return 0;
    });
}

TEST(DispatchDbHelpers, DispatchedItemsThroughTheInvoice)
{
    Cenario c;
    asUser(kUserNoEmployee, [&] {
        // The arguments are the order number and then the load list number, and 0 leaves that
        // condition out. Giving either one, or both when they belong together, must find the
        // items.
        EXPECT_TRUE(hasDispatchedItems(0, c.romA));
        EXPECT_TRUE(hasDispatchedItems(c.a, 0));
        EXPECT_TRUE(hasDispatchedItems(c.a, c.romA));
        EXPECT_FALSE(hasDispatchedItems(c.b, 0)) << "boxes but no invoice";
        EXPECT_FALSE(hasDispatchedItems(0, c.romB));
        EXPECT_FALSE(hasDispatchedItems(0, c.romD));
        // Both numbers must hold for the same items: order a has dispatched items, but they are
        // not on romB.
        EXPECT_FALSE(hasDispatchedItems(c.a, c.romB));
        EXPECT_FALSE(hasDispatchedItems(0, 987654321));
        return 0;
    });
}

TEST(DispatchDescriptionsTest, LookupArgumentsFollowTheMode)
{
    DispatchFilters f = filters(1, true);
    using CodeField = DispatchDescriptions::CodeField;
    EXPECT_EQ(DispatchDescriptions::lookup(CodeField::Region, f).table, "KORVA_FIN.REGIAO_VENDA");
    // Without a region code the condition consists of the two fixed parts, which ask for a vehicle
    // plate and a seal number.
    EXPECT_EQ(DispatchDescriptions::lookup(CodeField::LoadList, f).condition,
              "PLACA_VEICULO IS NOT NULL AND NUMERO_LACRE IS NOT NULL");
    // A region code other than 0 adds a third part to the condition in region mode.
    f.regionCode = 10;
    EXPECT_EQ(DispatchDescriptions::lookup(CodeField::LoadList, f).condition,
              "PLACA_VEICULO IS NOT NULL AND NUMERO_LACRE IS NOT NULL AND "
              "SEQUENCIAL_REGIAO_VENDA = 10");
    // The region code is still 10 here, but in team mode it is a team code, so the load list
    // condition goes back to its two fixed parts.
    f.orderEntryFilter = "E";
    EXPECT_EQ(DispatchDescriptions::lookup(CodeField::Region, f).table, "KORVA_VEN.EQUIPE_VENDA");
    EXPECT_EQ(DispatchDescriptions::lookup(CodeField::LoadList, f).condition,
              "PLACA_VEICULO IS NOT NULL AND NUMERO_LACRE IS NOT NULL");
    // Code 0 in the region field is described as all of them, while the production order field
    // shows no text for 0.
    EXPECT_EQ(DispatchDescriptions::zeroText(CodeField::Region), "<Todas>");
    EXPECT_EQ(DispatchDescriptions::zeroText(CodeField::ProductionOrder), "");
}
