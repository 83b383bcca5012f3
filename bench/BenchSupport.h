#pragma once

#include "hostdb/DemoCredentials.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace korva::db {
class Session;
}

namespace korva::bench {

// What every benchmark program needs: its command-line values and a demo
// database to run on.
class BenchSupport
{
public:
    // The value after name in args ("--boxes 1000"), or fallback when name
    // is missing or last.
    static QString argument(const QStringList &args, const QString &name,
                            const QString &fallback = {});
    // The same as a whole number; fallback when missing or not a number.
    static int intArgument(const QStringList &args, const QString &name, int fallback);

    // Creates a demo database of boxes boxes in file (which must not exist)
    // with the demo users and fresh random passwords, always from the same
    // seed; returns its credentials. Throws what the generator throws
    // (db::DbError).
    static hostdb::DemoCredentials createDemoDatabase(const QString &file, int boxes);

    // Opens a session of user on the demo database at file with the password
    // of credentials; on a server KORVA_USER is enabled by their role
    // password, as the ERP's login does. Throws db::DbError.
    static std::unique_ptr<db::Session> connectDemo(const QString &file, const QString &user,
                                                    const hostdb::DemoCredentials &credentials);

    // connectDemo() with the credentials file beside a demo database made by
    // korva-demodb or createDemoDatabase(), then the session set to work for
    // company, as the ERP does at login. Throws std::runtime_error or
    // db::DbError.
    static std::unique_ptr<db::Session> openDemoSession(const QString &file, const QString &user,
                                                        int company);

    // Peak resident memory of this process since the last resetPeak(), in MB.
    static double peakMb();
    static void resetPeak();
    // Processor time used by this process so far, in ms: on a busy machine
    // it tells the work apart from the waiting.
    static double cpuMs();
};

} // namespace korva::bench
