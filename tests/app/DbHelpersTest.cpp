// The module's shared query helpers on a small host database.
#include "tests/module/ModuleTestDatabase.h"

#include "app/DbHelpers.h"
#include "app/TextHelpers.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/Session.h"

#include <QBuffer>
#include <QDateTime>
#include <QImage>
#include <gtest/gtest.h>

using namespace korva;
using namespace korva::app;

namespace {

// A real PNG made in memory, so the helper's decoding is tested too. Its size of 24 by 12 is what
// the logo test expects back.
QByteArray pngLogo()
{
    QImage image(24, 12, QImage::Format_RGB32);
    image.fill(Qt::darkRed);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Fills a host database as its owner, then connects as the ordinary user under test. The helpers
// take no connection argument: they work through m_database, which adopts the user session's
// handle, so clearing that handle leaves them without a connection.
class DbHelpersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Session &owner = m_db.owner();
        // The three companies differ in their logo: a valid image, a null, and bytes that are no
        // image. Their names carry accented letters for the upper-casing test.
        const QString company =
            QStringLiteral("insert into KORVA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                           "values (:codigo, :nome, :logo)");
        owner.execute(company, {{"codigo", 1},
                                {"nome", QStringLiteral("Indústria Alimentícia")},
                                {"logo", pngLogo()}});
        owner.execute(company, {{"codigo", 2},
                                {"nome", QStringLiteral("Frigorífico sem logo")},
                                {"logo", QVariant()}});
        owner.execute(company, {{"codigo", 3},
                                {"nome", QStringLiteral("Logo estragado")},
                                {"logo", QByteArray("isto não é uma figura")}});
        owner.execute(QStringLiteral("insert into KORVA_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, "
                                     "DESCRICAO) values (1, 1, 'BOVINOS')"));
        // The internal key (7) and the code (15) differ, so a lookup on the wrong column would not
        // find the product.
        owner.execute(QStringLiteral("insert into KORVA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, "
                                     "CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA) "
                                     "values (7, 15, 'PICANHA', 1)"));
        owner.execute(QStringLiteral("insert into KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) "
                                     "values (40, 'MERCADO CENTRAL')"));
        // The order below belongs to this second customer. With two customers present, a join that
        // lost its condition could also yield the first one.
        owner.execute(QStringLiteral("insert into KORVA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) "
                                     "values (41, 'MERCADO NORTE')"));
        owner.execute(QStringLiteral(
            "insert into KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, DATA_EMISSAO, "
            "CODIGO_CLIENTE, CODIGO_REPRESENTANTE) values (900, 1, SYSDATE, 41, 1)"));
        // Must come before the user's session reads: another session sees only committed rows.
        owner.commit();
        m_session = m_db.connectUser();
        m_database.adoptHandle(m_session->handle());
    }

    // Sets the current company inside the user's session. m_database shares that session's handle,
    // so the helpers see the change at once.
    void setCompany(int company)
    {
        m_session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:e); END;"),
                           {{"e", double(company)}});
    }

    // Members are destroyed in reverse order, so the database object goes before the session whose
    // handle it holds, and the session before the test database. Keep this order.
    ModuleTestDatabase m_db;
    std::unique_ptr<db::Session> m_session;
    db::Database m_database{QStringLiteral("Data_Base")};
};

// Accented letters keep their case: "Indústria" becomes "INDúSTRIA", with a small ú.
TEST_F(DbHelpersTest, CompanyNameIsUpperCasedForLettersAToZOnly)
{
    EXPECT_EQ(ObtemNomeEmpresa(1), QStringLiteral("INDúSTRIA ALIMENTíCIA"));
    EXPECT_EQ(ObtemNomeEmpresa(2.0), QStringLiteral("FRIGORíFICO SEM LOGO"));
    // A code without a row gives an empty name, not an error.
    EXPECT_EQ(ObtemNomeEmpresa(55), QString());
}

TEST_F(DbHelpersTest, AllCompaniesNeedNoDatabase)
{
    // Without a connection any query would fail: these answer without one.
    m_database.adoptHandle(nullptr);
    m_database.setParams({});
    for (double code : {0.0, -1.0}) {
        EXPECT_EQ(ObtemNomeEmpresa(code), QStringLiteral("<Todas>")) << code;
    }
    // A real code does need a query and fails here, which proves that the answers above came
    // without a connection.
    EXPECT_THROW(ObtemNomeEmpresa(1), db::DbError);
}

TEST_F(DbHelpersTest, LogoOfTheSessionCompanyOrNone)
{
    setCompany(1);
    const QImage logo = ObtemLogotipoEmpresa();
    ASSERT_FALSE(logo.isNull());
    EXPECT_EQ(logo.size(), QSize(24, 12));

    // Three ways to have no logo: a null column, bytes that do not decode, and a company without a
    // row.
    for (int company : {2, 3, 99}) {
        setCompany(company);
        EXPECT_TRUE(ObtemLogotipoEmpresa().isNull()) << company;
    }
    // A database failure gives no logo either, never an exception.
    m_database.adoptHandle(nullptr);
    m_database.setParams({});
    EXPECT_TRUE(ObtemLogotipoEmpresa().isNull());
}

