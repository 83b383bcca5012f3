/*
 * Checks the generated demo data by querying finished databases. The fixture's tests read the
 * shared file database as DEMO: one expects zero rows that break a reference, one expects at least
 * one row for each listed case, one compares the demo users with a table. The determinism test
 * builds two more databases in the scratch folder and compares them with the shared one, and the
 * last test feeds the generator bad options. Nothing here changes the shared data, so the tests
 * can run in any order.
 */
#include "DemoDatabase.h"

#include "db/DbError.h"
#include "hostdb/DemoGenerator.h"

#include <gtest/gtest.h>

using korva::hostdb::test::DemoDatabase;

namespace {

// One row of a checklist: what is printed when the check fails, and a statement that returns a
// single count. Whether that count must be zero or positive is decided by the loop that reads the
// list.
struct CountCase
{
    const char *what;
    const char *sql;
};

// The statements passed here are plain COUNT(*) queries, which give one row even when nothing
// matches, so "none found" arrives as a real 0.
qint64 count(korva::db::Session &session, const char *sql)
{
    return session.queryValue(QString::fromUtf8(sql)).toLongLong();
}

// Gives each test a session of its own on the shared file database. The first test to run also
// triggers the build, as connect() asks for the database through of().
class DemoGeneratorTest : public ::testing::Test
{
protected:
    void SetUp() override { m_session = DemoDatabase::connect(); }
    std::unique_ptr<korva::db::Session> m_session;
};

TEST_F(DemoGeneratorTest, EveryReferenceLeadsToAnExistingRow)
{
    // Each statement counts the rows that break one rule, so 0 is the only good result. An order
    // may have no load list at all; that case therefore looks only at orders that name one, and
    // counts those whose load list does not exist.
    const CountCase orphans[] = {
        {"box without order item",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_VEN.ITEM_PEDIDO ITP WHERE ITP.SEQUENCIAL_ITEM_PEDIDO = "
         "IPL.SEQUENCIAL_ITEM_PEDIDO)"},
        {"box without product",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO)"},
        {"item without order",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO ITP WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_VEN.PEDIDO PED WHERE PED.SEQUENCIAL_PEDIDO = ITP.SEQUENCIAL_PEDIDO)"},
        {"order without company",
         "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PED WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = PED.CODIGO_EMPRESA)"},
        {"order with a missing load list",
         "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PED WHERE PED.SEQUENCIAL_ROMANEIO IS NOT NULL AND "
         "NOT EXISTS (SELECT 1 FROM KORVA_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = "
         "PED.SEQUENCIAL_ROMANEIO)"},
        {"order without client",
         "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO PED WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = PED.CODIGO_CLIENTE)"},
        {"company without sales parameters",
         "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA E WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_VEN.PARAMETROS P WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"},
        {"lot entry without its box",
         "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA LE WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_VEN.ITEM_PEDIDO_LOTE IPL WHERE IPL.ID_ITEM_PEDIDO_LOTE = LE.ID_LOTE_ENTRADA)"},
        {"quartering without carcass",
         "SELECT COUNT(*) FROM KORVA_PCP.QUARTEIO Q WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_PEC.REGISTRO_ABATE R WHERE R.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE)"},
        {"invoice of another load list than its order's",
         "SELECT COUNT(*) FROM KORVA_MAT.NOTA_SAIDA N, KORVA_VEN.PEDIDO P WHERE "
         "N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND N.SEQUENCIAL_ROMANEIO <> "
         "P.SEQUENCIAL_ROMANEIO"},
        {"box without a positive weight",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE NOT PESO > 0"},
        {"lot entry without a positive weight",
         "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA WHERE NOT PESO > 0"},
    };
    // EXPECT rather than ASSERT, so that one run reports every broken rule and not just the first.
    for (const CountCase &c : orphans)
        EXPECT_EQ(count(*m_session, c.sql), 0) << c.what;
    // Empty tables would pass all the zero checks above. The exact box count shows that there was
    // data to check, and that setBoxCount() was followed to the row.
    EXPECT_EQ(count(*m_session, "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE"),
              DemoDatabase::kBoxes);
}

TEST_F(DemoGeneratorTest, ContainsEveryCaseTheReportDistinguishes)
{
    // The opposite of the orphan list: each statement must find at least one row. Many cases come
    // in pairs, such as remarks present and absent, so that both sides of a condition occur in the
    // data. The team-mode case uses NVL because a company without a setting belongs there too:
    // NULL becomes 'X', which differs from 'R', while a bare NULL <> 'R' would not be true and the
    // row would be missed.
    const CountCase branches[] = {
        {"dispatched box of piece type 4",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL, KORVA_VEN.PRODUTO P WHERE "
         "P.SEQUENCIAL_PRODUTO = IPL.SEQUENCIAL_PRODUTO AND P.TIPO_PECA = 4"},
        {"quartered CCO box with its carcass",
         "SELECT COUNT(*) FROM KORVA_PCP.QUARTEIO Q, KORVA_VEN.PRODUTO P WHERE "
         "P.SEQUENCIAL_PRODUTO = Q.SEQUENCIAL_PRODUTO AND P.TIPO_CLASSIFICACAO = 'CCO'"},
        {"lot entry of origin E", "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA WHERE ORIGEM = 'E'"},
        {"lot entry of another origin",
         "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA WHERE ORIGEM <> 'E'"},
        {"box without lot entry",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL WHERE NOT EXISTS (SELECT 1 FROM "
         "KORVA_PCP.LOTE_ENTRADA LE WHERE LE.ID_LOTE_ENTRADA = IPL.ID_ITEM_PEDIDO_LOTE)"},
        {"production item with traceability code",
         "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA LE, KORVA_PCP.ITEM_TABELA_PCP I WHERE "
         "I.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP AND I.RASTREABILIDADE IS NOT NULL"},
        {"production item without traceability code",
         "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA LE, KORVA_PCP.ITEM_TABELA_PCP I WHERE "
         "I.ID_ITEM_TABELA_PCP = LE.ID_ITEM_TABELA_PCP AND I.RASTREABILIDADE IS NULL"},
        {"lot entry with a slaughter date",
         "SELECT COUNT(*) FROM KORVA_PCP.LOTE_ENTRADA WHERE DATA_ABATE IS NOT NULL"},
        {"dispatched product differing from the ordered one",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE IPL, KORVA_VEN.ITEM_PEDIDO ITP WHERE "
         "ITP.SEQUENCIAL_ITEM_PEDIDO = IPL.SEQUENCIAL_ITEM_PEDIDO AND ITP.SEQUENCIAL_PRODUTO <> "
         "IPL.SEQUENCIAL_PRODUTO"},
        {"order without load list",
         "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO IS NULL"},
        {"order with remarks",
         "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE OBSERVACAO IS NOT NULL"},
        {"order without remarks", "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE OBSERVACAO IS NULL"},
        {"load list without driver",
         "SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE CODIGO_MOTORISTA IS NULL"},
        {"load list without plate or seal",
         "SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE PLACA_VEICULO IS NULL OR NUMERO_LACRE IS "
         "NULL"},
        {"load list with plate and seal",
         "SELECT COUNT(*) FROM KORVA_VEN.ROMANEIO WHERE PLACA_VEICULO IS NOT NULL AND NUMERO_LACRE "
         "IS NOT NULL"},
        {"box on a shelf",
         "SELECT COUNT(*) FROM KORVA_VEN.ITEM_PEDIDO_LOTE WHERE ID_ITEM_PRATELEIRA IS NOT NULL"},
        {"tracked slaughter lot", "SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE RASTREADO = 1"},
        {"untracked slaughter lot",
         "SELECT COUNT(*) FROM KORVA_PEC.LOTE_ABATE WHERE RASTREADO = 0"},
        {"region-mode company",
         "SELECT COUNT(*) FROM KORVA_VEN.PARAMETROS WHERE FILTRO_DIGITACAO_PEDIDO = 'R'"},
        {"team-mode company", "SELECT COUNT(*) FROM KORVA_VEN.PARAMETROS WHERE "
                              "NVL(FILTRO_DIGITACAO_PEDIDO, 'X') <> 'R'"},
        {"company without logo", "SELECT COUNT(*) FROM KORVA_FIS.EMPRESA WHERE LOGOTIPO IS NULL"},
        {"slaughter summary row", "SELECT COUNT(*) FROM KORVA_VEN.V_LOTE_ABATE_ROMANEIO"},
    };
    // Whether a rare case turns up can depend on the seed and the number of boxes. Both are
    // constants of DemoDatabase, so changing either may call for another look at this list.
    for (const CountCase &c : branches)
        EXPECT_GT(count(*m_session, c.sql), 0) << c.what;
    // Pending inconsistencies are read by the owner's routines only.
    EXPECT_GT(
        count(*DemoDatabase::owner(), "SELECT COUNT(*) FROM KORVA_FIS.INCONSISTENCIA_PENDENTE"), 0);

    const QByteArray logo =
        m_session
            ->queryValue(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE "
                                        "CODIGO_EMPRESA = 1"))
            .toByteArray();
    // The hex escape ends before P, which is no hex digit, so the literal is the four bytes that
    // open a PNG file. An empty logo would fail here as well.
    EXPECT_TRUE(logo.startsWith("\x89PNG")) << "company logos are PNG pictures";
}

TEST_F(DemoGeneratorTest, HasUsersOfEveryVisibilityKind)
{
    struct UserCase
    {
        const char *user;
        int employees; // rows in KORVA_RH.FUNCIONARIO
        // Expected value of VISUALIZAR_REGIOES; not compared when employees is 0.
        int seesAllRegions;
        // This flag and the next say whether the user has rows at all, not how many.
        bool hasRegions;
        bool hasTeams;
    };
    // Each user stands for a different combination: DEMO has the all-regions flag and a team but
    // no region rows, REGIONAL has only region rows, EQUIPE only a team, SEMREGIAO an employee row
    // and nothing else, and SEMCADASTRO not even that.
    const UserCase users[] = {
        {"DEMO", 1, 1, false, true},         {"REGIONAL", 1, 0, true, false},
        {"SEMREGIAO", 1, 0, false, false},   {"EQUIPE", 1, 0, false, true},
        {"SEMCADASTRO", 0, 0, false, false},
    };
    // A user added to the generator without a row in this table stops the test here instead of
    // going unchecked.
    ASSERT_EQ(korva::hostdb::DemoGenerator::userNames().size(), int(std::size(users)));
    for (const UserCase &u : users) {
        // One map serves all the queries of the loop, since each names its parameter :U.
        const QVariantMap user{{QStringLiteral("U"), QString::fromLatin1(u.user)}};
        EXPECT_EQ(m_session
                      ->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_RH.FUNCIONARIO "
                                                  "WHERE USERNAME = :U"),
                                   user)
                      .toInt(),
                  u.employees)
            << u.user;
        // Without an employee row there is no flag to read.
        if (u.employees > 0) {
            EXPECT_EQ(m_session
                          ->queryValue(QStringLiteral("SELECT VISUALIZAR_REGIOES FROM "
                                                      "KORVA_RH.FUNCIONARIO WHERE USERNAME = :U"),
                                       user)
                          .toInt(),
                      u.seesAllRegions)
                << u.user;
        }
        // The count is reduced to yes or no before the comparison: two regions give 2 > 0, which
        // is true and matches hasRegions.
        EXPECT_EQ(
            m_session
                    ->queryValue(QStringLiteral("SELECT COUNT(*) FROM "
                                                "KORVA_FIN.REGIAO_USUARIO WHERE USUARIO = :U"),
                                 user)
                    .toInt() > 0,
            u.hasRegions)
            << u.user;
        EXPECT_EQ(m_session
                          ->queryValue(QStringLiteral("SELECT COUNT(*) FROM "
                                                      "KORVA_VEN.EQUIPE_VENDA_USUARIO WHERE "
                                                      "USERNAME = :U"),
                                       user)
                          .toInt() > 0,
                  u.hasTeams)
            << u.user;
        // connect() logs in with the common demo password, so this also shows that every account
        // was created with it. The session is closed again at once.
        EXPECT_NO_THROW(DemoDatabase::connect(QString::fromLatin1(u.user))) << u.user;
    }
    // The counterpart to the logins above: same database and a user known to get in, so only the
    // password can be the reason for the refusal. The helpers always pass the right password,
    // hence the direct call.
    EXPECT_THROW(korva::db::Session::connect(DemoDatabase::file(), QStringLiteral("DEMO"),
                                             QStringLiteral("wrong")),
                 korva::db::DbError);
}

