// Output files are replaced whole or not at all: write failures surface, the
// old file stays, permissions, links, FIFOs, devices and open descriptors are
// respected, a private report is never readable while it is written, the
// database and password files are never written over, names are bytes, and
// signals (SIGKILL too) leave no temporary file behind.

#include "FixtureReport.h"
#include "tests/support/FileSizeLimit.h"

#include "report/FilePath.h"
#include "report/PdfOutput.h"
#include "report/ProtectedFiles.h"
#include "report/ReportDocument.h"
#include "report/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace korva::report;
using namespace korva::report::test;

namespace {

// A file that cannot be opened yields a marker text, so a missing file is never mistaken for an
// empty one in a comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed open marks the test as failed but returns from this helper only; the calling test goes
// on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString &folder)
{
    // QDir::System brings in FIFOs and dangling links, which QDir::Files alone leaves out; the
    // FIFO test needs its pipe listed.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Writes content through a writer for target and commits.
void writeSafely(const QString &target, const QByteArray &content)
{
    SafeFileWriter writer(target);
    writer.device().write(content);
    writer.commit();
}

std::unique_ptr<ReportDocument> smallDocument(FixtureReport &fixture)
{
    for (int row = 0; row < 80; ++row)
        fixture.addBox(1, QStringLiteral("Bovinos"), QStringLiteral("Produto %1").arg(row), 10);
    return fixture.generate();
}

TEST(SafeFileWriterTest, AWriteFailureKeepsTheOldFileAndNamesPathAndReason)
{
    FixtureReport fixture;
    const std::unique_ptr<ReportDocument> document = smallDocument(fixture);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("relatorio.pdf"));
    writeFile(target, "the good report of yesterday");
    try {
        // The limit lives inside the try block, so unwinding destroys it before the handler runs,
        // and the second writePdf() below is not held back by it.
        const FileSizeLimit limit(4096); // far less than any PDF with its fonts
        PdfOutput::writePdf(*document, target);
        FAIL() << "the write past the limit was not reported";
    } catch (const std::runtime_error &error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(target)) << error.what();
        // This is the system's text for EFBIG, so the cause of the failed write has to travel up
        // through the PDF code into the message.
        EXPECT_TRUE(message.contains(QStringLiteral("File too large"))) << error.what();
    }
    EXPECT_EQ(contentOf(target), QByteArray("the good report of yesterday"));
    // The exact listing also proves that the failed attempt left no temporary file beside the
    // target, hidden ones included.
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("relatorio.pdf")});

    // Without the limit the same call replaces the file with a whole PDF.
    PdfOutput::writePdf(*document, target);
    // A PDF starts with its version header and ends with the %%EOF marker, so finding both shows
    // the file was not cut short. trimmed() drops a line end after the marker.
    const QByteArray pdf = contentOf(target);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
}

TEST(SafeFileWriterTest, ACharacterDeviceIsWrittenInPlaceAndItsErrorsSurface)
{
    // /dev/full takes no byte: the target is a device, so it is written in
    // place, and the device's "no space" is the error.
    try {
        writeSafely(QStringLiteral("/dev/full"), QByteArray(1000, 'x'));
        FAIL() << "writing /dev/full did not fail";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "cannot write /dev/full: No space left on device");
    }
    // /dev/null takes every byte, so this write has to succeed. The stat() below then shows that
    // the name is still a character device and was not replaced by a regular file.
    EXPECT_NO_THROW(writeSafely(QStringLiteral("/dev/null"), QByteArray(1000, 'x')));
    struct stat status = {};
    ASSERT_EQ(::stat("/dev/null", &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

TEST(SafeFileWriterTest, ReplacingKeepsPermissionBitsAndFollowsLinks)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("privado.pdf"));
    writeFile(target, "old");
    // 0600 differs from what a new file gets under a usual umask, so the check at the end can tell
    // kept bits from default ones.
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(target, link));

    writeSafely(link, "new through the link");
    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave the old content in the target. The replacement has to happen at the place the link
    // points to.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(target), QByteArray("new through the link"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // A link to a file that does not exist yet creates that file.
    const QString dangling = dir.filePath(QStringLiteral("novo-atalho.pdf"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("novo.pdf")), dangling));
    writeSafely(dangling, "created");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("novo.pdf"))), QByteArray("created"));
    // The four are privado.pdf, atalho.pdf, novo-atalho.pdf and novo.pdf; a fifth would be a
    // leftover temporary file.
    EXPECT_EQ(filesIn(dir.path()).size(), 4);
}

TEST(SafeFileWriterTest, AFifoStaysAFifoAndGetsTheContent)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("saida"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    // Opening a FIFO blocks until the other end is open too, so the reader needs its own thread.
    // readAll() returns once the writer has closed its end, and received may be looked at only
    // after join().
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    writeSafely(fifo, "through the pipe");
    reader.join();
    EXPECT_EQ(received, QByteArray("through the pipe"));
    struct stat status = {};
    // lstat() looks at the name itself without following a link, so the FIFO must still be there
    // in its own place.
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("saida")});
}

