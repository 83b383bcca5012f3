/*
 * Checks end to end that Oracle statements, rewritten and run on in-memory SQLite, give Oracle's
 * rows, column names and error codes. The two larger sets come as tables from DialectCases.h: one
 * is walked in a loop, the other feeds a parameterized suite with one test per case. The remaining
 * tests write their statements in place. Each test has its own database; those that read the
 * shared tables call createFixture() first, the others create the table they need.
 */
#include "DialectCases.h"
#include "DialectFixture.h"

#include "db/DbError.h"
#include "db/oracle/OracleValue.h"

#include <gtest/gtest.h>

namespace korva::db::oracle::test {
namespace {

TEST(DialectErrors, OracleErrorsWhereOracleRaisesOne)
{
    DialectDatabase db;
    db.createFixture();
    for (const DialectError &c : dialectErrors()) {
        SCOPED_TRACE(c.name);
        // Stays empty when nothing is thrown, so a statement that wrongly succeeds fails the
        // prefix check.
        QString error;
        try {
            db.rows(c.sql);
        } catch (const DbError &e) {
            error = e.message();
        }
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
    }
}

class DialectTable : public ::testing::TestWithParam<DialectCase>
{
protected:
    void SetUp() override { db.createFixture(); }
    DialectDatabase db;
};

TEST_P(DialectTable, GivesOracleRows)
{
    const DialectCase &c = GetParam();
    QList<QStringList> rows;
    try {
        rows = db.rows(QString::fromUtf8(c.sql), c.params);
    } catch (const DbError &e) {
        FAIL() << qPrintable(e.message());
    }
    // The rewritten SQL is produced only on failure, and with an empty catalog rather than
    // db.catalog.
    EXPECT_EQ(rows, c.expected) << qPrintable(rewritten(QString::fromUtf8(c.sql)));
}

INSTANTIATE_TEST_SUITE_P(Oracle, DialectTable, ::testing::ValuesIn(dialectCases()),
                         [](const auto &test) { return std::string(test.param.name); });

TEST(DialectColumns, AliasesReadAsOracleNamesThem)
{
    DialectDatabase db;
    db.createFixture();
    EXPECT_EQ(
        db.columns(QStringLiteral("select razao_social nome, codigo_cliente, "
                                  "razao_social \"Descrição_Agente\" from korva_fin.cliente")),
        QStringList({"NOME", "CODIGO_CLIENTE", "Descrição_Agente"}));
}

TEST(DialectDml, DeleteWithoutFromAndQualifiedUpdate)
{
    DialectDatabase db;
    db.createFixture();
    db.execute(QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET OBSERVACAO = 'x' || PEDIDO.OBSERVACAO "
                              "WHERE PEDIDO.SEQUENCIAL_PEDIDO = :SEQ"),
               {3.0});
    // Removing the orders above 3 leaves one row for the query below, which starts at 3.
    db.execute(QStringLiteral("delete korva_ven.pedido where sequencial_pedido > :1"), {3.0});
    EXPECT_EQ(db.rows(QStringLiteral("SELECT SEQUENCIAL_PEDIDO, OBSERVACAO FROM KORVA_VEN.PEDIDO "
                                     "WHERE SEQUENCIAL_PEDIDO >= 3 ORDER BY 1")),
              QList<QStringList>({{"3", "x"}}));
}

TEST(DialectDdl, ColumnsNamedLikeSqliteKeywords)
{
    DialectDatabase db;
    // PLAN, LIMIT and ROWS are keywords in SQLite, so they must still reach it as column names.
    db.execute(QStringLiteral("CREATE TABLE KORVA.PLANO (PLAN NUMBER, LIMIT NUMBER, ROWS NUMBER)"));
    db.execute(QStringLiteral("INSERT INTO KORVA.PLANO (PLAN, LIMIT, ROWS) VALUES (1, 2, 3)"));
    EXPECT_EQ(db.rows(QStringLiteral("SELECT P.PLAN, LIMIT + ROWS TOTAL FROM KORVA.PLANO P")),
              QList<QStringList>({{"1", "5"}}));
}

TEST(DialectDml, DefaultSysdateAndTemporaryTable)
{
    DialectDatabase db;
    db.execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA.TMP_EXP (ID NUMBER, "
                              "CRIADO DATE DEFAULT SYSDATE, NOTA VARCHAR2(10 CHAR)) "
                              "ON COMMIT PRESERVE ROWS"));
    // CRIADO is left out so that its default has to supply the date.
    db.execute(QStringLiteral("INSERT INTO KORVA.TMP_EXP (ID) VALUES (1)"));
    const QString year = QString::number(QDate::currentDate().year());
    EXPECT_EQ(
        db.rows(QStringLiteral("SELECT ID, TO_CHAR(CRIADO, 'YYYY'), NOTA FROM KORVA.TMP_EXP")),
        QList<QStringList>({{"1", year, "NULL"}}));
}

} // namespace
} // namespace korva::db::oracle::test
