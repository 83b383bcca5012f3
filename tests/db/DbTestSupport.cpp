/*
 * Sets up and takes down what the database tests share: a temporary database file, its owner's
 * session, two users and a role. QueryFixture adds a Database that borrows the owner's session, so
 * SetUp must have run before openDatabase.
 */
#include "tests/db/DbTestSupport.h"

#include "db/DbError.h"

namespace korva::db::test {

const QString DbFixture::kAnaPassword = QStringLiteral("Ana-pw-1");
const QString DbFixture::kBrunoPassword = QStringLiteral("Bruno-pw-2");
const QString DbFixture::kRolePassword = QStringLiteral("ROLEPW29");

void DbFixture::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    m_owner = Session::createAsOwner(file());
    m_owner->setFastPasswordHashing(true);
    // The user passwords contain hyphens and mixed case and are therefore quoted; the role's is a
    // plain upper-case word.
    m_owner->execute(QStringLiteral("CREATE USER ANA IDENTIFIED BY \"%1\"").arg(kAnaPassword));
    m_owner->execute(QStringLiteral("CREATE USER BRUNO IDENTIFIED BY \"%1\"").arg(kBrunoPassword));
    m_owner->execute(QStringLiteral("CREATE ROLE KORVA_USER IDENTIFIED BY %1").arg(kRolePassword));
    m_owner->execute(QStringLiteral("GRANT KORVA_USER TO ANA"));
}

void DbFixture::TearDown()
{
    m_owner.reset();
}

void QueryFixture::TearDown()
{
    // The component holds m_owner's handle, so it goes before the base class ends that session.
    m_database.reset();
    DbFixture::TearDown();
}

void QueryFixture::openDatabase()
{
    m_database = std::make_unique<Database>(QStringLiteral("Data_Base"));
    m_database->adoptHandle(m_owner->handle());
}

void DbFixture::grantToEveryone(const char *privileges, const char *object)
{
    m_owner->execute(QStringLiteral("GRANT %1 ON %2 TO PUBLIC")
                         .arg(QLatin1String(privileges), QLatin1String(object)));
}

QString DbFixture::file() const
{
    return m_dir.filePath(QStringLiteral("test.db"));
}

std::unique_ptr<Session> DbFixture::connect(const QString &user)
{
    // Every name other than ANA, in whatever case, gets Bruno's password.
    return Session::connect(file(), user,
                            user.compare(QLatin1String("ANA"), Qt::CaseInsensitive) == 0
                                ? kAnaPassword
                                : kBrunoPassword);
}

} // namespace korva::db::test
