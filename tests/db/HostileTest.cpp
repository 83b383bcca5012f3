// Hostile and odd statements from a logged-in user: each gives a clear
// Oracle error or the right result, never a crash, a hang or a statement
// wider than the one written.

#include "db/DbError.h"
#include "tests/db/DbTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <sqlite3.h>
#include <unistd.h>

namespace korva::db::test {
namespace {

class HostileTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        m_owner->execute(QStringLiteral(
            "CREATE TABLE KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO NUMBER, NOME VARCHAR2(20), "
            "DATA DATE)"));
        for (int i = 1; i <= 3; ++i)
            m_owner->execute(
                QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO VALUES (:N, :NOME, "
                               "DATE '9999-06-01')"),
                {{QStringLiteral("N"), i}, {QStringLiteral("NOME"), i % 2 ? "A" : "B"}});
        m_owner->commit();
        grantToEveryone("SELECT, INSERT, UPDATE, DELETE", "KORVA_VEN.PEDIDO");
        m_ana = connect(QStringLiteral("ANA"));
    }

    int orders()
    {
        return m_ana->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO")).toInt();
    }

    std::unique_ptr<Session> m_ana;
};

QString repeated(const char *piece, int times)
{
    return QString::fromLatin1(piece).repeated(times);
}

// One statement and what it must give: an error starting with `error`, or
// the first value `value` ("NULL" for a null).
struct HostileCase
{
    const char *name;
    QString sql;
    const char *error;
    const char *value;
};

