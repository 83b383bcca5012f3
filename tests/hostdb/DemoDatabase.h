#pragma once

#include "db/Session.h"
#include "tests/support/EngineDatabase.h"

#include <QString>
#include <memory>

namespace korva::hostdb::test {

using korva::test::EngineDatabase;
using korva::test::TestEngine;

// A small demo database per engine, built once per test program (the file in
// a temporary folder, the server's on the test cluster) and shared by the
// tests (read-mostly: tests that write roll back or clean up).
class DemoDatabase
{
public:
    static constexpr int kBoxes = 300;
    static constexpr quint64 kSeed = 7;

    static QString file();
    // The shared demo database of the engine; throws std::runtime_error when
    // the server's cannot be made.
    static EngineDatabase &of(TestEngine engine);
    static QString password();
    static QString rolePassword();
    // A session of a demo user; throws db::DbError.
    // A session of user (the demo password) on the database at address; on a
    // server KORVA_USER is enabled by its password, as the ERP's login does,
    // since only then are business rows seen there.
    static std::unique_ptr<db::Session> login(const QString &address, const QString &user);
    static std::unique_ptr<db::Session> connect(const QString &user = QStringLiteral("DEMO"),
                                                TestEngine engine = TestEngine::File);
    // A session of the owner, for what no ordinary user may read.
    static std::unique_ptr<db::Session> owner(TestEngine engine = TestEngine::File);
    // Builds another demo database of kBoxes boxes with that seed at an
    // address (a new file path, or an empty server database).
    static void build(const QString &address, quint64 seed);
    // A new file path inside the shared temporary folder.
    static QString scratchPath(const QString &name);
};

} // namespace korva::hostdb::test
