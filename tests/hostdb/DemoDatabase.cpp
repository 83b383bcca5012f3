#include "DemoDatabase.h"

#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <QTemporaryDir>

namespace korva::hostdb::test {

namespace {

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

} // namespace

QString DemoDatabase::password()
{
    return QStringLiteral("Teste2026");
}

QString DemoDatabase::rolePassword()
{
    return QStringLiteral("ROLE4TESTS");
}

QString DemoDatabase::scratchPath(const QString &name)
{
    return folder().filePath(name);
}

void DemoDatabase::build(const QString &path, quint64 seed)
{
    DemoCredentials credentials;
    credentials.setPassword(password());
    credentials.setRolePassword(rolePassword());
    auto session = db::Session::createAsOwner(path);
    DemoGenerator generator(*session);
    generator.setBoxCount(kBoxes);
    generator.setSeed(seed);
    generator.setCredentials(credentials);
    generator.setFastPasswordHashing(true);
    generator.generate();
}

QString DemoDatabase::file()
{
    static const QString path = [] {
        const QString p = scratchPath(QStringLiteral("demo.db"));
        build(p, kSeed);
        return p;
    }();
    return path;
}

std::unique_ptr<db::Session> DemoDatabase::connect(const QString &user)
{
    return db::Session::connect(file(), user, password());
}

std::unique_ptr<db::Session> DemoDatabase::owner()
{
    return db::Session::createAsOwner(file());
}

} // namespace korva::hostdb::test