TEST(SafeFileWriterTest, ANameTooLongForTheTemporarySuffixStillWorks)
{
    QTemporaryDir dir;
    const QString name = QString(240, QLatin1Char('a')) + QStringLiteral("ção.pdf");
    // The name is 240 + 9 = 249 bytes in UTF-8, as ç and ã take two bytes each. That is within the
    // usual limit of 255 for a file name, but the temporary name goes over it, and this line makes
    // sure of that.
    ASSERT_GT(QFile::encodeName(SafeFileWriter::temporaryNameFor(name, 0)).size(), 255);
    const QString target = dir.filePath(name);
    writeSafely(target, "long");
    EXPECT_EQ(contentOf(target), QByteArray("long"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{name});
}

TEST(SafeFileWriterTest, AnUnopenableTargetNamesThePathAndTheReason)
{
    QTemporaryDir dir;
    // One target lies in a folder that does not exist, the other is itself a folder. Both must be
    // refused by the constructor, before a caller has produced any content.
    const struct
    {
        QString target;
        const char *reason;
    } cases[] = {
        {dir.filePath(QStringLiteral("falta/relatorio.pdf")), "No such file or directory"},
        {dir.path(), "Is a directory"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        try {
            SafeFileWriter writer(c.target);
            FAIL() << "no error";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(
                QString::fromUtf8(error.what()),
                QStringLiteral("cannot write %1: %2").arg(c.target, QString::fromLatin1(c.reason)));
        }
    }
    EXPECT_TRUE(filesIn(dir.path()).isEmpty());
}

TEST(SafeFileWriterTest, AnEndingSignalRemovesTheTemporaryFile)
{
    // SIGKILL cannot be caught: only a file without a name leaves nothing.
    for (const int signal :
         {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGKILL, SIGPIPE, SIGALRM, SIGUSR1}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("relatorio.pdf"));
        // Each signal gets a child process and a folder of its own, so the default action ends the
        // child and not the test program, and a leftover can be traced to its signal.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // SIGQUIT dumps core by default; a limit of zero keeps the child from writing a core
            // file.
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // A signal the parent ignores (a job started in the background
            // ignores SIGINT and SIGQUIT, nohup SIGHUP) would not end the child.
            ::signal(signal, SIG_DFL);
            // The child dies with the writer open and uncommitted, and no destructor runs. The
            // cleanup has to come from the system, which frees a nameless file when its last
            // descriptor closes.
            SafeFileWriter writer(target);
            writer.device().write("half a report");
            ::kill(::getpid(), signal);
            ::_exit(0); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Had the child reached _exit(0), this would be false. The empty folder counts as evidence
        // only when the signal really ended the process.
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(' ').toStdString();
    }
}

TEST(SafeFileWriterTest, TheTemporaryFileIsNeverMoreOpenThanTheTarget)
{
    // Under the mask 022 a new file gets 0666 & ~022 = 0644, the value expected in the last case.
    // The umask belongs to the whole process, so the guard puts the old one back for the tests
    // that follow.
    const mode_t previousMask = ::umask(022);
    const auto restoreMask = qScopeGuard([previousMask] { ::umask(previousMask); });
    QTemporaryDir dir;
    const struct
    {
        const char *name;
        int existing; // the target's bits, or -1 for a new target
        unsigned expected;
    } cases[] = {
        {"a private target", 0600, 0600},
        {"a target the group may read", 0640, 0640},
        {"a new target: the umask's default", -1, 0644},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target =
            dir.filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')));
        if (c.existing >= 0) {
            writeFile(target, "old");
            // chmod() is not subject to the umask, so the old target has exactly the bits of its
            // case.
            ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), mode_t(c.existing)), 0);
        }
        SafeFileWriter writer(target);
        writer.device().write("the private report");
        struct stat temporary = {};
        // The check falls between write and commit, while the content is already in the temporary
        // file. Bits narrowed only at commit would pass the check on the target below but fail
        // here.
        ASSERT_EQ(::stat(QFile::encodeName(writer.temporaryPath()).constData(), &temporary), 0);
        EXPECT_EQ(temporary.st_mode & 0777, c.expected);
        writer.commit();
        struct stat written = {};
        ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &written), 0);
        EXPECT_EQ(written.st_mode & 0777, c.expected);
    }
}

TEST(SafeFileWriterTest, ADescriptorNameWritesToTheOpenDescriptorInPlace)
{
    // "--pdf /dev/stdout >> log.txt": the log keeps its lines and its inode.
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("log.txt"));
    for (const char *prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        SCOPED_TRACE(prefix);
        writeFile(log, "earlier line\n");
        struct stat before = {};
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &before), 0);
        // O_APPEND is what the shell's >> uses: each write lands at the end of the file. The
        // descriptor stays open during the write because the target name is built from its number,
        // such as /dev/fd/7.
        const int fd = ::open(QFile::encodeName(log).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        writeSafely(QString::fromLatin1(prefix) + QString::number(fd), "the report\n");
        ::close(fd);
        // Losing the earlier line would mean that the log was truncated or replaced on the way.
        EXPECT_EQ(contentOf(log), QByteArray("earlier line\nthe report\n"));
        struct stat after = {};
        ASSERT_EQ(::stat(QFile::encodeName(log).constData(), &after), 0);
        // A new file renamed into place would have another inode, and the open descriptor would go
        // on pointing at the old one.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("log.txt")});
    }
}

