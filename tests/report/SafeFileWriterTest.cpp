// Output files are replaced whole or not at all: write failures surface, the
// old file stays, permissions, links, FIFOs and devices are respected and
// signals leave no temporary file behind.

#include "FixtureReport.h"
#include "tests/support/FileSizeLimit.h"

#include "report/PdfOutput.h"
#include "report/ReportDocument.h"
#include "report/SafeFileWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace korva::report;
using namespace korva::report::test;

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The files of a folder, hidden ones included.
QStringList filesIn(const QString &folder)
{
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
        const FileSizeLimit limit(4096); // far less than any PDF with its fonts
        PdfOutput::writePdf(*document, target);
        FAIL() << "the write past the limit was not reported";
    } catch (const std::runtime_error &error) {
        const QString message = QString::fromUtf8(error.what());
        EXPECT_TRUE(message.contains(target)) << error.what();
        EXPECT_TRUE(message.contains(QStringLiteral("File too large"))) << error.what();
    }
    EXPECT_EQ(contentOf(target), QByteArray("the good report of yesterday"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("relatorio.pdf")});

    // Without the limit the same call replaces the file with a whole PDF.
    PdfOutput::writePdf(*document, target);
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
    ASSERT_EQ(::chmod(QFile::encodeName(target).constData(), 0600), 0);
    const QString link = dir.filePath(QStringLiteral("atalho.pdf"));
    ASSERT_TRUE(QFile::link(target, link));

    writeSafely(link, "new through the link");
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contentOf(target), QByteArray("new through the link"));
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);

    // A link to a file that does not exist yet creates that file.
    const QString dangling = dir.filePath(QStringLiteral("novo-atalho.pdf"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("novo.pdf")), dangling));
    writeSafely(dangling, "created");
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(contentOf(dir.filePath(QStringLiteral("novo.pdf"))), QByteArray("created"));
    EXPECT_EQ(filesIn(dir.path()).size(), 4);
}

TEST(SafeFileWriterTest, AFifoStaysAFifoAndGetsTheContent)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("saida"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile in(fifo);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    writeSafely(fifo, "through the pipe");
    reader.join();
    EXPECT_EQ(received, QByteArray("through the pipe"));
    struct stat status = {};
    ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
    EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("saida")});
}

TEST(SafeFileWriterTest, ANameTooLongForTheTemporarySuffixStillWorks)
{
    QTemporaryDir dir;
    const QString name = QString(240, QLatin1Char('a')) + QStringLiteral("ção.pdf");
    ASSERT_GT(QFile::encodeName(SafeFileWriter::temporaryNameFor(name, 0)).size(), 255);
    const QString target = dir.filePath(name);
    writeSafely(target, "long");
    EXPECT_EQ(contentOf(target), QByteArray("long"));
    EXPECT_EQ(filesIn(dir.path()), QStringList{name});
}

TEST(SafeFileWriterTest, AnUnopenableTargetNamesThePathAndTheReason)
{
    QTemporaryDir dir;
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
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(signal);
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("relatorio.pdf"));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // A signal the parent ignores (a job started in the background
            // ignores SIGINT and SIGQUIT, nohup SIGHUP) would not end the child.
            ::signal(signal, SIG_DFL);
            SafeFileWriter writer(target);
            writer.device().write("half a report");
            ::kill(::getpid(), signal);
            ::_exit(0); // not reached: the signal ends the process
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(filesIn(dir.path()).isEmpty()) << filesIn(dir.path()).join(' ').toStdString();
    }
}

} // namespace
