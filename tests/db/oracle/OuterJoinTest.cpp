/*
 * Checks that Oracle's (+) joins return the same rows as ANSI joins written by hand. Each case
 * holds both forms of a query; the Oracle one goes through the rewriter, while the ANSI one goes
 * to SQLite as it stands and supplies the expected rows. Both run on the same freshly loaded
 * fixture, so no row values are written here and the fixture data can change without edits to the
 * cases.
 */
#include "DialectFixture.h"

#include "db/DbError.h"

#include <gtest/gtest.h>

namespace korva::db::oracle::test {
namespace {

// The same question asked with Oracle's (+) joins and, by hand, with
// SQLite's ANSI joins over the fixture tables.
struct JoinCase
{
    const char *name;
    const char *oracle;
    const char *ansi;
};

void PrintTo(const JoinCase &c, std::ostream *os)
{
    *os << c.name;
}

// The first case lists F before R and R before P although F depends on R and R on P, so the joins
// cannot follow the FROM order. In the second, the conditions on ORIGEM and USERNAME belong in ON;
// in WHERE they would drop load lists with no matching driver. The last two put the join inside a
// nested query. ORDER BY 1 matters because rows are compared in order.
const JoinCase joinCases[] = {
    {"ChainOrderedAfterItsDependencies",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO, F.NOME, C.RAZAO_SOCIAL "
     "FROM KORVA_RH.FUNCIONARIO F, KORVA_VEN.ROMANEIO R, KORVA_FIN.CLIENTE C, "
     "KORVA_VEN.PEDIDO P "
     "WHERE R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO(+) "
     "AND P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) "
     "AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE ORDER BY 1",
     "SELECT P.SEQUENCIAL_PEDIDO, R.PLACA_VEICULO, F.NOME, C.RAZAO_SOCIAL "
     "FROM korva_ven__pedido P JOIN korva_fin__cliente C ON P.CODIGO_CLIENTE = C.CODIGO_CLIENTE "
     "LEFT JOIN korva_ven__romaneio R ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
     "LEFT JOIN korva_rh__funcionario F ON R.CODIGO_MOTORISTA = F.CODIGO_FUNCIONARIO "
     "ORDER BY 1"},
    {"ConstantAndColumnConditionsOnOneTable",
     "SELECT R.SEQUENCIAL_ROMANEIO, F.NOME FROM KORVA_VEN.ROMANEIO R, KORVA_RH.FUNCIONARIO F "
     "WHERE F.CODIGO_FUNCIONARIO(+) = R.CODIGO_MOTORISTA AND F.ORIGEM(+) = 'I' "
     "AND F.USERNAME(+) LIKE 'OUT%' ORDER BY 1",
     "SELECT R.SEQUENCIAL_ROMANEIO, F.NOME FROM korva_ven__romaneio R "
     "LEFT JOIN korva_rh__funcionario F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA "
     "AND F.ORIGEM = 'I' AND F.USERNAME LIKE 'OUT%' ORDER BY 1"},
    {"InsideDerivedTableWithOuterGroupBy",
     "SELECT T.PLACA, COUNT(*) N FROM (SELECT NVL(R.PLACA_VEICULO, '-') PLACA "
     "FROM KORVA_VEN.PEDIDO P, KORVA_VEN.ROMANEIO R "
     "WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+)) T GROUP BY T.PLACA ORDER BY 1",
     "SELECT T.PLACA, COUNT(*) N FROM (SELECT COALESCE(R.PLACA_VEICULO, '-') PLACA "
     "FROM korva_ven__pedido P LEFT JOIN korva_ven__romaneio R "
     "ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) T GROUP BY T.PLACA ORDER BY 1"},
    {"ScalarSubqueryWithOuterJoin",
     "SELECT C.CODIGO_CLIENTE, (SELECT COUNT(R.PLACA_VEICULO) FROM KORVA_VEN.PEDIDO P, "
     "KORVA_VEN.ROMANEIO R WHERE P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO(+) "
     "AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE) N FROM KORVA_FIN.CLIENTE C ORDER BY 1",
     "SELECT C.CODIGO_CLIENTE, (SELECT COUNT(R.PLACA_VEICULO) FROM korva_ven__pedido P "
     "LEFT JOIN korva_ven__romaneio R ON P.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO "
     "WHERE P.CODIGO_CLIENTE = C.CODIGO_CLIENTE) N FROM korva_fin__cliente C ORDER BY 1"},
};

class OuterJoinTable : public ::testing::TestWithParam<JoinCase>
{
protected:
    void SetUp() override { db.createFixture(); }
    DialectDatabase db;
};

TEST_P(OuterJoinTable, SameRowsAsAnsiJoins)
{
    const JoinCase &c = GetParam();
    try {
        const QList<QStringList> expected = db.sqliteRows(QString::fromLatin1(c.ansi));
        // Two empty results would compare equal and prove nothing, so a case must find rows in the
        // fixture.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(db.rows(QString::fromLatin1(c.oracle)), expected)
            << qPrintable(rewritten(QString::fromLatin1(c.oracle)));
    } catch (const DbError &e) {
        FAIL() << qPrintable(e.message());
    }
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Oracle, OuterJoinTable, ::testing::ValuesIn(joinCases),
                         [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace korva::db::oracle::test
