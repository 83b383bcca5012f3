// The data layer and the dialect's table of cases on both engines: the same
// Oracle statements give the same rows and the same ORA- errors on an
// embedded file and on a PostgreSQL server database.

#include "tests/db/DbTestSupport.h"
#include "tests/db/oracle/DialectCases.h"
#include "tests/support/EngineDatabase.h"

#include "db/Database.h"
#include "db/DayNumber.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/oracle/Rewriter.h"

#include <gtest/gtest.h>
#include <map>

namespace korva::db::test {
namespace {

using korva::test::EngineDatabase;
using korva::test::engineName;
using korva::test::TestEngine;
using oracle::test::DialectCase;
using oracle::test::DialectError;

const QString kSeller = QStringLiteral("VENDEDOR");
const QString kSellerPassword = QStringLiteral("Vend3dor9");

const char *const kFixtureTables[] = {"KORVA_VEN.PEDIDO", "KORVA_FIN.CLIENTE", "KORVA_VEN.ROMANEIO",
                                      "KORVA_RH.FUNCIONARIO"};

// The dialect fixture on one engine, built once for every case, and a session
// of the user VENDEDOR, who may read it.
struct DialectWorld
{
    explicit DialectWorld(TestEngine engine) : database(engine)
    {
        std::unique_ptr<Session> owner = database.owner();
        for (const QString &statement : oracle::test::dialectFixtureStatements())
            owner->execute(statement);
        database.createUser(*owner, kSeller, kSellerPassword);
        for (const char *table : kFixtureTables)
            owner->execute(
                QStringLiteral("GRANT SELECT ON %1 TO PUBLIC").arg(QLatin1String(table)));
        owner->commit();
        seller = database.connect(kSeller, kSellerPassword);
    }

    EngineDatabase database;
    std::unique_ptr<Session> seller;
};

DialectWorld &world(TestEngine engine)
{
    static std::map<TestEngine, std::unique_ptr<DialectWorld>> worlds;
    std::unique_ptr<DialectWorld> &w = worlds[engine];
    if (!w)
        w = std::make_unique<DialectWorld>(engine);
    return *w;
}

QString cellText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return QString::number(dayNumberFromDateTime(value.toDateTime()), 'g', 15);
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// The rows of an Oracle query run by the session, as text; parameters bound
// by position of first use.
QList<QStringList> rowsOf(Session &session, const QString &sql, const QVariantList &params = {})
{
    Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session.handle());
    Query query;
    query.setSqlText(sql);
    const QStringList names = oracle::parameterNames(sql);
    for (int i = 0; i < names.size() && i < params.size(); ++i)
        query.param(names.at(i)).setValue(params.at(i));
    query.open();
    QList<QStringList> rows;
    for (; !query.eof(); query.next()) {
        QStringList row;
        for (int c = 0; c < query.fieldCount(); ++c)
            row << cellText(query.field(c).value());
        rows << row;
    }
    query.close();
    return rows;
}

std::string caseName(TestEngine engine, const char *name)
{
    return std::string(engineName(engine)) + "_" + name;
}

class DialectOnEngine : public ::testing::TestWithParam<std::tuple<TestEngine, DialectCase>>
{};

TEST_P(DialectOnEngine, GivesOracleRows)
{
    const auto &[engine, c] = GetParam();
    DialectWorld &w = world(engine);
    QList<QStringList> rows;
    try {
        rows = rowsOf(*w.seller, QString::fromUtf8(c.sql), c.params);
    } catch (const DbError &e) {
        FAIL() << qPrintable(e.message());
    }
    EXPECT_EQ(rows, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Engines, DialectOnEngine,
                         ::testing::Combine(::testing::Values(TestEngine::File, TestEngine::Server),
                                            ::testing::ValuesIn(oracle::test::dialectCases())),
                         [](const auto &test) {
                             return caseName(std::get<0>(test.param), std::get<1>(test.param).name);
                         });

class DialectErrorOnEngine : public ::testing::TestWithParam<std::tuple<TestEngine, DialectError>>
{};

TEST_P(DialectErrorOnEngine, RaisesOraclesError)
{
    const TestEngine engine = std::get<0>(GetParam());
    const DialectError &c = std::get<1>(GetParam());
    const QString error = errorOf([&] { rowsOf(*world(engine).seller, c.sql); });
    EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
}

INSTANTIATE_TEST_SUITE_P(Engines, DialectErrorOnEngine,
                         ::testing::Combine(::testing::Values(TestEngine::File, TestEngine::Server),
                                            ::testing::ValuesIn(oracle::test::dialectErrors())),
                         [](const auto &test) {
                             return caseName(std::get<0>(test.param), std::get<1>(test.param).name);
                         });

// The session behaviours each engine must show the same way, on a database
// of their own.
class SessionOnEngine : public ::testing::TestWithParam<TestEngine>
{
protected:
    void SetUp() override
    {
        m_database = std::make_unique<EngineDatabase>(GetParam());
        m_owner = m_database->owner();
        m_owner->execute(QStringLiteral("CREATE TABLE KORVA.ITEM (ID NUMBER(10) PRIMARY KEY, "
                                        "NOME VARCHAR2(40), CRIADO DATE)"));
        m_owner->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA.MARCA "
                                        "(NOME VARCHAR2(40)) ON COMMIT PRESERVE ROWS"));
        m_database->createUser(*m_owner, kSeller, kSellerPassword);
        m_owner->execute(QStringLiteral("GRANT SELECT ON KORVA.ITEM TO PUBLIC"));
        m_owner->execute(QStringLiteral("GRANT SELECT, INSERT, DELETE ON KORVA.MARCA TO PUBLIC"));
        m_owner->commit();
    }

