#include "report/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::report {

namespace {

// Temporary files a signal must remove, kept as bytes a handler may use.
constexpr int kSlots = 16;
char g_paths[kSlots][PATH_MAX];
volatile sig_atomic_t g_used[kSlots];
int g_writers = 0;

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction g_previous[std::size(kCleanedSignals)];
bool g_installed[std::size(kCleanedSignals)];
struct sigaction g_previousXfsz;

extern "C" void removeTemporariesAndRaise(int signal)
{
    for (int i = 0; i < kSlots; ++i) {
        if (g_used[i])
            ::unlink(g_paths[i]);
    }
    for (size_t i = 0; i < std::size(kCleanedSignals); ++i) {
        if (kCleanedSignals[i] == signal)
            ::sigaction(signal, &g_previous[i], nullptr);
    }
    ::raise(signal);
}

void installHandlers()
{
    if (g_writers++ > 0)
        return;
    struct sigaction action = {};
    action.sa_handler = removeTemporariesAndRaise;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kCleanedSignals); ++i) {
        ::sigaction(kCleanedSignals[i], nullptr, &g_previous[i]);
        // A signal the process ignores cannot end it: nothing to clean.
        g_installed[i] = g_previous[i].sa_handler != SIG_IGN;
        if (g_installed[i])
            ::sigaction(kCleanedSignals[i], &action, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &g_previousXfsz);
}

void restoreHandlers()
{
    if (--g_writers > 0)
        return;
    for (size_t i = 0; i < std::size(kCleanedSignals); ++i) {
        if (g_installed[i])
            ::sigaction(kCleanedSignals[i], &g_previous[i], nullptr);
    }
    ::sigaction(SIGXFSZ, &g_previousXfsz, nullptr);
}

int registerTemporary(const QByteArray &path)
{
    if (size_t(path.size()) >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (!g_used[i]) {
            std::memcpy(g_paths[i], path.constData(), size_t(path.size()) + 1);
            g_used[i] = 1;
            return i;
        }
    }
    return -1;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a chain of symbolic links ends at, whether it exists or not.
QString followLinks(const QString &path)
{
    QString current = path;
    for (int depth = 0; depth < 40; ++depth) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            break;
        const QString next = info.symLinkTarget();
        if (next.isEmpty())
            break;
        current = next;
    }
    return current;
}

// The longest prefix of utf8 of at most size bytes that ends on a character.
QByteArray utf8Prefix(const QByteArray &utf8, qsizetype size)
{
    if (utf8.size() <= size)
        return utf8;
    qsizetype end = std::max<qsizetype>(size, 0);
    while (end > 0 && (uchar(utf8.at(end)) & 0xC0) == 0x80)
        --end;
    return utf8.left(end);
}

bool writeAll(int fd, const char *data, qint64 size, int &error)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

} // namespace

// The temporary file as a write-only sequential device; the first failing
// write is kept (later writes fail too).
class SafeFileWriter::Device : public QIODevice
{
public:
    explicit Device(int fd) : m_fd(fd) { QIODevice::open(QIODevice::WriteOnly); }
    ~Device() override { closeFile(); }

    bool isSequential() const override { return true; }
    int fd() const { return m_fd; }
    int lastError() const { return m_error; }

    // Closes the descriptor; false (error kept) when closing reports an error.
    bool closeFile()
    {
        if (m_fd < 0)
            return true;
        const int fd = m_fd;
        m_fd = -1;
        QIODevice::close();
        if (::close(fd) != 0 && errno != EINTR) {
            if (!m_error)
                m_error = errno;
            return false;
        }
        return true;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_error || m_fd < 0)
            return -1;
        int error = 0;
        if (!writeAll(m_fd, data, size, error)) {
            m_error = error;
            setErrorString(reason(error));
            return -1;
        }
        return size;
    }

private:
    int m_fd;
    int m_error = 0;
};

QString SafeFileWriter::temporaryNameFor(const QString &fileName, quint32 token)
{
    return QStringLiteral(".") + fileName +
           QStringLiteral(".%1.tmp").arg(token, 8, 16, QLatin1Char('0'));
}