TEST_F(DbHelpersTest, SessionUserCompanyAndClock)
{
    EXPECT_EQ(ObtemUsuarioBanco(), QLatin1String(ModuleTestDatabase::kUser));
    setCompany(3);
    const QVariant company = ObtemEmpresaAtual();
    // The company was set as a double, yet it must come back as a 64-bit integer.
    EXPECT_EQ(company.typeId(), QMetaType::LongLong);
    EXPECT_EQ(company.toLongLong(), 3);
    const QDateTime server = ObtemDataHoraServidor();
    ASSERT_TRUE(server.isValid());
    // The difference is taken without its sign, so the server's clock may be up to a minute ahead
    // or behind.
    EXPECT_LT(qAbs(server.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(DbHelpersTest, DescriptionOfACode)
{
    const QString productTable = QStringLiteral("KORVA_VEN.PRODUTO");
    EXPECT_EQ(BuscaDescricao(productTable, "DESCRICAO", "CODIGO_PRODUTO", "", 15).toString(),
              QStringLiteral("PICANHA"));
    // The key may also be given as text; "15" finds the same row as 15.
    EXPECT_EQ(BuscaDescricao(productTable, "DESCRICAO", "CODIGO_PRODUTO", "", "15").toString(),
              QStringLiteral("PICANHA"));
    const QVariant missing = BuscaDescricao(productTable, "DESCRICAO", "CODIGO_PRODUTO", "", 16);
    // No matching row gives a null value, unlike a database error, which throws.
    EXPECT_TRUE(missing.isNull());
    // An expression as the result.
    EXPECT_EQ(BuscaDescricao(productTable, "DESCRICAO || '/' || SEQUENCIAL_PRODUTO",
                             "CODIGO_PRODUTO", "", 15)
                  .toString(),
              QStringLiteral("PICANHA/7"));
}

TEST_F(DbHelpersTest, DescriptionThroughAJoinUsesTheExtraCondition)
{
    // Aliases in the table list let the result, the key and the extra condition name their own
    // table. Order 900 leads to customer 41, hence MERCADO NORTE; order 901 does not exist and
    // gives null.
    const QString tables = QStringLiteral("KORVA_VEN.PEDIDO PED, KORVA_FIN.CLIENTE CLI");
    EXPECT_EQ(BuscaDescricao(tables, "CLI.RAZAO_SOCIAL", "PED.SEQUENCIAL_PEDIDO",
                             "PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE", 900)
                  .toString(),
              QStringLiteral("MERCADO NORTE"));
    EXPECT_TRUE(BuscaDescricao(tables, "CLI.RAZAO_SOCIAL", "PED.SEQUENCIAL_PEDIDO",
                               "PED.CODIGO_CLIENTE = CLI.CODIGO_CLIENTE", 901)
                    .isNull());
}

TEST_F(DbHelpersTest, DatabaseErrorsReachTheCaller)
{
    // A missing table must throw: a null result would look like a code that was not found.
    EXPECT_THROW(BuscaDescricao("KORVA_VEN.NAO_EXISTE", "DESCRICAO", "CODIGO", "", 1), db::DbError);
}

struct Replacement
{
    const char *text;
    const char *marker;
    const char *replacement;
    const char *expected;
};

// Replaced text is not searched again. "XXX" with "XX" to "X" takes the first pair and copies the
// last X, giving "XX"; a second pass would shrink it to "X". Likewise "X" to "XX" ends after one
// replacement per match. Matching is case-sensitive, and an empty marker leaves the text as it
// was.
TEST(SubstituiTextoTest, ReplacesEveryOccurrenceWithoutRescanning)
{
    const Replacement cases[] = {
        {"aXbXc", "X", "YY", "aYYbYYc"},
        {"aXbXc", "X", "X", "aXbXc"},
        {"aXbXc", "X", "XX", "aXXbXXc"},
        {"XXX", "XX", "X", "XX"},
        {"aXbXc", "x", "Y", "aXbXc"},
        {"aXbXc", "", "Y", "aXbXc"},
        {"", "X", "Y", ""},
        {"where /* Clausula WHERE */", "/* Clausula WHERE */", "AND 1=1", "where AND 1=1"},
    };
    for (const Replacement &c : cases) {
        EXPECT_EQ(SubstituiTexto(QString::fromUtf8(c.text), QString::fromUtf8(c.marker),
                                 QString::fromUtf8(c.replacement)),
                  QString::fromUtf8(c.expected))
            << c.text << " / " << c.marker;
    }
}

TEST_F(DbHelpersTest, MarkerReplacedInEveryLineOfAQuery)
{
    db::Query query;
    // The marker is searched within single lines: the last two lines hold one split between them,
    // which must stay, while the whole marker at the start of the second line is replaced.
    query.setSql({QStringLiteral("select 1 /*M*/ as A from dual"), QStringLiteral("/*M*/ /*"),
                  QStringLiteral("M*/")});
    SubstituiTextoSQL(query, QStringLiteral("/*M*/"), QStringLiteral("-"));
    EXPECT_EQ(query.sql(), QStringList({QStringLiteral("select 1 - as A from dual"),
                                        QStringLiteral("- /*"), QStringLiteral("M*/")}));

    // Changing the text closes an open query.
    query.setSql({QStringLiteral("select 1 as A from dual /*M*/")});
    query.open();
    ASSERT_TRUE(query.isOpen());
    // An empty replacement removes the marker alone, so the blank before it remains at the end of
    // the line.
    SubstituiTextoSQL(query, QStringLiteral("/*M*/"), QString());
    EXPECT_FALSE(query.isOpen());
    EXPECT_EQ(query.sql(), QStringList({QStringLiteral("select 1 as A from dual ")}));
}

} // namespace
