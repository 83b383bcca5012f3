/*
 * Keeps the demo users and passwords in a small key=value text file: fileFor names it, write
 * stores it under owner-only access and read loads it back. write either completes the file or
 * removes what it had created and throws. randomPassword yields only capital letters and digits,
 * which pass unchanged through the trimming and splitting in read.
 */
#include "hostdb/DemoCredentials.h"

#include "db/Secret.h"
#include "hostdb/Schema.h"

#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUrl>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace korva::hostdb {

void DemoCredentials::wipe()
{
    db::Secret::wipe(m_password);
    db::Secret::wipe(m_rolePassword);
}

// A file demo.db gives demo.db.credentials beside it. A server address with the path /sales gives
// sales.credentials, without the query part, and one with no database name gives
// postgres.credentials.
QString DemoCredentials::fileFor(const QString &databaseFile)
{
    // A server database's file is named after the database, in the current folder.
    if (databaseFile.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive) ||
        databaseFile.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive)) {
        const QString name = QUrl(databaseFile).path().section(QLatin1Char('/'), -1);
        return (name.isEmpty() ? QStringLiteral("postgres") : name) +
               QStringLiteral(".credentials");
    }
    return databaseFile + QStringLiteral(".credentials");
}

// Without Replace, an existing file at path is an error and stays as it is.
void DemoCredentials::write(const QString &path, Existing existing) const
{
    const auto fail = [&path](int error) {
        throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                     .arg(path, QString::fromLocal8Bit(std::strerror(error)))
                                     .toStdString());
    };
    // The four values go into one arg() call, so a password that happens to contain %3 is not
    // taken for a placeholder.
    QByteArray text = QStringLiteral("# Demo database credentials. Keep this file private.\n"
                                     "users=%1\npassword=%2\nrole=%3\nrole_password=%4\n")
                          .arg(m_users.join(QLatin1Char(',')), m_password, QLatin1String(kUserRole),
                               m_rolePassword)
                          .toUtf8();
    // Wipes the plain text on each way out, including the throws below.
    const auto wipeText = qScopeGuard([&text] { db::Secret::wipe(text); });
    const QByteArray name = QFile::encodeName(path);
    // Replacing: a new private file beside it, renamed over the name.
    QByteArray created = existing == Existing::Replace ? name + ".XXXXXX" : name;
    // mkostemp writes the real name over the X characters, so created must be used from here on.
    // Both ways give a file that only its owner can read and write, and O_EXCL refuses a name that
    // already exists.
    const int fd = existing == Existing::Replace
                       ? ::mkostemp(created.data(), O_CLOEXEC)
                       : ::open(created.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        fail(errno);
    qsizetype done = 0;
    int error = 0;
    // write() may take only part of the text: if 50 of 120 bytes are written, the next turn starts
    // at 50 and asks for 70. An interrupted call leaves done unchanged and is repeated.
    while (!error && done < text.size()) {
        const ssize_t written = ::write(fd, text.constData() + done, size_t(text.size() - done));
        if (written < 0 && errno != EINTR)
            error = errno;
        else if (written > 0)
            done += written;
    }
    // Flushed before the rename, so that the final name does not come to stand for data that never
    // reached the disk.
    if (!error && ::fsync(fd) != 0)
        error = errno;
    // The descriptor is closed even after an error, and the first error is the one kept.
    if (::close(fd) != 0 && !error)
        error = errno;
    // The names differ only when replacing. Readers see the old file or the complete new one, and
    // a failed rename leaves the old one in place.
    if (!error && created != name && ::rename(created.constData(), name.constData()) != 0)
        error = errno;
    // A failed open has already thrown above, so the file removed here is one this call created.
    if (error) {
        ::unlink(created.constData());
        fail(error);
    }
}

DemoCredentials DemoCredentials::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    DemoCredentials credentials;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Splits at the first equals sign, so "password = A=B" gives the key password and the
        // value A=B. Spaces around either part are dropped.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (line.startsWith(QLatin1Char('#')) || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Other keys, such as the role line that write adds, are skipped. If a key is repeated,
        // the last line counts.
        if (key == QLatin1String("users"))
            credentials.m_users = value.split(QLatin1Char(','), Qt::SkipEmptyParts);
        else if (key == QLatin1String("password"))
            credentials.m_password = value;
        else if (key == QLatin1String("role_password"))
            credentials.m_rolePassword = value;
    }
    // Only the user's password is required; a file without role_password leaves that field empty.
    if (credentials.m_password.isEmpty())
        throw std::runtime_error("no password in " + path.toStdString());
    return credentials;
}

QString DemoCredentials::randomPassword(int length)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // Draws from the system's secure random source, not from a seeded generator whose output could
    // be repeated.
    QRandomGenerator *source = QRandomGenerator::system();
    QString password;
    // bounded(26) gives 0 to 25, which leaves out the array's closing zero byte. This first letter
    // is added whatever the length, so a length of 0 still returns one character.
    password += QLatin1Char(letters[source->bounded(26)]);
    while (password.size() < length)
        password += QLatin1Char(alphabet[source->bounded(36)]);
    return password;
}

} // namespace korva::hostdb
