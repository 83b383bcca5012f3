// The server's row rules, driven with psql as any client would: each demo
// login reads, with plain SELECT, exactly the rows of its companies, sales
// regions and sales teams, a session without the role reads nothing, and the
// planner counts the rules as keeping the rows they keep.

#include "ServerDemo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

#include <functional>

namespace korva::hostdb::test {
namespace {

// Who reads which orders, as the demo users are described to their users:
// company 1 takes orders by sales region, companies 2 and 3 by sales team.
struct Reach
{
    const char *user;
    QList<int> companies;
    bool everyRegion;
    QList<int> regions;
    QList<int> teams;

    // An order (or a row of a company without region or team: 0) in reach.
    bool reads(int company, int region, int team) const
    {
        if (!companies.contains(company))
            return false;
        if (company == 1)
            return everyRegion || regions.contains(region);
        return teams.contains(team);
    }
};

const Reach reaches[] = {
    {"DEMO", {1, 2, 3}, true, {}, {1, 2, 3, 4}}, {"REGIONAL", {1, 2, 3}, false, {1, 2}, {}},
    {"SEMREGIAO", {1, 2, 3}, false, {}, {}},     {"EQUIPE", {2, 3}, false, {}, {1, 3}},
    {"SEMCADASTRO", {1}, false, {}, {}},
};

// A table and, as the owner reads it, one line "id|company|region|team" per
// way a row is reached: a row is the user's when one of its lines is in
// reach. Production orders and their items go by company alone, a load list
// by its own company and region or by any of its orders; tables without a
// company are read whole.
struct TableCase
{
    const char *table;
    const char *id;
    const char *owner;
};

const TableCase tables[] = {
    {"korva_ven.pedido", "sequencial_pedido",
     "SELECT sequencial_pedido, codigo_empresa, sequencial_regiao_venda, id_equipe_venda"
     " FROM korva_ven.pedido"},
    {"korva_ven.item_pedido", "sequencial_item_pedido",
     "SELECT i.sequencial_item_pedido, p.codigo_empresa, p.sequencial_regiao_venda,"
     " p.id_equipe_venda FROM korva_ven.item_pedido i JOIN korva_ven.pedido p"
     " ON p.sequencial_pedido = i.sequencial_pedido"},
    {"korva_ven.item_pedido_lote", "id_item_pedido_lote",
     "SELECT l.id_item_pedido_lote, p.codigo_empresa, p.sequencial_regiao_venda,"
     " p.id_equipe_venda FROM korva_ven.item_pedido_lote l"
     " JOIN korva_ven.item_pedido i ON i.sequencial_item_pedido = l.sequencial_item_pedido"
     " JOIN korva_ven.pedido p ON p.sequencial_pedido = i.sequencial_pedido"},
    {"korva_mat.nota_saida", "sequencial_nota_saida",
     "SELECT n.sequencial_nota_saida, p.codigo_empresa, p.sequencial_regiao_venda,"
     " p.id_equipe_venda FROM korva_mat.nota_saida n JOIN korva_ven.pedido p"
     " ON p.sequencial_pedido = n.sequencial_pedido"},
    {"korva_ven.romaneio", "sequencial_romaneio",
     "SELECT sequencial_romaneio, codigo_empresa, sequencial_regiao_venda, 0"
     " FROM korva_ven.romaneio UNION ALL"
     " SELECT p.sequencial_romaneio, p.codigo_empresa, p.sequencial_regiao_venda,"
     " p.id_equipe_venda FROM korva_ven.pedido p WHERE p.sequencial_romaneio IS NOT NULL"},
    {"korva_pcp.tabela_pcp", "id_tabela_pcp",
     "SELECT id_tabela_pcp, codigo_empresa, -1, -1 FROM korva_pcp.tabela_pcp"},
    {"korva_pcp.item_tabela_pcp", "id_item_tabela_pcp",
     "SELECT i.id_item_tabela_pcp, t.codigo_empresa, -1, -1 FROM korva_pcp.item_tabela_pcp i"
     " JOIN korva_pcp.tabela_pcp t ON t.id_tabela_pcp = i.id_tabela_pcp"},
    {"korva_pcp.lote_entrada", "id_lote_entrada",
     "SELECT id_lote_entrada, 0, 0, 0 FROM korva_pcp.lote_entrada"},
    {"korva_ven.produto", "sequencial_produto",
     "SELECT sequencial_produto, 0, 0, 0 FROM korva_ven.produto"},
};

struct Line
{
    int company;
    int region;
    int team;
};

QStringList lines(const ServerDatabase::Result &result)
{
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    return result.rows.isEmpty() ? QStringList() : result.rows.split(QLatin1Char('\n'));
}

// True when a user of this reach reads a row reached by these lines.
bool inReach(const Reach &reach, const QList<Line> &ways)
{
    for (const Line &way : ways) {
        if (way.company == 0)
            return true; // a table without a company
        if (way.region == -1 ? reach.companies.contains(way.company)
                             : reach.reads(way.company, way.region, way.team))
            return true;
    }
    return false;
}

// Rows per "company/region/team" of the row's own line, as text for a message.
QString perGroup(const QSet<QString> &ids, const QMap<QString, QList<Line>> &ways)
{
    QMap<QString, int> counts;
    for (const QString &id : ids) {
        const QList<Line> reached = ways.value(id);
        const Line own = reached.isEmpty() ? Line{-9, -9, -9} : reached.first();
        ++counts[QStringLiteral("%1/%2/%3").arg(own.company).arg(own.region).arg(own.team)];
    }
    QStringList text;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        text << it.key() + QLatin1Char('=') + QString::number(it.value());
    return text.join(QLatin1Char(' '));
}

TEST(RowRules, EachLoginReadsTheRowsOfItsCompaniesRegionsAndTeams)
{
    const ServerDatabase &server = ServerDemo::database();
    int partial = 0; // users who read part of a table: the demo data show the rules
    for (const TableCase &t : tables) {
        SCOPED_TRACE(t.table);
        QMap<QString, QList<Line>> ways;
        for (const QString &line : lines(server.asOwner(QString::fromLatin1(t.owner)))) {
            const QStringList v = line.split(QLatin1Char('|'));
            ways[v.at(0)] << Line{v.at(1).toInt(), v.value(2).toInt(), v.value(3).toInt()};
        }
        ASSERT_FALSE(ways.isEmpty());
        for (const Reach &reach : reaches) {
            SCOPED_TRACE(reach.user);
            const QStringList read =
                lines(server.as(QString::fromLatin1(reach.user),
                                QStringLiteral("SELECT %1 FROM %2")
                                    .arg(QLatin1String(t.id), QLatin1String(t.table))));
            const QSet<QString> got(read.cbegin(), read.cend());
            QSet<QString> expected;
            for (auto it = ways.cbegin(); it != ways.cend(); ++it) {
                if (inReach(reach, it.value()))
                    expected.insert(it.key());
            }
            EXPECT_EQ(read.size(), got.size()) << "each row once";
            EXPECT_EQ(perGroup(got, ways).toStdString(), perGroup(expected, ways).toStdString());
            EXPECT_TRUE(got == expected);
            partial += !expected.isEmpty() && expected.size() < ways.size();
        }
    }
    EXPECT_GE(partial, 6);
}

TEST(RowRules, ASessionWithoutTheRoleReadsNoRow)
{
    const ServerDatabase &server = ServerDemo::database();
    QStringList counts;
    for (const TableCase &t : tables)
        counts << QStringLiteral("(SELECT count(*) FROM %1)").arg(QLatin1String(t.table));
    counts << QStringLiteral("(SELECT count(*) FROM korva_ven.v_lote_abate_romaneio)");
    const QString sql = QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + "));
    EXPECT_EQ(server.asWithoutRole(QStringLiteral("DEMO"), sql).rows, QStringLiteral("0"));
    EXPECT_NE(server.as(QStringLiteral("DEMO"), sql).rows, QStringLiteral("0"));
}

// The planner's row estimate of a statement's plan.
double estimatedRows(const ServerDatabase::Result &explained)
{
    EXPECT_TRUE(explained.ok) << explained.error.toStdString();
    const QJsonArray plans = QJsonDocument::fromJson(explained.rows.toUtf8()).array();
    return plans.first()
        .toObject()
        .value(QStringLiteral("Plan"))
        .toObject()
        .value(QStringLiteral("Plan Rows"))
        .toDouble();
}

// DEMO reads every row, and the planner must expect it to: a rule counted
// as keeping half the rows of each table makes a join of ten tables look a
// thousand times smaller than it is, and the planner then nests loops.
TEST(RowRules, ThePlannerExpectsTheRowsTheRulesKeep)
{
    const ServerDatabase &server = ServerDemo::database();
    QStringList statements;
    for (const TableCase &t : tables)
        statements << QStringLiteral("SELECT * FROM %1").arg(QLatin1String(t.table));
    statements << QStringLiteral("SELECT * FROM korva_ven.v_lote_abate_romaneio")
               << QStringLiteral(
                      "SELECT * FROM korva_ven.item_pedido_lote l"
                      " JOIN korva_ven.item_pedido i ON i.sequencial_item_pedido ="
                      " l.sequencial_item_pedido JOIN korva_ven.pedido p"
                      " ON p.sequencial_pedido = i.sequencial_pedido"
                      " JOIN korva_ven.romaneio r ON r.sequencial_romaneio = p.sequencial_romaneio"
                      " JOIN korva_mat.nota_saida n ON n.sequencial_pedido = p.sequencial_pedido"
                      " JOIN korva_ven.produto d ON d.sequencial_produto = l.sequencial_produto"
                      " JOIN korva_pcp.lote_entrada e ON e.id_item_pedido_lote ="
                      " l.id_item_pedido_lote");
    for (const QString &statement : statements) {
        SCOPED_TRACE(statement.toStdString());
        const QString explain = QStringLiteral("EXPLAIN (FORMAT JSON) ") + statement;
        const double withoutRules = estimatedRows(server.asOwner(explain));
        const double withRules = estimatedRows(server.as(QStringLiteral("DEMO"), explain));
        ASSERT_GT(withoutRules, 0);
        EXPECT_GE(withRules, 0.9 * withoutRules);
    }
}

} // namespace
} // namespace korva::hostdb::test
