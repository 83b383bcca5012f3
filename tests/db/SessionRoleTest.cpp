// Session::enableRole: the role's password travels as a value on both
// engines, so any character it holds reaches the check as typed.

#include "tests/db/DbTestSupport.h"
#include "tests/support/EngineDatabase.h"

#include "db/DbError.h"
#include "db/Scram.h"
#include "db/Session.h"

#include <gtest/gtest.h>
#include <iterator>

namespace korva::db::test {
namespace {

using korva::test::EngineDatabase;
using korva::test::TestCluster;
using korva::test::TestEngine;

// Checks role passwords with one user, who is granted one role for each entry of kSecrets and then
// enables each role, first with a cut password and then with the whole one. On the file engine
// CREATE ROLE stores the password; on the server engine the test installs functions that compare a
// SCRAM proof with recorded ones.
const QString kSeller = QStringLiteral("VENDEDOR");
const QString kSellerPassword = QStringLiteral("Vend3dor9");

// Passwords the SQL text of SET ROLE ... IDENTIFIED BY could not carry.
const char *const kSecrets[] = {"9starts-with-a-digit", "has a space", "at@and%percent",
                                "semi;colon DROP TABLE KORVA.ITEM", "quote'inside"};

class EnableRole : public ::testing::TestWithParam<TestEngine>
{};

TEST_P(EnableRole, TakesThePasswordAsAValue)
{
    EngineDatabase database(GetParam());
    const std::unique_ptr<Session> owner = database.owner();
    database.createUser(*owner, kSeller, kSellerPassword);
    // The index ties role KORVA_PAPEL0 to kSecrets[0] and so on; the later loops rely on the same
    // pairing.
    for (int i = 0; i < int(std::size(kSecrets)); ++i) {
        const QString role = QStringLiteral("KORVA_PAPEL%1").arg(i);
        if (GetParam() == TestEngine::File) {
            // The password stands between double quotes here, so an entry of kSecrets must not
            // contain one.
            owner->execute(QStringLiteral("CREATE ROLE %1 IDENTIFIED BY \"%2\"")
                               .arg(role, QString::fromUtf8(kSecrets[i])));
        } else {
            // Roles are the cluster's, kept from earlier runs.
            TestCluster::withRolesLocked([&] {
                // A role left by an earlier run raises duplicate_object, which is swallowed. The
                // role gets no password here; the recorded proofs decide instead.
                TestCluster::runAsSuperuser(
                    TestCluster::uri(),
                    QStringLiteral("DO $$ BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN"
                                   " duplicate_object THEN NULL; END $$")
                        .arg(role.toLower()));
            });
        }
        owner->execute(QStringLiteral("GRANT %1 TO %2").arg(role, kSeller));
    }
    owner->commit();
    if (GetParam() == TestEngine::Server) {
        // The server's role guard stands in: it gives a fixed salt and nonce
        // and accepts the proofs of the passwords recorded here, exactly as
        // they are, and nothing else.
        const QByteArray salt("korva-test-salt");
        // Salt, iterations and nonce go into the proofs and are also handed out by role_challenge;
        // if the two differed, no proof would match.
        const int iterations = 4;
        const QString nonce = QStringLiteral("nonce");
        QStringList values;
        for (int i = 0; i < int(std::size(kSecrets)); ++i) {
            const QString role = QStringLiteral("KORVA_PAPEL%1").arg(i);
            // The proof covers the role name and nonce, as in "KORVA_PAPEL0,nonce". The name is in
            // upper case, so the session must ask for the role that way even when the caller
            // writes it in lower case.
            const QByteArray proof = Scram::clientProof(QByteArray(kSecrets[i]), salt, iterations,
                                                        (role + QLatin1Char(',') + nonce).toUtf8());
            values
                << QStringLiteral("('%1', '%2')").arg(role, QString::fromLatin1(proof.toBase64()));
        }
        // SECURITY DEFINER lets the seller's call read the proof table without a grant on it. The
        // bare % in the RAISE text is PostgreSQL's placeholder; arg() leaves it alone because no
        // digit follows.
        database.runOnServer(
            QStringLiteral(
                "CREATE TABLE korva_ora.role_test_proof (role_name text, proof text);"
                " INSERT INTO korva_ora.role_test_proof VALUES %1;"
                " CREATE FUNCTION korva_ora.role_challenge(r text, OUT role_key text,"
                " OUT salt text, OUT iterations integer, OUT nonce text)"
                " LANGUAGE sql AS $$ SELECT r, '%2', %3, '%4' $$;"
                " CREATE FUNCTION korva_ora.enable_role_proof(r text, p text) RETURNS void"
                " LANGUAGE plpgsql SECURITY DEFINER AS $$ BEGIN"
                " IF NOT EXISTS (SELECT 1 FROM korva_ora.role_test_proof t"
                " WHERE t.role_name = r AND t.proof = p) THEN RAISE EXCEPTION"
                " 'ORA-01979: missing or invalid password for role ''%''', r;"
                " END IF; END $$")
                .arg(values.join(QStringLiteral(", ")), QString::fromLatin1(salt.toBase64()))
                .arg(iterations)
                .arg(nonce));
    }
    const std::unique_ptr<Session> seller = database.connect(kSeller, kSellerPassword);
    for (int i = 0; i < int(std::size(kSecrets)); ++i) {
        const QString secret = QString::fromUtf8(kSecrets[i]);
        const QString role = QStringLiteral("korva_papel%1").arg(i);
        SCOPED_TRACE(kSecrets[i]);
        // Each secret is longer than five characters, so the cut one is wrong: "has a space"
        // becomes "has a".
        const QString wrong = errorOf([&] { seller->enableRole(role, secret.left(5)); });
        EXPECT_TRUE(wrong.startsWith(QLatin1String("ORA-01979"))) << qPrintable(wrong);
        EXPECT_FALSE(wrong.contains(secret)) << qPrintable(wrong);
        EXPECT_EQ(errorOf([&] { seller->enableRole(role, secret); }), QString());
        // The role was asked for in lower case but is reported in upper case, as Oracle does for
        // unquoted names.
        EXPECT_EQ(seller->role(), role.toUpper());
        // The caller's copy is left as it was.
        EXPECT_EQ(secret, QString::fromUtf8(kSecrets[i]));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, EnableRole, korva::test::bothEngines(),
                         korva::test::engineTestName);

} // namespace
} // namespace korva::db::test
