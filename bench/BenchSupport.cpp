/*
 * Gives benchmarks their command-line values, a generated demo database with sessions on it, and
 * memory and CPU readings of the process. A database is created first, then opened either with the
 * credentials that creation returned or with those read from the credentials file belonging to it.
 * The memory and CPU readings rely on Linux and POSIX interfaces.
 */
#include "bench/BenchSupport.h"

#include "db/Session.h"
#include "hostdb/DemoGenerator.h"

#include <QFile>
#include <ctime>

namespace korva::bench {

// Uses the first occurrence of name and returns the argument after it; a name in last place has no
// value and gives the fallback.
QString BenchSupport::argument(const QStringList &args, const QString &name,
                               const QString &fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
}

int BenchSupport::intArgument(const QStringList &args, const QString &name, int fallback)
{
    bool ok = false;
    const int value = argument(args, name).toInt(&ok);
    // Missing, empty or non-numeric text such as 12x gives the fallback.
    return ok ? value : fallback;
}

hostdb::DemoCredentials BenchSupport::createDemoDatabase(const QString &file, int boxes)
{
    hostdb::DemoCredentials credentials;
    credentials.setPassword(hostdb::DemoCredentials::randomPassword());
    credentials.setRolePassword(hostdb::DemoCredentials::randomPassword());
    credentials.setUsers(hostdb::DemoGenerator::userNames());
    auto owner = db::Session::createAsOwner(file);
    hostdb::DemoGenerator generator(*owner);
    generator.setBoxCount(boxes);
    // The seed is fixed while the passwords are drawn anew on each call, so callers must use the
    // returned credentials.
    generator.setSeed(1);
    generator.setCredentials(credentials);
    generator.generate();
    return credentials;
}

std::unique_ptr<db::Session> BenchSupport::connectDemo(const QString &file, const QString &user,
                                                       const hostdb::DemoCredentials &credentials)
{
    auto session = db::Session::connect(file, user, credentials.password());
    // Only a server session has the role enabled here, with its own password.
    if (session->isServer())
        session->execute(QStringLiteral("SET ROLE KORVA_USER IDENTIFIED BY ") +
                         credentials.rolePassword());
    return session;
}

std::unique_ptr<db::Session> BenchSupport::openDemoSession(const QString &file, const QString &user,
                                                           int company)
{
    auto credentials = hostdb::DemoCredentials::read(hostdb::DemoCredentials::fileFor(file));
    auto session = connectDemo(file, user, credentials);
    credentials.wipe();
    session->execute(QStringLiteral("BEGIN KORVA.PKG_KORVA.SET_EMPRESA(:empresa); END;"),
                     {{QStringLiteral("empresa"), company}});
    return session;
}

double BenchSupport::peakMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // A line such as "VmHWM: 204800 kB" loses its six-character label, and its first word, in
        // kB, is divided by 1024 to give 200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void BenchSupport::resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    // If the file can't be opened nothing is reset, and peakMb goes on giving the earlier peak.
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5"); // resets the peak resident size
}

// Counts the CPU time of all threads together, so the difference between two readings can exceed
// the elapsed time.
double BenchSupport::cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

} // namespace korva::bench