SafeFileWriter::SafeFileWriter(const QString &target) : m_target(target)
{
    if (target.isEmpty())
        throw std::runtime_error("cannot write an output without a name");
    const QByteArray given = QFile::encodeName(target);
    struct stat status = {};
    if (::stat(given.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            fail(target, EISDIR);
        if (S_ISREG(status.st_mode)) {
            char *real = ::realpath(given.constData(), nullptr);
            m_destination = real ? QFile::decodeName(real) : target;
            std::free(real);
            m_hasMode = true;
            m_mode = status.st_mode & 07777;
        } else {
            m_inPlace = true;
            m_destination = target;
        }
    } else if (errno == ENOENT) {
        m_destination = followLinks(target);
    } else {
        fail(target, errno);
    }

    const QFileInfo destination(m_destination);
    const QString folder = m_inPlace ? QDir::tempPath() : destination.absolutePath();
    const QByteArray folderBytes = QFile::encodeName(folder);
    long nameMax = ::pathconf(folderBytes.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    const QByteArray base = QFile::encodeName(destination.fileName());
    const qsizetype extra = QFile::encodeName(temporaryNameFor(QString(), 0)).size();
    const QString shortBase = QFile::decodeName(utf8Prefix(base, qsizetype(nameMax) - extra));

    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        const QString path = folder + QLatin1Char('/') +
                             temporaryNameFor(shortBase, QRandomGenerator::global()->generate());
        const QByteArray bytes = QFile::encodeName(path);
        fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            m_temporary = path;
            installHandlers();
            m_slot = registerTemporary(bytes);
        } else if (errno != EEXIST) {
            fail(target, errno);
        }
    }
    if (fd < 0)
        fail(target, EEXIST);
    m_device = std::make_unique<Device>(fd);
}

SafeFileWriter::~SafeFileWriter()
{
    removeTemporary();
}

QIODevice &SafeFileWriter::device()
{
    return *m_device;
}

void SafeFileWriter::removeTemporary(bool unlinkFile)
{
    if (m_device)
        m_device->closeFile();
    if (m_temporary.isEmpty())
        return;
    if (unlinkFile)
        ::unlink(QFile::encodeName(m_temporary).constData());
    m_temporary.clear();
    if (m_slot >= 0)
        g_used[m_slot] = 0;
    m_slot = -1;
    restoreHandlers();
}

void SafeFileWriter::fail(const QString &path, int error)
{
    removeTemporary();
    throw std::runtime_error(
        QStringLiteral("cannot write %1: %2").arg(path, reason(error)).toStdString());
}

void SafeFileWriter::checkWrites()
{
    if (m_device && m_device->lastError())
        fail(m_target, m_device->lastError());
}

void SafeFileWriter::commit()
{
    if (m_temporary.isEmpty())
        throw std::logic_error("the output was already committed or abandoned");
    if (m_device->lastError())
        fail(m_target, m_device->lastError());
    if (!m_device->closeFile())
        fail(m_target, m_device->lastError());

    // Reopened by name: a writer that opened the file itself wrote through
    // another descriptor.
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(m_target, errno);
    if (!m_inPlace) {
        const bool synced = ::fsync(fd) == 0;
        const int error = errno;
        ::close(fd);
        if (!synced)
            fail(m_target, error);
        if (m_hasMode && ::chmod(temporary.constData(), m_mode) != 0)
            fail(m_target, errno);
        const QByteArray destination = QFile::encodeName(m_destination);
        if (::rename(temporary.constData(), destination.constData()) != 0)
            fail(m_target, errno);
        removeTemporary(false); // renamed: nothing left to remove
        // The rename itself reaches the disk with the folder.
        const QByteArray folder = QFile::encodeName(QFileInfo(m_destination).absolutePath());
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return;
    }

    // In place: the finished content is copied into the FIFO or device. A
    // reader that goes away is an error, not the end of the process.
    struct sigaction ignore = {}, previousPipe = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
    const QByteArray target = QFile::encodeName(m_destination);
    const int out = ::open(target.constData(), O_WRONLY | O_CLOEXEC);
    int error = out < 0 ? errno : 0;
    char buffer[65536];
    while (!error) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        if (!writeAll(out, buffer, got, error))
            break;
    }
    if (out >= 0 && ::close(out) != 0 && !error && errno != EINTR)
        error = errno;
    ::close(fd);
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    if (error)
        fail(m_target, error);
    removeTemporary();
}

} // namespace korva::report