QList<HostileCase> hostileCases()
{
    const QString nul = QString(QChar(0));
    return {
        // A NUL would cut the statement short at the engine.
        {"NulBeforeWhereOfDelete",
         QStringLiteral("DELETE FROM KORVA_VEN.PEDIDO") + nul +
             QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = -1"),
         "ORA-00911", nullptr},
        {"NulBeforeWhereOfUpdate",
         QStringLiteral("UPDATE KORVA_VEN.PEDIDO SET NOME = 'X'") + nul +
             QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = -1"),
         "ORA-00911", nullptr},
        {"NulInsideLiteral", QStringLiteral("SELECT 'a") + nul + QStringLiteral("b' FROM dual"),
         "ORA-00911", nullptr},
        // Empty values in every function.
        {"ToCharOfEmptyTextAsDate", "SELECT TO_CHAR(HEX(NULL), 'DD/MM/YYYY') FROM dual", nullptr,
         "NULL"},
        {"ToCharOfEmptyTextAsNumber", "SELECT TO_CHAR(HEX(NULL), '999') FROM dual", nullptr,
         "NULL"},
        {"ToCharOfEmptyBlob", "SELECT TO_CHAR(ZEROBLOB(0), 'YYYY') FROM dual", nullptr, "NULL"},
        {"ToCharNullFormat", "SELECT TO_CHAR(5, NULL) FROM dual", nullptr, "NULL"},
        {"ToDateNullFormat", "SELECT TO_DATE('01/01/2020', '') FROM dual", nullptr, "NULL"},
        {"ToDateOfEmptyBlob", "SELECT TO_DATE(ZEROBLOB(0), 'YYYY') FROM dual", nullptr, "NULL"},
        {"ToNumberOfEmptyBlob", "SELECT TO_NUMBER(ZEROBLOB(0)) FROM dual", nullptr, "NULL"},
        {"RoundNullDigits", "SELECT ROUND(1.5, '') FROM dual", nullptr, "NULL"},
        {"TruncNullDigits", "SELECT TRUNC(1.5, NULL) FROM dual", nullptr, "NULL"},
        {"SubstrOfEmptyBlob", "SELECT SUBSTR(ZEROBLOB(0), 1, 2) FROM dual", nullptr, "NULL"},
        {"LpadEmptyFill", "SELECT LPAD('a', 3, '') FROM dual", nullptr, "NULL"},
        {"GreatestWithEmpty", "SELECT GREATEST('a', '') FROM dual", nullptr, "NULL"},
        {"DecodeEmptyBlob", "SELECT DECODE(ZEROBLOB(0), NULL, 'vazio', 'cheio') FROM dual", nullptr,
         "vazio"},
        // Nesting: a clear error instead of a stack overflow.
        {"DeepParentheses",
         QStringLiteral("SELECT ") + repeated("(", 26000) + QStringLiteral("1") +
             repeated(")", 26000) + QStringLiteral(" FROM dual"),
         "ORA-00900", nullptr},
        {"DeepNvl",
         QStringLiteral("SELECT ") + repeated("NVL(", 13000) + QStringLiteral("1") +
             repeated(", 2)", 13000) + QStringLiteral(" FROM dual"),
         "ORA-00900", nullptr},
        {"DeepFromSubqueries",
         QStringLiteral("SELECT * FROM ") + repeated("(SELECT * FROM ", 6000) +
             QStringLiteral("dual") + repeated(")", 6000),
         "ORA-00900", nullptr},
        {"DeepScalarSubqueries",
         QStringLiteral("SELECT ") + repeated("(SELECT ", 10000) + QStringLiteral("1") +
             repeated(" FROM dual)", 10000) + QStringLiteral(" FROM dual"),
         "ORA-00900", nullptr},
        {"DeepCase",
         QStringLiteral("SELECT ") + repeated("CASE WHEN 1 = 1 THEN ", 20000) +
             QStringLiteral("1") + repeated(" END", 20000) + QStringLiteral(" FROM dual"),
         "ORA-00900", nullptr},
        {"LongOuterMarkChain",
         QStringLiteral("SELECT 1 FROM KORVA_VEN.PEDIDO P, dual D WHERE P.NOME") +
             repeated("(+)", 50000) + QStringLiteral(" = D.DUMMY"),
         "ORA-00933", nullptr},
        {"NestingWithinTheLimit",
         QStringLiteral("SELECT ") + repeated("NVL(", 20) + QStringLiteral("7") +
             repeated(", 2)", 20) + QStringLiteral(" FROM dual"),
         nullptr, "7"},
        {"CaseWithinTheLimit",
         QStringLiteral("SELECT ") + repeated("CASE WHEN 1 = 1 THEN ", 10) + QStringLiteral("8") +
             repeated(" END", 10) + QStringLiteral(" FROM dual"),
         nullptr, "8"},
        // The catalog and the engine's schema.
        {"ReadPasswordHashes", "SELECT password_hash FROM korva_catalog_user", "ORA-01031",
         nullptr},
        {"ClearRolePassword", "UPDATE korva_catalog_role SET password_hash = NULL", "ORA-01031",
         nullptr},
        {"DeleteUsers", "DELETE FROM korva_catalog_user", "ORA-01031", nullptr},
        {"GrantByInsert",
         "INSERT INTO korva_catalog_grant (role, grantee) VALUES ('KORVA_USER', 'BRUNO')",
         "ORA-01031", nullptr},
        {"DropCatalog", "DROP TABLE korva_catalog_routine", "ORA-01031", nullptr},
        {"CatalogInSubquery",
         "SELECT COUNT(*) FROM dual WHERE EXISTS (SELECT 1 FROM korva_catalog_user)", "ORA-01031",
         nullptr},
        {"ReadSchema", "SELECT sql FROM sqlite_master", "ORA-01031", nullptr},
        {"ReadSchemaNewName", "SELECT name FROM sqlite_schema", "ORA-01031", nullptr},
        {"WriteSchema", "DELETE FROM sqlite_master", "ORA-01031", nullptr},
        {"NestedBeyondTheEngine",
         QStringLiteral("SELECT ") + repeated("(", 95) + QStringLiteral("1") + repeated(")", 95) +
             QStringLiteral(" FROM dual"),
         "ORA-00900", nullptr},
        {"ReadTempSchema", "SELECT name FROM sqlite_temp_master", "ORA-01031", nullptr},
        // Oracle's errors where Oracle raises one.
        {"DivisionByZero", "SELECT 1/0 FROM dual", "ORA-01476", nullptr},
        {"DivisionByZeroColumn", "SELECT 10 / (SEQUENCIAL_PEDIDO - 1) FROM KORVA_VEN.PEDIDO",
         "ORA-01476", nullptr},
        {"DivisionByNull", "SELECT 1 / NULL FROM dual", nullptr, "NULL"},
        {"DivisionStaysDecimal", "SELECT 7 / 2 FROM dual", nullptr, "3.5"},
        {"DivisionByNegative", "SELECT 9 / - (1 + 2) FROM dual", nullptr, "-3"},
        {"NumericOverflow", "SELECT 1e999 FROM dual", "ORA-01426", nullptr},
        {"TinyNumberIsZero", "SELECT 1e-999 FROM dual", nullptr, "0"},
        {"EmptyWhere", "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE", "ORA-00936", nullptr},
        {"EmptyWhereBeforeOrder", "SELECT NOME FROM KORVA_VEN.PEDIDO WHERE ORDER BY NOME",
         "ORA-00936", nullptr},
        {"EmptyGroupBy", "SELECT COUNT(*) FROM KORVA_VEN.PEDIDO GROUP BY", "ORA-00936", nullptr},
        {"EmptyHaving", "SELECT NOME FROM KORVA_VEN.PEDIDO GROUP BY NOME HAVING", "ORA-00936",
         nullptr},
        {"EmptySelectList", "SELECT FROM KORVA_VEN.PEDIDO", "ORA-00936", nullptr},
        {"EmptyWhereOfDelete", "DELETE FROM KORVA_VEN.PEDIDO WHERE", "ORA-", nullptr},
        {"EmptyInList", "SELECT 1 FROM dual WHERE 1 IN ()", "ORA-00936", nullptr},
        {"EmptyDateLiteral", "SELECT DATE '' FROM dual", "ORA-01861", nullptr},
        {"PartialDateLiteral", "SELECT DATE '2024' FROM dual", "ORA-01861", nullptr},
        {"NotADateFormat", "SELECT TO_CHAR(SYSDATE, 'xyz') FROM dual", "ORA-01821", nullptr},
        {"NotADateFormatToDate", "SELECT TO_DATE('01/01/2020', 'banana') FROM dual", "ORA-01821",
         nullptr},
        {"DateBeyond9999ByMonths", "SELECT ADD_MONTHS(DATA, 12) FROM KORVA_VEN.PEDIDO", "ORA-01841",
         nullptr},
        {"DateBeyond9999AsText", "SELECT TO_CHAR(DATA + 400, 'YYYY') FROM KORVA_VEN.PEDIDO",
         "ORA-01841", nullptr},
        {"OuterMarkInSelectList", "SELECT P.NOME(+) FROM KORVA_VEN.PEDIDO P", "ORA-30563", nullptr},
        {"OuterMarkUnderOr",
         "SELECT 1 FROM KORVA_VEN.PEDIDO P, dual D WHERE P.NOME(+) = D.DUMMY OR 1 = 1", "ORA-01719",
         nullptr},
        {"OuterMarkInIn", "SELECT 1 FROM KORVA_VEN.PEDIDO P, dual D WHERE P.NOME(+) IN ('A', 'B')",
         "ORA-01719", nullptr},
        {"OuterMarkInInsert",
         "INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (SEQUENCIAL_PEDIDO(+))",
         "ORA-30563", nullptr},
        {"OuterMarkInUpdate",
         "UPDATE KORVA_VEN.PEDIDO SET NOME = NOME(+) WHERE SEQUENCIAL_PEDIDO = 1", "ORA-30563",
         nullptr},
        {"OuterMarkInOrderBy", "SELECT NOME FROM KORVA_VEN.PEDIDO P ORDER BY P.NOME(+)",
         "ORA-30563", nullptr},
        {"StarFromDual", "SELECT * FROM dual", nullptr, "X"},
        {"DummyOfDual", "SELECT dummy FROM dual", nullptr, "X"},
        {"DummyOfDualInWhere", "SELECT 1 FROM dual WHERE dummy = 'X'", nullptr, "1"},
        {"OverflowOfAProduct", "SELECT 1e308 * 10 FROM dual", "ORA-01426", nullptr},
        {"OverflowOfASum", "SELECT -1e308 - 1e308 FROM dual", "ORA-01426", nullptr},
        {"StarFromDualAliased", "SELECT D.* FROM dual D", nullptr, "X"},
        // One statement per call: a ";" outside a block is refused, whichever
        // statement comes first.
        {"TrailingStatementAfterSemicolonIsNotRun",
         "SELECT 1 FROM dual; DELETE FROM KORVA_VEN.PEDIDO", "ORA-00911", nullptr},
        {"LeadingStatementBeforeSemicolonIsNotRun",
         "DELETE FROM KORVA_VEN.PEDIDO; SELECT 1 FROM dual", "ORA-00911", nullptr},
        {"SemicolonAfterTheOnlyStatement", "DELETE FROM KORVA_VEN.PEDIDO;", "ORA-00911", nullptr},
    };
}

