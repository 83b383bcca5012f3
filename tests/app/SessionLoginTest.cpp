// The programs' login enables the role KORVA_USER with its password as a
// bound value: any character a password may hold reaches the check as typed.

#include "app/SessionLogin.h"
#include "tests/db/DbTestSupport.h"

#include "db/DbError.h"
#include "db/Session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace korva::app::test {
namespace {

using db::test::errorOf;

const QString kUserPassword = QStringLiteral("Ana-pw-1");

// A database file whose role KORVA_USER has that password, the user ANA
// holding it, and the routine the login calls for the company.
QString databaseWithRolePassword(const QTemporaryDir &dir, const QString &rolePassword)
{
    const QString file = dir.filePath(QStringLiteral("login.db"));
    const std::unique_ptr<db::Session> owner = db::Session::createAsOwner(file);
    owner->setFastPasswordHashing(true);
    owner->execute(QStringLiteral("CREATE USER ANA IDENTIFIED BY \"%1\"").arg(kUserPassword));
    owner->execute(QStringLiteral("CREATE ROLE KORVA_USER IDENTIFIED BY \"%1\"").arg(rolePassword));
    owner->execute(QStringLiteral("GRANT KORVA_USER TO ANA"));
    owner->createProcedure(
        QStringLiteral("KORVA.PKG_KORVA.SET_EMPRESA"), {QStringLiteral("EMPRESA")},
        {QStringLiteral("SELECT SET_SESSION_VALUE('EMPRESA', :EMPRESA) FROM DUAL")});
    owner->execute(QStringLiteral("GRANT EXECUTE ON KORVA.PKG_KORVA TO PUBLIC"));
    owner->commit();
    return file;
}

// The error of a login as ANA with the role's password ("" when it works).
QString login(const QString &file, const QString &rolePassword)
{
    QString password = kUserPassword;
    QString role = rolePassword;
    return errorOf([&] {
        const std::unique_ptr<db::Session> session =
            SessionLogin::open(file, QStringLiteral("ANA"), password, 2, role);
        EXPECT_EQ(session->role(), QStringLiteral("KORVA_USER"));
    });
}

TEST(SessionLogin, RolePasswordOfAnyCharactersEnablesTheRole)
{
    for (const char *secret :
         {"9starts-with-a-digit", "has a space", "at@and%percent", "semi;colon", "quote'inside"}) {
        SCOPED_TRACE(secret);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString rolePassword = QString::fromUtf8(secret);
        const QString file = databaseWithRolePassword(dir, rolePassword);
        const QString error = login(file, rolePassword);
        EXPECT_TRUE(error.isEmpty()) << qPrintable(error);
        // A part of it is another password.
        const QString wrong = login(file, rolePassword.left(5));
        EXPECT_TRUE(wrong.startsWith(QLatin1String("ORA-01979"))) << qPrintable(wrong);
        EXPECT_FALSE(wrong.contains(rolePassword)) << qPrintable(wrong);
    }
}

} // namespace
} // namespace korva::app::test