    std::unique_ptr<EngineDatabase> m_database;
    std::unique_ptr<Session> m_owner;
};

TEST_P(SessionOnEngine, WrongPasswordIsOracleLogonError)
{
    const QString error = errorOf([&] { m_database->connect(kSeller, QStringLiteral("nope")); });
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01017"))) << qPrintable(error);
    EXPECT_EQ(m_database->connect(kSeller, kSellerPassword)->user(), kSeller);
}

TEST_P(SessionOnEngine, ErrorsCarryOracleNumbers)
{
    m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID, NOME) VALUES (1, 'um')"));
    const std::unique_ptr<Session> seller = m_database->connect(kSeller, kSellerPassword);
    const struct
    {
        Session *session;
        const char *sql;
        const char *error;
    } cases[] = {
        {m_owner.get(), "INSERT INTO KORVA.ITEM (ID) VALUES (1)", "ORA-00001"},
        {seller.get(), "INSERT INTO KORVA.ITEM (ID) VALUES (2)", "ORA-01031"},
        {seller.get(), "SELECT * FROM KORVA.NAO_EXISTE", "ORA-00942"},
        {seller.get(), "SELECT NAO_EXISTE FROM KORVA.ITEM", "ORA-00904"},
        {m_owner.get(), "SELECT 1 / 0 FROM DUAL", "ORA-01476"},
        {m_owner.get(), "SELECT TO_NUMBER('abc') FROM DUAL", "ORA-01722"},
        // A number format is no format for a date column.
        {seller.get(), "SELECT TO_CHAR(CRIADO, '9999') FROM KORVA.ITEM", "ORA-01821"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const QString error = errorOf([&] { c.session->execute(QString::fromUtf8(c.sql)); });
        EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
    }
}

// A text holds one statement: a ";" outside a block is refused before
// anything runs, through every call.
TEST_P(SessionOnEngine, OneStatementPerCall)
{
    m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID, NOME) VALUES (1, 'um')"));
    m_owner->commit();
    const auto count = [&] {
        return m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.ITEM")).toInt();
    };
    for (const char *sql : {"DELETE FROM KORVA.ITEM; SELECT 1 FROM DUAL",
                            "SELECT 1 FROM DUAL; DELETE FROM KORVA.ITEM", "DELETE FROM KORVA.ITEM;",
                            "UPDATE KORVA.ITEM SET NOME = 'x'; COMMIT"}) {
        SCOPED_TRACE(sql);
        const QString text = QString::fromUtf8(sql);
        EXPECT_TRUE(
            errorOf([&] { m_owner->queryValue(text); }).startsWith(QLatin1String("ORA-00911")));
        EXPECT_TRUE(
            errorOf([&] { m_owner->execute(text); }).startsWith(QLatin1String("ORA-00911")));
        EXPECT_EQ(count(), 1);
        EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT NOME FROM KORVA.ITEM")).toString(),
                  QStringLiteral("um"));
        m_owner->rollback();
    }
    // Inside a block the statements run in order.
    m_owner->execute(QStringLiteral("BEGIN DELETE FROM KORVA.ITEM WHERE ID = 1; NULL; END;"));
    EXPECT_EQ(count(), 0);
}

TEST_P(SessionOnEngine, FailedStatementLeavesTheTransactionsWork)
{
    m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID, NOME) VALUES (1, 'um')"));
    EXPECT_FALSE(errorOf([&] {
                     m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID) VALUES (1)"));
                 }).isEmpty());
    m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID, NOME) VALUES (2, 'dois')"));
    m_owner->commit();
    EXPECT_EQ(rowsOf(*m_owner, QStringLiteral("SELECT ID, NOME FROM KORVA.ITEM ORDER BY ID")),
              QList<QStringList>({{"1", "um"}, {"2", "dois"}}));
}