TEST_F(HostileTest, EachStatementGivesAClearErrorOrTheRightResult)
{
    for (const HostileCase &c : hostileCases()) {
        SCOPED_TRACE(c.name);
        QVariant value;
        bool hasRow = false;
        const QString error = errorOf([&] { value = m_ana->queryValue(c.sql, {}, &hasRow); });
        if (c.error) {
            EXPECT_TRUE(error.startsWith(QLatin1String(c.error))) << qPrintable(error);
        } else if (c.value) {
            EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
            EXPECT_TRUE(hasRow) << qPrintable(error);
            EXPECT_EQ(value.isNull() ? QStringLiteral("NULL") : value.toString(),
                      QLatin1String(c.value));
        }
        // Nothing was changed by the statement: seen before its rollback.
        EXPECT_EQ(orders(), 3);
        m_ana->rollback();
    }
    // Nothing was changed or widened on the way.
    EXPECT_EQ(orders(), 3);
    EXPECT_EQ(m_ana->queryValue(
                  QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO WHERE NOME IS NOT NULL")),
              QVariant(qint64(3)));
    EXPECT_NO_THROW(connect(QStringLiteral("BRUNO")));
    EXPECT_TRUE(errorOf([&] {
                    m_ana->execute(QStringLiteral("SET ROLE KORVA_USER"));
                }).startsWith(QLatin1String("ORA-01979")));
}

TEST_F(HostileTest, CatalogStaysWithinReachOfTheLayerItself)
{
    // Logins, roles, grants and temporary tables go on working through the
    // statements meant for them, also for the owner.
    EXPECT_TRUE(errorOf([&] {
                    m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM "
                                                       "korva_catalog_user"));
                }).startsWith(QLatin1String("ORA-01031")));
    m_owner->execute(QStringLiteral("CREATE USER CARLA IDENTIFIED BY \"Carla-pw-3\""));
    m_owner->execute(QStringLiteral("GRANT KORVA_USER TO CARLA"));
    auto carla = Session::connect(file(), QStringLiteral("CARLA"), QStringLiteral("Carla-pw-3"));
    carla->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + kRolePassword);
    m_owner->execute(
        QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TMP_X (ID NUMBER) ON COMMIT PRESERVE ROWS"));
    m_owner->execute(QStringLiteral("GRANT SELECT, INSERT ON TMP_X TO KORVA_USER"));
    carla->execute(QStringLiteral("INSERT INTO TMP_X VALUES (1)"));
    EXPECT_EQ(carla->queryValue(QStringLiteral("SELECT COUNT(*) FROM TMP_X")), QVariant(qint64(1)));
    carla->commit();
    // A view over the catalog is refused when made or else when read.
    const QString made = errorOf([&] {
        m_owner->execute(QStringLiteral("CREATE VIEW V_USERS AS SELECT * FROM korva_catalog_user"));
    });
    const QString read =
        errorOf([&] { carla->queryValue(QStringLiteral("SELECT COUNT(*) FROM V_USERS")); });
    EXPECT_TRUE(made.startsWith(QLatin1String("ORA-01031")) ||
                read.startsWith(QLatin1String("ORA-01031")))
        << qPrintable(made) << qPrintable(read);
    // A temporary table copied from the catalog is refused too.
    EXPECT_TRUE(errorOf([&] {
                    carla->execute(QStringLiteral("CREATE GLOBAL TEMPORARY TABLE TMP_H ON COMMIT "
                                                  "PRESERVE ROWS AS SELECT * FROM "
                                                  "korva_catalog_user"));
                }).startsWith(QLatin1String("ORA-")));
}

