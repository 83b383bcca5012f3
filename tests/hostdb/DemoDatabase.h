#pragma once

#include "db/Session.h"

#include <QString>
#include <memory>

namespace korva::hostdb::test {

// A small demo database built once per test run in a temporary folder and
// shared by the tests (read-mostly: tests that write roll back or clean up).
class DemoDatabase
{
public:
    static constexpr int kBoxes = 300;
    static constexpr quint64 kSeed = 7;

    static QString file();
    static QString password();
    static QString rolePassword();
    // A session of a demo user; throws db::DbError.
    static std::unique_ptr<db::Session> connect(const QString &user = QStringLiteral("DEMO"));
    // A session of the owner, for what no ordinary user may read.
    static std::unique_ptr<db::Session> owner();
    // Builds another demo database of kBoxes boxes at path with that seed.
    static void build(const QString &path, quint64 seed);
    // A new file path inside the shared temporary folder.
    static QString scratchPath(const QString &name);
};

} // namespace korva::hostdb::test