TEST(DemoGeneratorDeterminism, SameSeedGivesSameDataAndAnotherSeedDiffers)
{
    const QString again = DemoDatabase::scratchPath(QStringLiteral("again.db"));
    const QString other = DemoDatabase::scratchPath(QStringLiteral("other.db"));
    // The shared database is itself built with kSeed, so this is a second, independent build from
    // the same seed. The other one uses 8 instead of 7 with the same number of boxes, which leaves
    // the seed as the only difference.
    DemoDatabase::build(again, DemoDatabase::kSeed);
    DemoDatabase::build(other, DemoDatabase::kSeed + 1);

    // Products of two columns tie values to their rows. If boxes 1 and 2 hold products 5 and 9,
    // the sum is 5 * 1 + 9 * 2 = 23; with the products swapped it is 19, though a plain sum of the
    // products stays 14. The first entry is used again by index at the end of the test.
    const QString fingerprints[] = {
        QStringLiteral("SELECT SUM(PESO) FROM KORVA_VEN.ITEM_PEDIDO_LOTE"),
        QStringLiteral("SELECT SUM(SEQUENCIAL_PRODUTO * ID_ITEM_PEDIDO_LOTE) FROM "
                       "KORVA_VEN.ITEM_PEDIDO_LOTE"),
        QStringLiteral("SELECT SUM(CODIGO_CLIENTE * SEQUENCIAL_PEDIDO) FROM KORVA_VEN.PEDIDO"),
        QStringLiteral("SELECT COUNT(*) FROM KORVA_PCP.QUARTEIO"),
        QStringLiteral("SELECT MAX(RAZAO_SOCIAL) || MIN(RAZAO_SOCIAL) FROM KORVA_FIN.CLIENTE"),
        QStringLiteral("SELECT SUM(NVL(TARA_TOTAL, 0)) FROM KORVA_PCP.LOTE_ENTRADA"),
    };
    // All three sessions belong to the same user, so a difference comes from the data and not from
    // the user's rights.
    auto first = DemoDatabase::connect();
    auto second =
        korva::db::Session::connect(again, QStringLiteral("DEMO"), DemoDatabase::password());
    auto third =
        korva::db::Session::connect(other, QStringLiteral("DEMO"), DemoDatabase::password());
    for (const QString &sql : fingerprints)
        EXPECT_EQ(first->queryValue(sql), second->queryValue(sql)) << sql.toStdString();
    // The sums above do not cover pictures, so one logo is compared as a whole.
    EXPECT_EQ(first->queryValue(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE "
                                               "CODIGO_EMPRESA = 2")),
              second->queryValue(QStringLiteral("SELECT LOGOTIPO FROM KORVA_FIS.EMPRESA WHERE "
                                                "CODIGO_EMPRESA = 2")));
    // Only the total weight has to differ. Other fingerprints, such as the number of quarterings,
    // could happen to agree for two seeds.
    EXPECT_NE(first->queryValue(fingerprints[0]), third->queryValue(fingerprints[0]));
}

TEST(DemoGeneratorOptions, RejectsBoxCountsOutsideTheRange)
{
    auto session =
        korva::db::Session::createAsOwner(DemoDatabase::scratchPath(QStringLiteral("unused.db")));
    // Declared after the session it works on, so it is destroyed first.
    korva::hostdb::DemoGenerator generator(*session);
    // The setter itself must refuse a bad count, before generate() is called.
    EXPECT_THROW(generator.setBoxCount(0), std::invalid_argument);
    EXPECT_THROW(generator.setBoxCount(1000001), std::invalid_argument);
    // Unlike build(), this test never calls setCredentials(), and generate() has to refuse to run
    // without the passwords.
    EXPECT_THROW(generator.generate(), std::invalid_argument) << "no passwords given";
}

} // namespace
