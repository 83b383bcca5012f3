// The database component: registration by name, adopted handles, its own
// connection and the after-connect callback.

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "tests/db/DbTestSupport.h"

namespace korva::db::test {
namespace {

// Exercises a Database component named "Data_Base" over two kinds of connection. Some tests lend
// it the fixture's m_owner session through adoptHandle, others let it log in by itself with the
// list ownParams builds. The queries given no database name run on that component, so it must be
// constructed under exactly this name before they execute. Errors are checked by their message
// text through errorOf, or by type alone with EXPECT_THROW.
class DatabaseTest : public DbFixture
{
protected:
    // Each entry is one NAME=value line. The user is given in lower case, yet the session later
    // reports ANA. With kAnaPassword the login succeeds; another password makes open() fail.
    QStringList ownParams(const QString &password) const
    {
        return {QStringLiteral("SERVER NAME=") + file(), QStringLiteral("USER NAME=ana"),
                QStringLiteral("PASSWORD=") + password, QStringLiteral("DEFAULT COMPANY=1")};
    }
};

TEST_F(DatabaseTest, FoundByNameWithoutRegardToCase)
{
    EXPECT_EQ(Database::find(QStringLiteral("Data_Base")), nullptr);
    {
        Database database(QStringLiteral("Data_Base"));
        EXPECT_EQ(Database::find(QStringLiteral("data_base")), &database);
        EXPECT_EQ(Database::find(QStringLiteral("DATA_BASE")), &database);
        EXPECT_EQ(Database::find(QStringLiteral("Outra")), nullptr);
    }
    // The destructor must take the name out of the registry, or find() would return a dangling
    // pointer here.
    EXPECT_EQ(Database::find(QStringLiteral("Data_Base")), nullptr);
}

TEST_F(DatabaseTest, ParameterValuesByNameFirstLineWins)
{
    Database database(QStringLiteral("Data_Base"));
    database.setParams(
        {QStringLiteral("LANGUAGE=2"), QStringLiteral("language=3"), QStringLiteral("EMPTY=")});
    // The two LANGUAGE lines differ only in case, so both fit this lookup; 2 stands before 3 in
    // the list and is returned.
    EXPECT_EQ(database.paramValue(QStringLiteral("Language")), QStringLiteral("2"));
    EXPECT_TRUE(database.paramValue(QStringLiteral("EMPTY")).isEmpty());
    // isEmpty() is true for a null QString too, so only isNull() tells a line with an empty value
    // from a line that is absent.
    EXPECT_FALSE(database.paramValue(QStringLiteral("EMPTY")).isNull());
    EXPECT_TRUE(database.paramValue(QStringLiteral("MISSING")).isNull());
}

TEST_F(DatabaseTest, ReleasingAnAdoptedHandleNeverClosesTheHostSession)
{
    m_owner->execute(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
    int afterConnect = 0;
    {
        Database database(QStringLiteral("Data_Base"));
        database.setAfterConnect([&](Database &) { ++afterConnect; });
        database.adoptHandle(m_owner->handle());
        EXPECT_TRUE(database.isConnected());
        // The addresses are compared because adopting must lead to the very same Session object,
        // not to a second connection.
        EXPECT_EQ(&database.session(), m_owner.get());
        Query query;
        query.setSql({QStringLiteral("INSERT INTO T (ID) VALUES (1)")});
        query.execSql();
        // A null handle releases the session. It is adopted again below so that the destructor is
        // tested with a handle still held.
        database.adoptHandle(nullptr);
        EXPECT_FALSE(database.isConnected());
        database.adoptHandle(m_owner->handle());
    } // destroyed while holding the handle
    EXPECT_EQ(afterConnect, 0);
    // The owner's session still answers after both releases, and it sees the row the query
    // inserted.
    EXPECT_EQ(m_owner->queryValue(QStringLiteral("SELECT COUNT(*) FROM T")).toInt(), 1);
}

TEST_F(DatabaseTest, ConnectsByItselfAndOnlyThenRunsAfterConnect)
{
    Database database(QStringLiteral("Data_Base"));
    QStringList users;
    database.setAfterConnect([&](Database &db) { users.append(db.session().user()); });
    database.setParams(ownParams(kAnaPassword));
    database.open();
    // Opening an open component changes nothing: users keeps its single entry, so the callback did
    // not run again.
    database.open();
    EXPECT_EQ(users, QStringList({QStringLiteral("ANA")}));
    EXPECT_THROW(database.setParams({}), DbError);
    database.close();
    database.setParams(ownParams(kAnaPassword)); // allowed again once closed

    Query query; // a query opens the connection on demand
    query.setSql({QStringLiteral("SELECT USER AS U FROM DUAL")});
    query.open();
    EXPECT_EQ(query.fieldByName(QStringLiteral("U")).asString(), QStringLiteral("ANA"));
    // One entry comes from the explicit open() and one from the connection the query opened.
    EXPECT_EQ(users.size(), 2);
}

TEST_F(DatabaseTest, AfterConnectErrorsPropagateAndTheConnectionStays)
{
    Database database(QStringLiteral("Data_Base"));
    database.setParams(ownParams(kAnaPassword));
    // The login has already succeeded when this callback runs; only its SET ROLE fails, which is
    // why the session remains usable for the checks below.
    database.setAfterConnect([](Database &db) {
        db.session().execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY WRONG"));
    });
    EXPECT_TRUE(errorOf([&] { database.open(); }).startsWith(QStringLiteral("ORA-01979")));
    EXPECT_TRUE(database.isConnected());
    EXPECT_TRUE(database.session().role().isEmpty());
}

TEST_F(DatabaseTest, WrongLoginLeavesItDisconnected)
{
    Database database(QStringLiteral("Data_Base"));
    database.setParams(ownParams(QStringLiteral("bad")));
    const QString message = errorOf([&] { database.open(); });
    EXPECT_EQ(message, QStringLiteral("ORA-01017: invalid username/password; logon denied"));
    EXPECT_FALSE(database.isConnected());
}

TEST_F(DatabaseTest, CloseClosesAttachedQueries)
{
    Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(m_owner->handle());
    Query first;
    Query second;
    Query other;
    // Naming a component that does not exist is accepted here; the error comes when the query is
    // opened.
    other.setDatabaseName(QStringLiteral("Outra"));
    for (Query *q : {&first, &second}) {
        q->setSql({QStringLiteral("SELECT 1 AS X FROM DUAL")});
        q->open();
    }
    database.close();
    EXPECT_FALSE(first.isOpen());
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(database.isConnected());

    other.setSql({QStringLiteral("SELECT 1 AS X FROM DUAL")});
    EXPECT_THROW(other.open(), DbError); // no component of that name
}

} // namespace
} // namespace korva::db::test
