#include "report/ProtectedFiles.h"

#include "report/FilePath.h"

#include <QList>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::report {

namespace {

struct Entry
{
    QString path;
    QString what; // "the database", "the password file", ...
};

std::mutex g_mutex;
QList<Entry> g_entries;

void add(const QString &path, const QString &what)
{
    const std::lock_guard lock(g_mutex);
    for (const Entry &entry : std::as_const(g_entries)) {
        if (entry.path == path)
            return;
    }
    g_entries.append({path, what});
}

// Where a name leads: the real folder and the last component, after the
// symbolic links a missing file's name goes through.
QByteArray placeOf(QByteArray path)
{
    path = FilePath::followLinks(path);
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? path.left(slash) : slash == 0 ? "/" : ".";
    const QByteArray name = path.mid(slash + 1);
    char *real = ::realpath(folder.constData(), nullptr);
    const QByteArray place = real ? QByteArray(real) + '/' + name : path;
    std::free(real);
    return place;
}

bool sameFile(const QByteArray &a, const QByteArray &b)
{
    struct stat first = {}, second = {};
    const bool firstExists = ::stat(a.constData(), &first) == 0;
    const bool secondExists = ::stat(b.constData(), &second) == 0;
    if (firstExists && secondExists)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    if (firstExists || secondExists)
        return false;
    return placeOf(a) == placeOf(b);
}

} // namespace

void ProtectedFiles::addDatabase(const QString &file)
{
    if (file.isEmpty() || file.startsWith(QLatin1String("postgresql:")) ||
        file.startsWith(QLatin1String("postgres:")))
        return;
    add(file, QStringLiteral("the database"));
    add(file + QStringLiteral("-wal"), QStringLiteral("the database's write-ahead log"));
    add(file + QStringLiteral("-shm"), QStringLiteral("the database's shared-memory file"));
    add(file + QStringLiteral("-journal"), QStringLiteral("the database's journal"));
    add(file + QStringLiteral(".credentials"), QStringLiteral("the database's credentials file"));
}

void ProtectedFiles::addPasswordFile(const QString &file)
{
    if (file.isEmpty() || file == QLatin1String("-"))
        return;
    add(file, QStringLiteral("the password file"));
}

void ProtectedFiles::check(const QString &target)
{
    QList<Entry> entries;
    {
        const std::lock_guard lock(g_mutex);
        entries = g_entries;
    }
    const QByteArray bytes = FilePath::toNative(target);
    for (const Entry &entry : std::as_const(entries)) {
        if (sameFile(bytes, FilePath::toNative(entry.path)))
            throw std::runtime_error(
                QStringLiteral("refusing to write %1: it is %2 %3")
                    .arg(FilePath::display(target), entry.what, FilePath::display(entry.path))
                    .toStdString());
    }
}

void ProtectedFiles::clear()
{
    const std::lock_guard lock(g_mutex);
    g_entries.clear();
}

} // namespace korva::report