TEST_P(SessionOnEngine, EmptyTextIsNullAndDatesComeBackAsDates)
{
    const QDateTime when(QDate(2024, 3, 10), QTime(8, 30, 15));
    m_owner->execute(
        QStringLiteral("INSERT INTO KORVA.ITEM (ID, NOME, CRIADO) VALUES (:ID, :NOME, :QUANDO)"),
        {{QStringLiteral("ID"), 7},
         {QStringLiteral("NOME"), QString()},
         {QStringLiteral("QUANDO"), when}});
    m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID, NOME) VALUES (8, '')"));
    EXPECT_EQ(
        m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.ITEM WHERE NOME IS NULL"))
            .toInt(),
        2);
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT CRIADO FROM KORVA.ITEM WHERE ID = 7")),
              QVariant(when));
    EXPECT_EQ(
        m_owner->queryValue(QStringLiteral("SELECT CRIADO || '' FROM KORVA.ITEM WHERE ID = 7"))
            .toString(),
        QStringLiteral("10/03/2024"));
    EXPECT_EQ(m_owner
                  ->queryValue(QStringLiteral("SELECT ID FROM KORVA.ITEM WHERE CRIADO >= :D"),
                               {{QStringLiteral("D"), QStringLiteral("10/03/2024")}})
                  .toInt(),
              7);
}

TEST_P(SessionOnEngine, ColumnNamesComeBackAsOracleGivesThem)
{
    Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(m_owner->handle());
    Query query;
    query.setSqlText(
        QStringLiteral("select id, nome apelido, nome \"Nome Próprio\" from korva.item"));
    query.open();
    QStringList names;
    for (int c = 0; c < query.fieldCount(); ++c)
        names << query.field(c).name();
    EXPECT_EQ(names, QStringList({"ID", "APELIDO", "Nome Próprio"}));
}