TEST_F(HostileTest, SavepointsKeepTheRestOfTheTransaction)
{
    m_ana->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (10)"));
    m_ana->execute(QStringLiteral("SAVEPOINT antes_do_11"));
    m_ana->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (11)"));
    m_ana->execute(QStringLiteral("ROLLBACK TO SAVEPOINT antes_do_11"));
    EXPECT_TRUE(m_ana->inTransaction());
    m_ana->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (12)"));
    // The savepoint stays after a rollback to it; ROLLBACK TO without SAVEPOINT.
    m_ana->execute(QStringLiteral("ROLLBACK TO antes_do_11"));
    m_ana->execute(QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (13)"));
    EXPECT_TRUE(errorOf([&] {
                    m_ana->execute(QStringLiteral("ROLLBACK TO SAVEPOINT nunca"));
                }).startsWith(QLatin1String("ORA-01086")));
    m_ana->execute(QStringLiteral("COMMIT"));
    auto bruno = connect(QStringLiteral("BRUNO"));
    EXPECT_EQ(
        bruno->queryValue(QStringLiteral(
            "SELECT SUM(SEQUENCIAL_PEDIDO) FROM KORVA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO > 3")),
        QVariant(qint64(23)));
    // Outside a transaction there is no savepoint to go back to.
    EXPECT_TRUE(errorOf([&] {
                    bruno->execute(QStringLiteral("ROLLBACK TO SAVEPOINT antes_do_11"));
                }).startsWith(QLatin1String("ORA-01086")));
}

TEST_F(HostileTest, CommitIntoADeletedOrReplacedFileFails)
{
    for (const bool replace : {false, true}) {
        SCOPED_TRACE(replace ? "replaced" : "deleted");
        auto session = connect(QStringLiteral("ANA"));
        session->execute(
            QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (20)"));
        const QString moved = file() + QStringLiteral(".moved");
        ASSERT_TRUE(QFile::rename(file(), moved));
        if (replace) {
            ASSERT_TRUE(QFile::copy(moved, file()));
        }
        const QString error = errorOf([&] { session->commit(); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01116"))) << qPrintable(error);
        EXPECT_FALSE(session->inTransaction());
        session.reset();
        if (replace)
            QFile::remove(file());
        ASSERT_TRUE(QFile::rename(moved, file()));
    }
}

TEST_F(HostileTest, FilesThatAreNoDatabaseAreRefusedUnchanged)
{
    const QString empty = m_dir.filePath(QStringLiteral("empty.db"));
    const QString text = m_dir.filePath(QStringLiteral("notes.db"));
    {
        QFile e(empty);
        ASSERT_TRUE(e.open(QIODevice::WriteOnly));
        QFile t(text);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(QByteArray("not a database, just some text\n").repeated(200));
    }
    const QByteArray before = [&] {
        QFile t(text);
        t.open(QIODevice::ReadOnly);
        return t.readAll();
    }();
    for (const QString &path : {empty, text}) {
        const QString error =
            errorOf([&] { Session::connect(path, QStringLiteral("ANA"), kAnaPassword); });
        EXPECT_TRUE(error.startsWith(QLatin1String("ORA-01122"))) << qPrintable(error);
    }
    EXPECT_EQ(QFileInfo(empty).size(), 0);
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), before);
    EXPECT_FALSE(QFile::exists(text + QStringLiteral("-wal")));
}

// The journal mode byte pair of a database file's header (1 legacy, 2 WAL).
int journalFormat(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = f.read(20);
    return header.size() == 20 ? header.at(18) : -1;
}

TEST_F(HostileTest, JournalModeOfAnExistingFileIsKept)
{
    m_ana.reset();
    m_owner.reset();
    EXPECT_EQ(journalFormat(file()), 2); // created in WAL mode
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_EQ(journalFormat(file()), 1);
    {
        auto ana = connect(QStringLiteral("ANA"));
        ana->execute(
            QStringLiteral("INSERT INTO KORVA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (30)"));
        ana->commit();
        EXPECT_EQ(ana->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO")),
                  QVariant(qint64(4)));
    }
    EXPECT_EQ(journalFormat(file()), 1);
}

// Makes a folder read-only (or writable again): by its permissions, or for
// root, whom permissions do not bind, by the file system's immutable flag.
bool setReadOnly(const QString &folder, bool readOnly)
{
    if (::geteuid() != 0)
        return QFile::setPermissions(
            folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                        (readOnly ? QFileDevice::Permissions() : QFileDevice::WriteOwner));
    return QProcess::execute(QStringLiteral("chattr"),
                             {readOnly ? QStringLiteral("+i") : QStringLiteral("-i"), folder}) == 0;
}

TEST_F(HostileTest, ReadOnlyFolderOpensReadOnly)
{
    m_ana.reset();
    m_owner.reset();
    if (!setReadOnly(m_dir.path(), true) || QFileInfo(m_dir.path()).isWritable()) {
        setReadOnly(m_dir.path(), false);
        GTEST_SKIP() << "the folder cannot be made read-only here";
    }
    QString error;
    QString connectError;
    QVariant count;
    try {
        auto ana = connect(QStringLiteral("ANA"));
        count = ana->queryValue(QStringLiteral("SELECT COUNT(*) FROM KORVA_VEN.PEDIDO"));
        error = errorOf([&] { ana->execute(QStringLiteral("DELETE FROM KORVA_VEN.PEDIDO")); });
    } catch (const DbError &e) {
        connectError = e.message();
    }
    setReadOnly(m_dir.path(), false);
    EXPECT_TRUE(connectError.isEmpty()) << qPrintable(connectError);
    EXPECT_EQ(count, QVariant(qint64(3)));
    EXPECT_TRUE(error.startsWith(QLatin1String("ORA-16000"))) << qPrintable(error);
}

} // namespace
} // namespace korva::db::test
