#include "hostdb/DemoDatabaseFile.h"

#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

namespace korva::hostdb {

namespace {

[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

// An exclusive advisory lock held for the life of the object. The lock file
// stays: removing it would let a late process lock a file nobody else sees.
class FileLock
{
public:
    explicit FileLock(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        m_fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd < 0)
            fail(QStringLiteral("cannot open %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
        int rc;
        do {
            rc = ::flock(m_fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const int error = errno;
            ::close(m_fd);
            fail(QStringLiteral("cannot lock %1: %2")
                     .arg(path, QString::fromLocal8Bit(std::strerror(error))));
        }
    }
    ~FileLock() { ::close(m_fd); } // closing releases the lock
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd = -1;
};

} // namespace

void DemoDatabaseFile::create(const QString &file, int boxes)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        fail(QStringLiteral("cannot create the folder of %1").arg(file));
    DemoCredentials credentials;
    // The new passwords are needed only until they are in the file.
    const auto wipe = qScopeGuard([&credentials] { credentials.wipe(); });
    credentials.setUsers(DemoGenerator::userNames());
    credentials.setPassword(DemoCredentials::randomPassword());
    credentials.setRolePassword(DemoCredentials::randomPassword());
    // A name of this process's own: a partial database is never shared.
    const QString partial =
        QStringLiteral("%1.%2.part").arg(file).arg(QCoreApplication::applicationPid());
    QFile::remove(partial);
    auto removePartial = qScopeGuard([&partial] {
        QFile::remove(partial);
        QFile::remove(partial + QStringLiteral("-wal"));
        QFile::remove(partial + QStringLiteral("-shm"));
        QFile::remove(partial + QStringLiteral("-journal"));
    });
    {
        auto session = db::Session::createAsOwner(partial);
        DemoGenerator generator(*session);
        generator.setBoxCount(boxes);
        generator.setCredentials(credentials);
        generator.generate();
    }
    // The credentials come first: whoever sees the database finds them.
    credentials.write(DemoCredentials::fileFor(file), DemoCredentials::Existing::Replace);
    // rename(2) replaces an old database in one step.
    if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(file).constData()) != 0)
        fail(QStringLiteral("cannot create the demo database %1: %2")
                 .arg(file, QString::fromLocal8Bit(std::strerror(errno))));
    removePartial.dismiss();
}

bool DemoDatabaseFile::ensure(const QString &file, int boxes)
{
    if (QFileInfo::exists(file))
        return false;
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        fail(QStringLiteral("cannot create the folder of %1").arg(file));
    FileLock lock(file + QStringLiteral(".lock"));
    // Another process may have made it while this one waited.
    if (QFileInfo::exists(file))
        return false;
    create(file, boxes);
    return true;
}

} // namespace korva::hostdb
