// The pieces the server database is built from that need no server: the
// script splitter with routine bodies, and the SCRAM-SHA-256 verifiers that
// stand for passwords in the role statements.

#include "hostdb/ServerSchema.h"
#include "db/SqlText.h"
#include "hostdb/ScramVerifier.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace korva::hostdb::test {
namespace {

// A splitter that cut at every semicolon would break routine bodies apart. Of the nine semicolons
// in this script just four end a statement; the others stand in a comment, a string or a
// dollar-quoted body.
TEST(SqlScriptSplit, DollarQuotedBodiesKeepTheirSemicolons)
{
    // The traps, in order: the apostrophe in "it's" must not open a string inside the $$ body, a
    // tagged $body$ must close with the same tag, and the $$ within a quoted string must not open
    // a body.
    const QString script = QStringLiteral("-- comment\n"
                                          "CREATE TABLE T (X INT);\n"
                                          "CREATE FUNCTION F() RETURNS INT LANGUAGE PLPGSQL AS $$\n"
                                          "BEGIN\n"
                                          "    -- it's a comment with a quote;\n"
                                          "    RETURN 1;\n"
                                          "END\n"
                                          "$$;\n"
                                          "DO $body$ BEGIN PERFORM 'a;';\n"
                                          "END $body$;\n"
                                          "SELECT '$$;'\n"
                                          "  FROM T;\n");
    const QStringList statements = db::splitSqlScript(script);
    // Stops the test on a wrong count, because the at() calls below need four entries.
    ASSERT_EQ(statements.size(), 4) << statements.join(QStringLiteral("\n----\n")).toStdString();
    // The leading comment line and the closing semicolon are both gone.
    EXPECT_EQ(statements.at(0), QStringLiteral("CREATE TABLE T (X INT)"));
    EXPECT_TRUE(statements.at(1).startsWith(QStringLiteral("CREATE FUNCTION F()")));
    EXPECT_TRUE(statements.at(1).endsWith(QStringLiteral("END\n$$")));
    EXPECT_TRUE(statements.at(1).contains(QStringLiteral("RETURN 1;")));
    // Line breaks inside a statement survive, as does the semicolon within 'a;'.
    EXPECT_EQ(statements.at(2), QStringLiteral("DO $body$ BEGIN PERFORM 'a;';\nEND $body$"));
    EXPECT_EQ(statements.at(3), QStringLiteral("SELECT '$$;'\n  FROM T"));
}

TEST(ScramVerifier, MatchesAnIndependentComputation)
{
    // RFC 7677's password and salt; the keys computed with Python's hashlib.
    const QByteArray salt = QByteArray::fromBase64("W22ZaJ0SNY7soEsUEjb6gQ==");
    // With salt and iteration count passed in, the result is fixed and can be compared whole.
    EXPECT_EQ(scramSha256Verifier(QStringLiteral("pencil"), salt, 4096),
              QStringLiteral("SCRAM-SHA-256$4096:W22ZaJ0SNY7soEsUEjb6gQ==$"
                             "WG5d8oPm3OtcPnkdi4Uo7BkeZkBFzpcXkuLmtbsT4qY=:"
                             "wfPLwcE6nTWhTAmQ7tl2KeoiWGPlZqQxSrmfPwDl2dU="));
}

TEST(ScramVerifier, EveryVerifierHasItsOwnSalt)
{
    const QString first = scramSha256Verifier(QStringLiteral("Teste2026"));
    const QString second = scramSha256Verifier(QStringLiteral("Teste2026"));
    EXPECT_TRUE(first.startsWith(QStringLiteral("SCRAM-SHA-256$4096:")));
    // Same password, same iteration count: the difference has to come from the salt.
    EXPECT_NE(first, second);
    EXPECT_THROW(scramSha256Verifier(QStringLiteral("senha com espaço")), std::invalid_argument);
}

// Statements for a user and for the shared role are checked together, both made from the same
// password.
TEST(ServerRoleStatements, CarryTheVerifierAndNeverThePassword)
{
    const QString password = QStringLiteral("Segredo2026");
    QStringList statements = serverUserStatements(QStringLiteral("REGIONAL"), password);
    statements << serverUserRoleStatements(password);
    for (const QString &statement : statements)
        EXPECT_FALSE(statement.contains(password)) << statement.toStdString();
    // Without this check the loop above would also pass for statements that set no password at
    // all.
    EXPECT_TRUE(
        statements.join(QLatin1Char('\n')).contains(QStringLiteral("PASSWORD 'SCRAM-SHA-256$")));
    // Name and password are refused by exception when they hold a quote, which could end the SQL
    // literal early.
    EXPECT_THROW(serverUserStatements(QStringLiteral("x'; DROP"), password), std::invalid_argument);
    EXPECT_THROW(serverUserStatements(QStringLiteral("REGIONAL"), QStringLiteral("a'b")),
                 std::invalid_argument);
}

} // namespace
} // namespace korva::hostdb::test
