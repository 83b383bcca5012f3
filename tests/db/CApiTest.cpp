// The C interface used by host programs.

#include "db/korva_db.h"
#include "tests/db/DbTestSupport.h"

namespace korva::db::test {
namespace {

using CApiTest = DbFixture;

// Return codes matter as much as values here: execute gives 0 or -1, and a query for one value
// adds 1 for "no row".
TEST_F(CApiTest, RoundTrip)
{
    m_owner->execute(QStringLiteral("CREATE TABLE T (ID INTEGER, NOME VARCHAR2(10))"));
    grantToEveryone("SELECT, INSERT", "T");
    // The owner's session is given up first; from here on the file is reached only through the C
    // functions.
    m_owner.reset();
    // Named byte arrays keep the pointers from constData valid over several calls.
    const QByteArray path = file().toUtf8();
    const QByteArray password = kAnaPassword.toUtf8();
    char error[256] = "";
    char value[64] = "";

    EXPECT_EQ(korva_db_connect(path.constData(), "ANA", "wrong", error, sizeof error), nullptr);
    EXPECT_STREQ(error, "ORA-01017: invalid username/password; logon denied");

    korva_db_session *s =
        korva_db_connect(path.constData(), "ana", password.constData(), error, sizeof error);
    ASSERT_NE(s, nullptr) << error;
    // An ordinary user defines nothing.
    EXPECT_EQ(korva_db_execute(s, "CREATE TABLE U (ID INTEGER)", error, sizeof error), -1);
    EXPECT_STREQ(error, "ORA-01031: insufficient privileges");
    EXPECT_EQ(
        korva_db_execute(s, "INSERT INTO T (ID, NOME) VALUES (1, 'Ação')", error, sizeof error), 0)
        << error;
    EXPECT_EQ(korva_db_execute(s, "INSERT INTO T (ID) VALUES (2)", error, sizeof error), 0)
        << error;
    EXPECT_EQ(korva_db_query_value(s, "SELECT NOME FROM T WHERE ID = 1", value, sizeof value, error,
                                   sizeof error),
              0);
    EXPECT_STREQ(value, "Ação");
    EXPECT_EQ(korva_db_query_value(s, "SELECT NOME FROM T WHERE ID = 2", value, sizeof value, error,
                                   sizeof error),
              0);
    // A NULL gives 0 with empty text, while a missing row below gives 1, so the caller can tell
    // them apart.
    EXPECT_STREQ(value, "");
    EXPECT_EQ(korva_db_query_value(s, "SELECT NOME FROM T WHERE ID = 3", value, sizeof value, error,
                                   sizeof error),
              1);
    // A size of 3 leaves room for two characters and the terminating zero. Truncation is not
    // reported: the call still returns 0.
    EXPECT_EQ(korva_db_query_value(s, "SELECT USER FROM DUAL", value, 3, error, sizeof error), 0);
    EXPECT_STREQ(value, "AN"); // truncated to the buffer
    EXPECT_EQ(korva_db_execute(s, "SELECT * FROM NADA", error, sizeof error), -1);
    EXPECT_EQ(std::string(error).rfind("ORA-00942", 0), 0u) << error;
    // A caller that wants no message may pass a null buffer of size 0; the failure is still
    // returned.
    EXPECT_EQ(korva_db_execute(s, "SELECT * FROM NADA", nullptr, 0), -1);
    // Without the commit, BRUNO's session below would not count the two rows ANA inserted.
    EXPECT_EQ(korva_db_execute(s, "COMMIT", error, sizeof error), 0);
    korva_db_disconnect(s);
    // Disconnecting a null session is allowed, so callers can clean up after a failed connect.
    korva_db_disconnect(nullptr);

    s = korva_db_connect(path.constData(), "BRUNO", kBrunoPassword.toUtf8().constData(), error,
                         sizeof error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(
        korva_db_query_value(s, "SELECT COUNT(*) FROM T", value, sizeof value, error, sizeof error),
        0);
    EXPECT_STREQ(value, "2");
    korva_db_disconnect(s);
}

} // namespace
} // namespace korva::db::test
