/*
 * Builds the SQL text of the report form's lookup searches from a DispatchFilters value and runs
 * none of it. lines() picks one builder per search and sql() joins its lines. The builders share
 * helpers that each return one AND condition (region or team, optional code, company, user's
 * rights), and these conditions name table aliases such as ROM, PED and FU that the builder must
 * have put into its FROM list. regionMode() switches all builders but productionOrders() between
 * sales regions and sales teams, so tables, joins and rights check have to change together.
 * Nothing is kept between calls.
 */
#include "dispatch/DispatchLookups.h"

#include <cmath>

namespace korva::dispatch {

namespace {

using Search = DispatchLookups::Search;

// Ends after the hint comment without a column, so each user must append a space and either
// DISTINCT or the first column.
const QString kPrg344 = QStringLiteral(" SELECT /*PRG# 344*/");

// The user's row of the employees, for the region visibility.
const QString kEmployee = QStringLiteral(
    "        (SELECT VISUALIZAR_REGIOES FROM KORVA_RH.FUNCIONARIO WHERE USERNAME = USER) FU");

// C = DECODE(v,0,C,v): the optional equality of a column with a code.
QString optionalFilter(const QString &dateCaption, double value)
{
    // dateCaption is the column's SQL name and enters the text as it stands; only value is
    // formatted. Code 57 on PED.SEQUENCIAL_PEDIDO gives AND PED.SEQUENCIAL_PEDIDO =
    // DECODE(57,0,PED.SEQUENCIAL_PEDIDO,57), which keeps that order alone. With 0 the column is
    // compared with itself, so a row where it is null still drops out, because NULL = NULL is not
    // true in SQL.
    const QString v = DispatchLookups::number(value);
    return QStringLiteral("    AND %1 = DECODE(%2,0,%1,%2)").arg(dateCaption, v);
}

// Region or team choice of nEdit6; regionColumn is the region column of the
// searched rows (the team column is always the order's).
QString regionOrTeam(const DispatchFilters &f, const QString &regionColumn)
{
    // The one regionCode means a region in one mode and a team in the other, so the mode must pick
    // the column. The team branch needs PED in the caller's FROM list.
    if (f.regionMode())
        return optionalFilter(regionColumn, f.regionCode);
    return optionalFilter(QStringLiteral("PED.ID_EQUIPE_VENDA"), f.regionCode);
}

// Visibility of the rows to the user; alias is the table holding the region
// (region mode) - the team is always the order's.
QString visibility(const DispatchFilters &f, const QString &alias)
{
    // VISUALIZAR_REGIOES 1 passes each row, 0 asks for a REGIAO_USUARIO entry of the user for the
    // row's region, and null or another value passes none. FU is the subquery of kEmployee, which
    // the caller must have listed. It is joined by no condition, so a user without an employee row
    // finds nothing in region mode.
    if (f.regionMode()) {
        return QStringLiteral(
                   "    AND (((FU.VISUALIZAR_REGIOES = 0) AND EXISTS (SELECT 1 FROM "
                   "KORVA_FIN.REGIAO_USUARIO RU WHERE RU.SEQUENCIAL_REGIAO_VENDA = "
                   "%1.SEQUENCIAL_REGIAO_VENDA AND RU.USUARIO = USER)) OR (FU.VISUALIZAR_REGIOES "
                   "= 1))")
            .arg(alias);
    }
    // Teams have no flag that shows everything: the user must be entered for the order's team.
    // alias plays no part here, since the condition is tied to PED.
    return QStringLiteral("    AND EXISTS (SELECT 1 FROM KORVA_VEN.EQUIPE_VENDA_USUARIO EU WHERE "
                          "EU.ID_EQUIPE_VENDA = PED.ID_EQUIPE_VENDA AND EU.USERNAME = USER)");
}

// Unlike the optional codes this is a plain equality, so 0 searches company 0 and does not lift
// the limit.
QString company(const DispatchFilters &f, const QString &alias)
{
    return QStringLiteral("    AND %1.CODIGO_EMPRESA = %2")
        .arg(alias, DispatchLookups::number(f.company));
}

// The load list table carries a region but its team is known only through its orders, so the two
// modes differ in tables and in DISTINCT, then share the remaining conditions.
QStringList loadLists(const DispatchFilters &f)
{
    QStringList l;
    // No order is joined here, so a load list is not repeated and DISTINCT is not needed. It also
    // means that conditions on PED cannot be used in this branch.
    if (f.regionMode()) {
        l << kPrg344 + QStringLiteral(" ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",")
          << QStringLiteral("        TRUNC(ROM.DATA) \"Data\",")
          << QStringLiteral("        REG.NOME \"Região Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_FIN.REGIAO_VENDA REG,") << kEmployee
          << QStringLiteral("  WHERE ROM.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA");
    } else {
        // Joining the orders would list a load list with three orders of one team three times;
        // DISTINCT folds them into one row. A load list with orders of two teams still shows once
        // per team.
        l << kPrg344 + QStringLiteral(" DISTINCT ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",")
          << QStringLiteral("        TRUNC(ROM.DATA) \"Data\",")
          << QStringLiteral("        E.DESCRICAO \"Equipe Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_VEN.PEDIDO PED,")
          << QStringLiteral("        KORVA_VEN.EQUIPE_VENDA E")
          << QStringLiteral("  WHERE ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO")
          << QStringLiteral("    AND PED.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA");
    }
    // Both branches stop inside a WHERE clause, so the shared lines can all start with AND. Load
    // lists still lacking a plate or a seal number are left out.
    l << regionOrTeam(f, QStringLiteral("ROM.SEQUENCIAL_REGIAO_VENDA"))
      << QStringLiteral("    AND ROM.PLACA_VEICULO IS NOT NULL")
      << QStringLiteral("    AND ROM.NUMERO_LACRE IS NOT NULL") << company(f, QStringLiteral("ROM"))
      << visibility(f, QStringLiteral("ROM"))
      << QStringLiteral("  ORDER BY ROM.SEQUENCIAL_ROMANEIO DESC");
    return l;
}

// Lists orders that have at least one lot, narrowed by the load list code. The lot test is an
// EXISTS and not a join, so an order with many lots stays one row without DISTINCT. Region and
// rights are checked on the order's own region, not on that of its load list.
QStringList orders(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" PED.SEQUENCIAL_PEDIDO \"Pedido\",")
      << QStringLiteral("        ROM.SEQUENCIAL_ROMANEIO \"Romaneio\",");
    // The select list is still open here: each branch adds the last column, the FROM list and the
    // first join, and must leave the text inside the WHERE clause.
    if (f.regionMode()) {
        l << QStringLiteral("        REG.NOME \"Região Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_VEN.PEDIDO PED,")
          << QStringLiteral("        KORVA_FIN.REGIAO_VENDA REG,") << kEmployee
          << QStringLiteral("  WHERE PED.SEQUENCIAL_REGIAO_VENDA = REG.SEQUENCIAL_REGIAO_VENDA");
    } else {
        l << QStringLiteral("        E.DESCRICAO \"Equipe Venda\"")
          << QStringLiteral("   FROM KORVA_VEN.ROMANEIO ROM,")
          << QStringLiteral("        KORVA_VEN.PEDIDO PED,")
          << QStringLiteral("        KORVA_VEN.EQUIPE_VENDA E")
          << QStringLiteral("  WHERE PED.ID_EQUIPE_VENDA = E.ID_EQUIPE_VENDA");
    }
    l << QStringLiteral("    AND ROM.SEQUENCIAL_ROMANEIO = PED.SEQUENCIAL_ROMANEIO")
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << regionOrTeam(f, QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA"))
      << company(f, QStringLiteral("PED")) << visibility(f, QStringLiteral("PED"))
      << QStringLiteral("    AND EXISTS (SELECT 1 FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL, "
                        "KORVA_VEN.ITEM_PEDIDO IP WHERE IPL.SEQUENCIAL_ITEM_PEDIDO = "
                        "IP.SEQUENCIAL_ITEM_PEDIDO AND IP.SEQUENCIAL_PEDIDO = "
                        "PED.SEQUENCIAL_PEDIDO )")
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO DESC");
    return l;
}

// The load list and order are part of each row, so DISTINCT removes exact repeats only and an
// agent shows once for each of its orders. The sort column has to stay in the select list, as
// SELECT DISTINCT cannot sort by an unselected one.
QStringList agents(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" DISTINCT PED.CODIGO_REPRESENTANTE \"Agente\",")
      << QStringLiteral("        REP.razao_social \"Descrição\",")
      << QStringLiteral("        PED.SEQUENCIAL_ROMANEIO \"Romaneio\",")
      << QStringLiteral("        PED.SEQUENCIAL_PEDIDO \"Pedido\"")
      << QStringLiteral("   FROM KORVA_VEN.PEDIDO PED,");
    // kEmployee carries no comma and closes the FROM list, so the table before it needs one in
    // region mode and must have none in team mode.
    if (f.regionMode())
        l << QStringLiteral("        KORVA_FIN.REPRESENTANTE REP,") << kEmployee;
    else
        l << QStringLiteral("        KORVA_FIN.REPRESENTANTE REP");
    l << QStringLiteral("  WHERE PED.CODIGO_REPRESENTANTE = REP.CODIGO_REPRESENTANTE")
      << regionOrTeam(f, QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA"))
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_PEDIDO"), f.orderNumber)
      << company(f, QStringLiteral("PED")) << visibility(f, QStringLiteral("PED"))
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO DESC");
    return l;
}

// Takes the codes that agents() uses and the agent code too, so each code already filled in
// narrows the list further. No column of REP is shown, yet its join counts: an order whose agent
// has no row there is dropped.
QStringList customers(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" DISTINCT CLI.CODIGO_CLIENTE \"Código\",")
      << QStringLiteral("        CLI.RAZAO_SOCIAL \"Cliente\",")
      << QStringLiteral("        PED.SEQUENCIAL_ROMANEIO \"Romaneio\",")
      << QStringLiteral("        PED.SEQUENCIAL_PEDIDO \"Pedido\",")
      << QStringLiteral("        ped.codigo_representante \"Agente\"")
      << QStringLiteral("   FROM KORVA_VEN.PEDIDO PED,")
      << QStringLiteral("        KORVA_FIN.CLIENTE CLI,");
    // Same comma rule as in agents(): FU follows REP in region mode only.
    if (f.regionMode())
        l << QStringLiteral("        korva_fin.representante rep,") << kEmployee;
    else
        l << QStringLiteral("        korva_fin.representante rep");
    l << QStringLiteral("  WHERE PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE")
      << QStringLiteral("    AND ped.codigo_representante = rep.codigo_representante")
      << regionOrTeam(f, QStringLiteral("PED.SEQUENCIAL_REGIAO_VENDA"))
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_PEDIDO"), f.orderNumber)
      << optionalFilter(QStringLiteral("PED.CODIGO_REPRESENTANTE"), f.agentCode)
      << company(f, QStringLiteral("PED")) << visibility(f, QStringLiteral("PED"))
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO DESC");
    return l;
}

// The product comes from the lots of the order items, so an item without lots contributes nothing,
// and DISTINCT folds several lots of one product in an order. Load list and order codes narrow the
// list; the region or team code does not, although the user's rights still apply.
QStringList products(const DispatchFilters &f)
{
    QStringList l;
    l << kPrg344 + QStringLiteral(" DISTINCT PRD.CODIGO_PRODUTO \"Produto\",")
      << QStringLiteral("        PRD.DESCRICAO \"Descrição\",")
      << QStringLiteral("        PED.SEQUENCIAL_PEDIDO \"Pedido\"")
      << QStringLiteral("   FROM KORVA_VEN.PEDIDO PED,")
      << QStringLiteral("        KORVA_VEN.ITEM_PEDIDO IPE,")
      << QStringLiteral("        KORVA_VEN.ITEM_PEDIDO_LOTE IPL,");
    if (f.regionMode())
        l << QStringLiteral("        KORVA_VEN.PRODUTO PRD,") << kEmployee;
    else
        l << QStringLiteral("        KORVA_VEN.PRODUTO PRD");
    l << QStringLiteral("  WHERE PED.SEQUENCIAL_PEDIDO = IPE.SEQUENCIAL_PEDIDO")
      << QStringLiteral("    AND IPE.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO")
      << QStringLiteral("    AND IPL.SEQUENCIAL_PRODUTO = PRD.SEQUENCIAL_PRODUTO")
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_ROMANEIO"), f.loadListNumber)
      << optionalFilter(QStringLiteral("PED.SEQUENCIAL_PEDIDO"), f.orderNumber)
      << company(f, QStringLiteral("PED")) << visibility(f, QStringLiteral("PED"))
      << QStringLiteral("  ORDER BY PED.SEQUENCIAL_PEDIDO, PRD.CODIGO_PRODUTO");
    return l;
}

// Not limited by company: the user's teams, every region, or the user's regions.
QStringList regions(const DispatchFilters &f)
{
    // regionCode is not used in any branch, because this search is the one that fills it.
    if (!f.regionMode()) {
        return {
            QStringLiteral("select /*PRG #6134*/ e.id_equipe_venda \"Código\", "
                           "e.Descricao \"Descricao\""),
            QStringLiteral("  from korva_ven.equipe_venda e, korva_ven.equipe_venda_usuario eu"),
            QStringLiteral(" where e.id_equipe_venda = eu.id_equipe_venda"),
            QStringLiteral("   and eu.username = user")};
    }
    // Only the exact value 1 opens all regions. Any other value, including the -1 that
    // DispatchRun::loadCompanyMode() sets when the flag is missing, falls through to the user's
    // own regions.
    if (f.visibleRegions == 1) {
        return {QStringLiteral("SELECT /*PRG #6134*/ SEQUENCIAL_REGIAO_VENDA \"Código\", "
                               "NOME \"Nome\""),
                QStringLiteral("  FROM KORVA_FIN.REGIAO_VENDA")};
    }
    return {QStringLiteral("select /*PRG #6134*/ rv.sequencial_regiao_venda \"Código\", "
                           "rv.nome \"Descricao\""),
            QStringLiteral("  from korva_fin.regiao_venda rv, korva_fin.regiao_usuario ru"),
            QStringLiteral(" where rv.sequencial_regiao_venda = ru.sequencial_regiao_venda"),
            QStringLiteral("   and ru.usuario = user")};
}

// Depends on the company alone: neither the mode, the other codes nor the user's rights limit it,
// and the rows come in no set order.
QStringList productionOrders(const DispatchFilters &f)
{
    return {QStringLiteral(" SELECT /*PRG #7852*/ T.ID_TABELA_PCP \"Número\","),
            QStringLiteral("        T.DESCRICAO \"Descrição\""),
            QStringLiteral("   FROM KORVA_PCP.TABELA_PCP T"),
            QStringLiteral("  WHERE T.codigo_empresa = ") + DispatchLookups::number(f.company)};
}

} // namespace

// Written by hand, so a new Search value must be added here as well as to the switches below.
QList<Search> DispatchLookups::all()
{
    return {Search::Region,   Search::LoadList, Search::Order,          Search::Agent,
            Search::Customer, Search::Product,  Search::ProductionOrder};
}

QString DispatchLookups::button(Search search)
{
    switch (search) {
    case Search::Region:
        return QStringLiteral("B_Regiao");
    case Search::LoadList:
        return QStringLiteral("B_Romaneio");
    case Search::Order:
        return QStringLiteral("B_Pedido");
    case Search::Agent:
        return QStringLiteral("B_Agente");
    case Search::Customer:
        return QStringLiteral("B_Cliente");
    case Search::Product:
        return QStringLiteral("B_Produto");
    case Search::ProductionOrder:
        return QStringLiteral("b_Op");
    }
    return {};
}

// The switch has no default, which lets a compiler warn when a Search value is not handled. The
// empty list is reached only by a value outside the enumeration, and sql() then gives an empty
// text.
QStringList DispatchLookups::lines(Search search, const DispatchFilters &filters)
{
    switch (search) {
    case Search::Region:
        return regions(filters);
    case Search::LoadList:
        return loadLists(filters);
    case Search::Order:
        return orders(filters);
    case Search::Agent:
        return agents(filters);
    case Search::Customer:
        return customers(filters);
    case Search::Product:
        return products(filters);
    case Search::ProductionOrder:
        return productionOrders(filters);
    }
    return {};
}

QString DispatchLookups::sql(Search search, const DispatchFilters &filters)
{
    return lines(search, filters).join(QLatin1Char('\n'));
}

// The numbers follow the column order of the builders and must change with it. Column 3 is the
// region or team name in loadLists() and orders(); column 2 is the name or description in the
// others.
int DispatchLookups::defaultColumn(Search search)
{
    switch (search) {
    case Search::LoadList:
    case Search::Order:
        return 3;
    default:
        return 2;
    }
}

// Agent, Customer and ProductionOrder take the default, 3.
int DispatchLookups::defaultOperator(Search search)
{
    switch (search) {
    case Search::Region:
        return 2;
    case Search::LoadList:
    case Search::Order:
    case Search::Product:
        return 1;
    default:
        return 3;
    }
}

// Halves round away from zero, so 2.5 becomes 3. NaN and infinity become 0, which optionalFilter()
// treats as no filter.
QString DispatchLookups::number(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    const double whole = std::round(value);
    // -0.4 rounds to negative zero, which equals 0 and is caught here before it can be printed
    // with a sign.
    if (whole == 0)
        return QStringLiteral("0"); // never "-0"
    // Format 'f' with no decimals writes 12345678 in full; the default format would give
    // 1.23457e+07, which is no exact code.
    return QString::number(whole, 'f', 0);
}

} // namespace korva::dispatch