TEST_P(SessionOnEngine, GlobalTemporaryTableRowsArePrivateToTheSession)
{
    const std::unique_ptr<Session> first = m_database->connect(kSeller, kSellerPassword);
    const std::unique_ptr<Session> second = m_database->connect(kSeller, kSellerPassword);
    first->execute(QStringLiteral("INSERT INTO KORVA.MARCA (NOME) VALUES ('primeira')"));
    first->commit();
    EXPECT_EQ(first->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.MARCA")).toInt(), 1);
    EXPECT_EQ(second->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.MARCA")).toInt(), 0);
}

// Rows of a global temporary table are the session's own: writing them
// holds no lock another session waits for, however long it stays open.
TEST_P(SessionOnEngine, TemporaryRowsHoldNoOtherSessionUp)
{
    const std::unique_ptr<Session> first = m_database->connect(kSeller, kSellerPassword);
    first->execute(QStringLiteral("INSERT INTO KORVA.MARCA (NOME) VALUES ('aberta')"));
    ASSERT_TRUE(first->inTransaction());
    const std::unique_ptr<Session> second = m_database->connect(kSeller, kSellerPassword);
    EXPECT_EQ(errorOf([&] {
                  second->execute(QStringLiteral("INSERT INTO KORVA.MARCA (NOME) VALUES ('b')"));
                  second->commit();
                  m_owner->execute(QStringLiteral("INSERT INTO KORVA.ITEM (ID) VALUES (9)"));
                  m_owner->commit();
              }),
              QString());
    EXPECT_EQ(second->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.MARCA")).toInt(), 1);
    // The first session's rows stay its own, and a rollback takes them back.
    EXPECT_EQ(first->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.MARCA")).toInt(), 1);
    first->rollback();
    EXPECT_EQ(first->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.MARCA")).toInt(), 0);
}

TEST_P(SessionOnEngine, ARefusedTemporaryTableLeavesEveryLogonWorking)
{
    EXPECT_THROW(m_owner->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA.RASCUNHO "
                                                 "(X NUMBER, X NUMBER) ON COMMIT PRESERVE ROWS")),
                 DbError);
    const std::unique_ptr<Session> seller = m_database->connect(kSeller, kSellerPassword);
    EXPECT_EQ(seller->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA.MARCA")).toInt(), 0);
    m_owner->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORVA.RASCUNHO "
                                    "(X NUMBER) ON COMMIT PRESERVE ROWS"));
    EXPECT_NO_THROW(m_database->connect(kSeller, kSellerPassword));
}

TEST_P(SessionOnEngine, RoutinesAreCalledByTheirOracleNames)
{
    if (GetParam() == TestEngine::File) {
        m_owner->createProcedure(QStringLiteral("KORVA.PKG_TESTE.GUARDA"), {QStringLiteral("V")},
                                 {QStringLiteral("SELECT SET_SESSION_VALUE('V', :V) FROM DUAL")});
        m_owner->createFunction(QStringLiteral("KORVA.PKG_TESTE.LIDO"), {},
                                QStringLiteral("SESSION_VALUE('V')"));
        m_owner->createFunction(QStringLiteral("KORVA.DOBRO"), {QStringLiteral("N")},
                                QStringLiteral(":N * 2"));
    } else {
        // A package is a schema of its own on the server.
        m_database->runOnServer(QStringLiteral(
            "CREATE SCHEMA korva_pkg_teste;"
            " CREATE FUNCTION korva_pkg_teste.guarda(v text) RETURNS void LANGUAGE sql"
            "  AS $$ SELECT korva_ora.set_session_value('V', v) $$;"
            " CREATE FUNCTION korva_pkg_teste.lido() RETURNS text LANGUAGE sql"
            "  AS $$ SELECT korva_ora.session_value('V') $$;"
            " CREATE FUNCTION korva.dobro(n numeric) RETURNS numeric LANGUAGE sql"
            "  AS $$ SELECT n * 2 $$"));
    }
    m_owner->execute(QStringLiteral("BEGIN KORVA.PKG_TESTE.GUARDA(:V); END;"),
                     {{QStringLiteral("V"), QStringLiteral("abc")}});
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT KORVA.PKG_TESTE.LIDO FROM DUAL")),
              QVariant(QStringLiteral("abc")));
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT KORVA.DOBRO(21) FROM DUAL")).toInt(), 42);
}

INSTANTIATE_TEST_SUITE_P(Engines, SessionOnEngine,
                         ::testing::Values(TestEngine::File, TestEngine::Server),
                         [](const auto &test) { return std::string(engineName(test.param)); });

TEST(ServerAddress, PasswordInTheAddressIsRefused)
{
    for (const char *address : {"postgresql://ana:segredo@localhost/korva",
                                "postgresql:///korva?host=/tmp&password=segredo"}) {
        SCOPED_TRACE(address);
        const QString error = errorOf([&] {
            Session::connect(QString::fromLatin1(address), QStringLiteral("ANA"), QString());
        });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-12154"))) << qPrintable(error);
        EXPECT_TRUE(error.contains(QLatin1String("password"))) << qPrintable(error);
        EXPECT_FALSE(error.contains(QLatin1String("segredo"))) << qPrintable(error);
    }
}

// Across a network a session travels only over TLS with the server's name
// checked; a server of this machine needs none, and the refusal can be
// lifted on purpose. Refused addresses are refused before any connection.
TEST(ServerAddress, ANetworkAddressWithoutVerifiedTlsIsRefused)
{
    const struct
    {
        const char *address;
        bool refused;
    } cases[] = {
        {"postgresql://db.example.com/korva", true},
        {"postgresql://10.0.0.5:5432/korva?sslmode=require", true},
        {"postgresql:///korva?host=localhost,db.example.com", true},
        {"postgresql://db.example.com:1/korva?hostaddr=127.0.0.1", true},
        {"postgresql://localhost:1/korva", false},
        {"postgresql://127.0.0.1:1/korva", false},
        {"postgresql:///korva?host=/nonexistent/socket", false},
        {"postgresql://127.0.0.1:1/korva?sslmode=verify-full", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QString error = errorOf([&] {
            Session::connect(QString::fromLatin1(c.address), QStringLiteral("ANA"),
                             QStringLiteral("Senha1"));
        });
        EXPECT_EQ(error.startsWith(QLatin1String("ORA-28860")), c.refused) << qPrintable(error);
        if (c.refused) {
            EXPECT_TRUE(error.contains(QLatin1String("sslmode=verify-full")));
        }
    }
    qputenv("KORVA_PG_INSECURE_NETWORK", "1");
    const QString allowed = errorOf([] {
        Session::connect(QStringLiteral("postgresql://db.example.com:1/korva?hostaddr=127.0.0.1"),
                         QStringLiteral("ANA"), QStringLiteral("Senha1"));
    });
    qunsetenv("KORVA_PG_INSECURE_NETWORK");
    EXPECT_FALSE(allowed.startsWith(QLatin1String("ORA-28860"))) << qPrintable(allowed);
}

} // namespace
} // namespace korva::db::test
