/*
 * Writes an output so that a regular target is replaced by finished content or not at all. The
 * constructor works out what the target is and opens a temporary file; the caller writes through
 * device() and then calls commit(), which renames the file onto the target or, for a FIFO, a
 * device or an open descriptor, copies the content into it. Destroying the writer without a commit
 * discards the temporary file and leaves the target as it was. Errors end in fail(), which cleans
 * up and throws. Signal handlers shared by the live writers remove named temporary files when a
 * signal ends the process.
 */
#include "report/SafeFileWriter.h"

#include "report/FilePath.h"
#include "report/ProtectedFiles.h"

#include <QDir>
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

constexpr int kCleanedSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT,
                                   SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2};
struct sigaction g_previous[std::size(kCleanedSignals)];
bool g_installed[std::size(kCleanedSignals)];
struct sigaction g_previousXfsz;

// Uses only calls allowed in a signal handler: unlink, sigaction and raise. With the earlier
// disposition back in place, the raised signal stays blocked until this handler returns and then
// acts as it would have without a writer.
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
    // Ignoring SIGXFSZ turns passing the file size limit into a write that fails with EFBIG,
    // reported like other write errors.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &g_previousXfsz);
}

void restoreHandlers()
{
    // With two writers the count goes from 2 to 1 and nothing changes; from 1 to 0 it puts the
    // earlier handlers back.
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
            // Set after the path is copied, so the handler cannot read half a name.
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

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return ".";
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray fileNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// The longest prefix of name of at most size bytes that does not cut a
// UTF-8 character.
QByteArray namePrefix(const QByteArray &name, qsizetype size)
{
    if (name.size() <= size)
        return name;
    qsizetype end = std::max<qsizetype>(size, 0);
    // UTF-8 continuation bytes match 10xxxxxx. Cutting the bytes 61 C3 B1 at 2 would split C3 B1:
    // byte 2 is B1, so end steps back to 1.
    while (end > 0 && (uchar(name.at(end)) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

// The descriptor a name of the standard streams or of /dev/fd names, or -1.
int descriptorNamed(const QByteArray &path)
{
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const char *prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.startsWith(prefix))
            continue;
        bool ok = false;
        const int fd = path.mid(qsizetype(std::strlen(prefix))).toInt(&ok);
        return ok && fd >= 0 ? fd : -1;
    }
    return -1;
}

QByteArray descriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}

bool writeAll(int fd, const char *data, qint64 size, int &error)
{
    // write() may take fewer bytes than asked, so the loop goes on from where it stopped; an
    // interrupted call is repeated. error is set only on failure.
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
        // Cleared first, so that a second call, as from the destructor, cannot close a descriptor
        // number that has since been reused.
        m_fd = -1;
        QIODevice::close();
        // On Linux the descriptor is released even when close() reports EINTR, so that counts as
        // closed and is not retried.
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
    // "a.pdf" with token 0x1f gives ".a.pdf.0000001f.tmp". arg() is applied to the last literal
    // alone, so a "%1" in the file name is left untouched.
    return QStringLiteral(".") + fileName +
           QStringLiteral(".%1.tmp").arg(token, 8, 16, QLatin1Char('0'));
}

SafeFileWriter::SafeFileWriter(const QString &target) : m_target(target)
{
    if (target.isEmpty())
        throw std::runtime_error("cannot write an output without a name");
    ProtectedFiles::check(target);
    const QByteArray given = FilePath::toNative(target);
    const int descriptor = descriptorNamed(given);
    struct stat status = {};
    if (descriptor >= 0) {
        // The open descriptor itself, never the file reopened by name: a
        // redirection that appends keeps what the file held.
        m_outputFd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
        if (m_outputFd < 0)
            fail(target, errno);
        // m_outputFd is a duplicate, so closing it later leaves the caller's descriptor open;
        // asking for 3 or higher keeps it off the standard streams' numbers.
        m_inPlace = true;
        m_destination = given;
    } else if (::stat(given.constData(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            fail(target, EISDIR);
        if (S_ISREG(status.st_mode)) {
            // Resolving links makes the rename replace the file a link leads to, not the link
            // itself.
            char *real = ::realpath(given.constData(), nullptr);
            m_destination = real ? QByteArray(real) : given;
            std::free(real);
            m_hasMode = true;
            m_mode = status.st_mode & 07777;
        } else {
            // A FIFO or a device has to be written into; a rename would put a regular file in its
            // place.
            m_inPlace = true;
            m_destination = given;
        }
    } else if (errno == ENOENT) {
        // stat() follows links, so ENOENT also covers a link whose end does not exist.
        m_destination = FilePath::followLinks(given);
    } else {
        fail(target, errno);
    }

    // The temporary file is never more open than the target: an existing
    // target's bits, a new one's default (0666 less the umask), and
    // owner-only for the copy of an in-place target in the shared folder.
    m_folder = m_inPlace ? FilePath::toNative(QDir::tempPath()) : folderOf(m_destination);
    // An existing 0640 target gives 0640; one with 04755 opens as 0755 and gets the special bit
    // from fchmod below.
    const unsigned mode = m_inPlace ? 0600 : m_hasMode ? (m_mode & 0777) : 0666;
    // A target to be replaced gets its temporary file in its own folder, because linkat and rename
    // work only within one file system. An O_TMPFILE file has no name, so it vanishes by itself
    // when its last descriptor closes.
    int fd = ::open(m_folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode_t(mode));
    if (fd >= 0 && ::access(descriptorPath(fd).constData(), F_OK) != 0) {
        ::close(fd); // without /proc it could not be given a name
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd >= 0) {
        // A non-empty m_temporary also means that this writer is counted in g_writers;
        // removeTemporary relies on that to release the handlers once.
        m_temporary = QString::fromLatin1(descriptorPath(fd));
        installHandlers();
    } else if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) {
        fd = createTemporary(m_folder, mode); // the file system has no unnamed files
    } else {
        fail(target, errno);
    }
    // open() applied the umask, so an existing target's exact bits are set here. No Device owns fd
    // yet, hence the explicit close on failure.
    if (m_hasMode && ::fchmod(fd, m_mode) != 0) {
        const int error = errno;
        ::close(fd);
        fail(target, error);
    }
    m_device = std::make_unique<Device>(fd);
}

int SafeFileWriter::createTemporary(const QByteArray &folder, unsigned mode)
{
    long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    // An empty name yields 14 bytes: two dots, 8 hex digits and ".tmp". With a limit of 255 the
    // target's name may keep 241.
    const qsizetype extra = temporaryNameFor(QString(), 0).toUtf8().size();
    const QByteArray base = namePrefix(fileNameOf(m_destination), qsizetype(nameMax) - extra);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray path =
            folder + '/' +
            FilePath::toNative(temporaryNameFor(FilePath::fromNative(base),
                                                QRandomGenerator::global()->generate()));
        const int fd =
            ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode_t(mode));
        if (fd >= 0) {
            m_named = path;
            m_temporary = QString::fromLatin1(descriptorPath(fd));
            if (::access(m_temporary.toLatin1().constData(), F_OK) != 0)
                m_temporary = FilePath::fromNative(path);
            installHandlers();
            m_slot = registerTemporary(path);
            return fd;
        }
        if (errno != EEXIST)
            fail(m_target, errno);
    }
    fail(m_target, EEXIST);
}

