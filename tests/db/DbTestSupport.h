#pragma once

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace korva::db::test {

// A fresh database file in a temporary folder, built by its owner, with the
// users ANA and BRUNO (passwords below) and the role KORVA_USER granted to ANA.
class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString file() const;
    std::unique_ptr<Session> connect(const QString &user);
    // The owner grants privileges ("SELECT, INSERT" or "EXECUTE") on an
    // object to every user.
    void grantToEveryone(const char *privileges, const char *object);

    static const QString kAnaPassword;
    static const QString kBrunoPassword;
    static const QString kRolePassword;

    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_owner;
};

// A DbFixture whose database component "Data_Base", on which queries run,
// adopts the owner's session once the subclass has built its data.
class QueryFixture : public DbFixture
{
protected:
    void TearDown() override;
    // Call at the end of SetUp, after the fixture's rows are committed.
    void openDatabase();

    std::unique_ptr<Database> m_database;
};

// Runs fn and returns the DbError's message it throws ("" when none).
template <typename Fn> QString errorOf(Fn fn)
{
    try {
        fn();
    } catch (const DbError &e) {
        return e.message();
    }
    return QString();
}

} // namespace korva::db::test