// The names in a folder, as bytes.
QList<QByteArray> namesIn(const QByteArray &folder)
{
    // The folder is read with readdir() because QDir returns decoded names, in which a byte that
    // is not UTF-8 no longer shows as itself. A folder that cannot be opened gives an empty list.
    QList<QByteArray> names;
    DIR *listing = ::opendir(folder.constData());
    while (listing) {
        const dirent *entry = ::readdir(listing);
        if (!entry)
            break;
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.append(name);
    }
    if (listing)
        ::closedir(listing);
    // readdir() promises no order, so the names are sorted to make comparisons stable.
    std::sort(names.begin(), names.end());
    return names;
}

TEST(SafeFileWriterTest, ANameThatIsNotUtf8IsWrittenByteForByteAndShownEscaped)
{
    QTemporaryDir dir;
    const QByteArray folder = QFile::encodeName(dir.path());
    // The byte E9 is é in Latin-1 but is not valid UTF-8 before a dot. It has to survive the way
    // through QString and back to the file system unchanged.
    writeSafely(FilePath::fromNative(folder + "/lat\xe9.pdf"), "report");
    EXPECT_EQ(namesIn(folder), QList<QByteArray>{"lat\xe9.pdf"});
    ::unlink((folder + "/lat\xe9.pdf").constData()); // QTemporaryDir could not name it

    const QString missing = FilePath::fromNative(folder + "/falt\xe9/x.pdf");
    try {
        SafeFileWriter writer(missing);
        FAIL() << "no error";
    } catch (const std::runtime_error &error) {
        // The message spells the byte as the four characters \xe9, so what() remains valid UTF-8
        // and can be shown.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("cannot write %1/falt\\xe9/x.pdf: No such file or directory")
                      .arg(dir.path()));
    }
}

TEST(SafeFileWriterTest, TheDatabaseAndPasswordFilesAreNeverWrittenOver)
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("x.db"));
    const QString password = dir.filePath(QStringLiteral("senha"));
    const QString link = dir.filePath(QStringLiteral("atalho.pdf"));
    // No -journal file is made here although the table expects one to be refused: the protection
    // must not depend on the file existing.
    writeFile(database, "the database");
    writeFile(database + QStringLiteral("-wal"), "its log");
    writeFile(database + QStringLiteral(".credentials"), "password=x");
    writeFile(password, "Demo1234");
    // The link leads to the database under a harmless name. Its refusal has to name the link as
    // the target and the database as the reason.
    ASSERT_TRUE(QFile::link(database, link));
    ProtectedFiles::addDatabase(database);
    ProtectedFiles::addPasswordFile(password);
    // The protected names are kept outside this test's objects, so they are cleared on every way
    // out, or they would still apply in later tests.
    const auto forget = qScopeGuard([] { ProtectedFiles::clear(); });
    const QStringList before = filesIn(dir.path());

    const struct
    {
        QString target;
        QString refusal; // what the message says the target is
    } cases[] = {
        {database, QStringLiteral("the database ") + database},
        {link, QStringLiteral("the database ") + database},
        {database + QStringLiteral("-wal"),
         QStringLiteral("the database's write-ahead log ") + database + QStringLiteral("-wal")},
        {database + QStringLiteral("-journal"),
         QStringLiteral("the database's journal ") + database + QStringLiteral("-journal")},
        {database + QStringLiteral(".credentials"), QStringLiteral("the database's credentials "
                                                                   "file ") +
                                                        database + QStringLiteral(".credentials")},
        {password, QStringLiteral("the password file ") + password},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        try {
            writeSafely(c.target, "%PDF-1.7");
            // ADD_FAILURE records the error and lets the loop go on; FAIL would return and skip
            // the remaining cases.
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error &error) {
            EXPECT_EQ(QString::fromUtf8(error.what()),
                      QStringLiteral("refusing to write %1: it is %2").arg(c.target, c.refusal));
        }
    }
    // An unchanged listing shows that no refused write left a temporary file or created the
    // missing -journal.
    EXPECT_EQ(filesIn(dir.path()), before);
    EXPECT_EQ(contentOf(database), QByteArray("the database"));
    EXPECT_EQ(contentOf(password), QByteArray("Demo1234"));
    EXPECT_EQ(contentOf(database + QStringLiteral(".credentials")), QByteArray("password=x"));

    // The print form's PDF goes through the same check.
    FixtureReport fixture;
    const std::unique_ptr<ReportDocument> document = smallDocument(fixture);
    // The link is used again, so writePdf() too must resolve it before the check.
    EXPECT_THROW(PdfOutput::writePdf(*document, link), std::runtime_error);
    EXPECT_EQ(contentOf(database), QByteArray("the database"));

    // Any other file is written as before.
    writeSafely(dir.filePath(QStringLiteral("outro.pdf")), "%PDF-1.7");
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("outro.pdf"))), QByteArray("%PDF-1.7"));
}

} // namespace
