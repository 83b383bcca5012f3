/*
 * Makes the demo databases of the test program and opens sessions on them. of() builds one per
 * engine when first asked and keeps it; connect() and owner() reach it through of(), so the first
 * such call bears the cost of the build. login() works on whatever address it is given, so it also
 * serves a database that a test made itself.
 */
#include "DemoDatabase.h"

#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <QTemporaryDir>

namespace korva::hostdb::test {

namespace {

QTemporaryDir &folder()
{
    // Made at the first call; its destructor removes the folder with the scratch files when the
    // program ends normally.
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
    // login() joins this unquoted into SET ROLE, so it has to remain one plain word.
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
    if (session->isServer()) // the demo users are roles of the whole cluster
        korva::test::TestCluster::withRolesLocked([&] { generator.generate(); });
    else
        generator.generate();
}

EngineDatabase &DemoDatabase::of(TestEngine engine)
{
    static std::unique_ptr<EngineDatabase> databases[2];
    std::unique_ptr<EngineDatabase> &database = databases[engine == TestEngine::File ? 0 : 1];
    if (!database) {
        auto made = std::make_unique<EngineDatabase>(engine);
        build(made->address(), kSeed);
        // Stored only after build() has returned: if the build throws, the slot stays empty and
        // the next call starts afresh.
        database = std::move(made);
    }
    return *database;
}

QString DemoDatabase::file()
{
    return of(TestEngine::File).address();
}

std::unique_ptr<db::Session> DemoDatabase::connect(const QString &user, TestEngine engine)
{
    return login(of(engine).address(), user);
}

std::unique_ptr<db::Session> DemoDatabase::login(const QString &address, const QString &user)
{
    auto session = db::Session::connect(address, user, password());
    if (session->isServer())
        session->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") + rolePassword());
    return session;
}

std::unique_ptr<db::Session> DemoDatabase::owner(TestEngine engine)
{
    return db::Session::createAsOwner(of(engine).address());
}

} // namespace korva::hostdb::test
