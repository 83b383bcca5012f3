#include "app/PasswordSource.h"

#include "db/Secret.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace korva::app {

namespace {

[[noreturn]] void fail(const QString &reason)
{
    throw std::runtime_error(reason.toStdString());
}

// Reads one line from a descriptor a byte at a time, so that nothing past
// it is consumed (standard input may go on with statements).
QByteArray readLine(int fd)
{
    QByteArray line;
    char c = 0;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line.append(c);
    c = 0;
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The value of a file's "key=" line; else its first line when firstLine is
// set, else an empty text.
QString valueOf(const QByteArray &text, const QByteArray &key, bool firstLine)
{
    qsizetype start = 0;
    qsizetype firstEnd = -1;
    while (start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0)
            end = text.size();
        if (firstEnd < 0)
            firstEnd = end;
        if (text.mid(start, key.size()) == key) {
            QByteArray value = text.mid(start + key.size(), end - start - key.size());
            const QString password = QString::fromUtf8(value.trimmed());
            db::Secret::wipe(value);
            return password;
        }
        start = end + 1;
    }
    if (!firstLine)
        return {};
    QByteArray first = text.left(firstEnd);
    const QString password = QString::fromUtf8(first.trimmed());
    db::Secret::wipe(first);
    return password;
}

// The text of a private password file, for valueOf(); wipe it after use.
QByteArray privateFileText(const QString &path)
{
    const QFileInfo info(path);
    if (info.isFile() && (info.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                QFileDevice::ReadOther | QFileDevice::WriteOther)))
        fail(QStringLiteral("the password file %1 may be read or changed by other users;"
                            " make it private with: chmod 600 %1")
                 .arg(path));
    // Unbuffered: the text goes straight into the array wiped by the
    // caller, not through a buffer of the file's that is freed unwiped.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        fail(QStringLiteral("cannot read the password file %1").arg(path));
    return file.readAll();
}

bool isStandardInput(const QString &path)
{
    return path == QLatin1String("-") || path == QLatin1String("/dev/stdin");
}

} // namespace

QString PasswordSource::fromFile(const QString &path)
{
    QString password;
    if (isStandardInput(path)) {
        QByteArray line = readLine(STDIN_FILENO);
        password = QString::fromUtf8(line.trimmed());
        db::Secret::wipe(line);
    } else {
        QByteArray text = privateFileText(path);
        password = valueOf(text, "password=", true);
        db::Secret::wipe(text);
    }
    if (password.isEmpty())
        fail(QStringLiteral("the password file %1 holds an empty password").arg(path));
    return password;
}

QString PasswordSource::rolePasswordFromFile(const QString &path)
{
    if (path.isEmpty() || isStandardInput(path) || !QFileInfo(path).isFile())
        return {};
    QByteArray text = privateFileText(path);
    const QString password = valueOf(text, "role_password=", false);
    db::Secret::wipe(text);
    return password;
}

QString PasswordSource::prompt(const QString &user)
{
    const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
    if (tty < 0)
        fail(QStringLiteral("no terminal to ask the password on: use --password-file"));
    const QByteArray question = QStringLiteral("Password for %1: ").arg(user).toUtf8();
    (void)!::write(tty, question.constData(), size_t(question.size()));
    termios saved{};
    const bool hasTermios = ::tcgetattr(tty, &saved) == 0;
    if (hasTermios) {
        termios silent = saved;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(tty, TCSAFLUSH, &silent);
    }
    QByteArray typed = readLine(tty);
    if (hasTermios)
        ::tcsetattr(tty, TCSAFLUSH, &saved);
    (void)!::write(tty, "\n", 1);
    ::close(tty);
    const QString password = QString::fromUtf8(typed);
    db::Secret::wipe(typed);
    return password;
}

void PasswordSource::protectProcess()
{
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

} // namespace korva::app