SafeFileWriter::~SafeFileWriter()
{
    removeTemporary();
    if (m_outputFd >= 0)
        ::close(m_outputFd);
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
    // Unlinked before the slot is freed: a signal in between at worst tries to remove a name
    // already gone.
    if (unlinkFile && !m_named.isEmpty())
        ::unlink(m_named.constData());
    m_temporary.clear();
    m_named.clear();
    if (m_slot >= 0)
        g_used[m_slot] = 0;
    m_slot = -1;
    restoreHandlers();
}

void SafeFileWriter::fail(const QString &path, int error)
{
    // Cleans up here because a constructor that throws does not get its destructor run. error
    // arrives by value, so the cleanup calls cannot overwrite the errno being reported.
    removeTemporary();
    if (m_outputFd >= 0)
        ::close(m_outputFd);
    m_outputFd = -1;
    throw std::runtime_error(QStringLiteral("cannot write %1: %2")
                                 .arg(FilePath::display(path), reason(error))
                                 .toStdString());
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
    // A writer that opened the file by name wrote through another
    // descriptor to the same file: this one sees its content too.
    const int fd = m_device->fd();
    if (m_inPlace)
        copyInPlace(fd);
    else
        linkInPlace(fd);
}

// Gives the synced temporary file the target's name.
void SafeFileWriter::linkInPlace(int fd)
{
    // The content reaches the disk before the name changes, so a crash after the rename does not
    // leave the target naming unwritten data.
    if (::fsync(fd) != 0)
        fail(m_target, errno);
    // Writing can clear the set-user-ID and set-group-ID bits, so the mode is set again after the
    // last write.
    if (m_hasMode && ::fchmod(fd, m_mode) != 0)
        fail(m_target, errno);
    if (m_named.isEmpty()) {
        // An unnamed file gets a hidden name first: link() does not replace
        // an existing file, rename() does.
        const QByteArray source = descriptorPath(fd);
        for (int attempt = 0; m_named.isEmpty() && attempt < 100; ++attempt) {
            const QByteArray path =
                m_folder + '/' +
                FilePath::toNative(temporaryNameFor(QStringLiteral("korva"),
                                                    QRandomGenerator::global()->generate()));
            // Registered before the link exists, so a signal just after linkat already finds the
            // path in its slot.
            m_slot = registerTemporary(path);
            if (::linkat(AT_FDCWD, source.constData(), AT_FDCWD, path.constData(),
                         AT_SYMLINK_FOLLOW) == 0) {
                m_named = path;
                break;
            }
            const int error = errno;
            if (m_slot >= 0)
                g_used[m_slot] = 0;
            m_slot = -1;
            if (error != EEXIST)
                fail(m_target, error);
        }
        if (m_named.isEmpty())
            fail(m_target, EEXIST);
    }
    // Some file systems report write errors only at close, so this must precede the rename that
    // replaces the old target.
    if (!m_device->closeFile())
        fail(m_target, m_device->lastError());
    if (::rename(m_named.constData(), m_destination.constData()) != 0)
        fail(m_target, errno);
    removeTemporary(false); // renamed: nothing left to remove
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Copies the finished content into a FIFO, a device or an open descriptor.
// A reader that goes away is an error, not the end of the process.
void SafeFileWriter::copyInPlace(int fd)
{
    struct sigaction ignore = {}, previousPipe = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previousPipe);
    const int out =
        m_outputFd >= 0 ? m_outputFd : ::open(m_destination.constData(), O_WRONLY | O_CLOEXEC);
    int error = out < 0 ? errno : 0;
    char buffer[65536];
    off_t offset = 0;
    while (!error) {
        // pread takes its own offset, so the file position left by the writes does not matter.
        const ssize_t got = ::pread(fd, buffer, sizeof buffer, offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            error = got < 0 ? errno : 0;
            break;
        }
        offset += got;
        if (!writeAll(out, buffer, got, error))
            break;
    }
    if (out >= 0 && ::close(out) != 0 && !error && errno != EINTR)
        error = errno;
    // close() has released it; clearing the member keeps fail() and the destructor from closing it
    // again.
    if (out == m_outputFd)
        m_outputFd = -1;
    ::sigaction(SIGPIPE, &previousPipe, nullptr);
    // Thrown only now, with the earlier SIGPIPE handling restored.
    if (error)
        fail(m_target, error);
    removeTemporary();
}

} // namespace korva::report
