// What korva-expedicao and korva-demodb leave on disk when they are asked to
// write where they must not, or to names and descriptors that need care:
// each case runs the programs as a user types them at a shell, in a folder
// of its own holding a copy of the demo database, and lists the folder after.

#include "KorvaExpedicaoFixture.h"

#include "report/FilePath.h"

#include <QDir>
#include <QFile>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::dispatch {

namespace {

// Every entry of folder, sorted: "NAME file MODE" or "NAME -> TARGET", names
// shown escaped where they are not UTF-8. Files the engine keeps beside an
// open database while it runs are no part of what is left.
QStringList leftOnDisk(const QString &folder)
{
    QStringList entries;
    const QByteArray base = QFile::encodeName(folder);
    // Bytes, not QDir's names: QDir turns what is not UTF-8 into U+FFFD.
    QList<QByteArray> raw;
    // A folder that cannot be opened gives an empty list, which then fails against the names a
    // case expects.
    if (DIR *listing = ::opendir(base.constData())) {
        while (const dirent *entry = ::readdir(listing)) {
            // The name is copied at once, because the next readdir may overwrite the entry.
            const QByteArray name(entry->d_name);
            if (name != "." && name != "..")
                raw.append(name);
        }
        ::closedir(listing);
    }
    for (const QByteArray &name : std::as_const(raw)) {
        const QByteArray path = base + '/' + name;
        // A byte that is not UTF-8 shows as an escape: the name the shell makes from lat\351.pdf,
        // octal 351 being hex e9, is listed as lat\xe9.pdf.
        const QString shown = report::FilePath::display(report::FilePath::fromNative(name));
        struct stat status = {};
        // lstat looks at the link itself, so a dangling link is still listed. An entry that has
        // gone since the folder was read is passed over.
        if (::lstat(path.constData(), &status) != 0)
            continue;
        if (S_ISLNK(status.st_mode)) {
            char target[4096];
            // readlink adds no closing zero, so the text is cut by the returned size; on failure
            // the size is -1 and the target is shown as empty.
            const ssize_t size = ::readlink(path.constData(), target, sizeof target);
            entries.append(shown + QStringLiteral(" -> ") +
                           QString::fromUtf8(target, size > 0 ? size : 0));
        } else {
            // Only the permission bits are kept, as three octal digits with leading zeros: 0600
            // gives 600 and 0040 gives 040.
            entries.append(QStringLiteral("%1 %2 %3")
                               .arg(shown, S_ISREG(status.st_mode) ? QStringLiteral("file")
                                                                   : QStringLiteral("other"))
                               .arg(status.st_mode & 0777, 3, 8, QLatin1Char('0')));
        }
    }
    // Whole lines are sorted, not names alone. A space sorts before a point, so "demo.db file 600"
    // comes before "demo.db.credentials file 600", and the expected lists must follow that order.
    entries.sort();
    return entries;
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker keeps a copy that is missing or cannot be opened from passing as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// Adds nothing to the fixture: it gives these tests a suite name of their own while they use the
// same database and password file.
class OutputFilesTest : public KorvaExpedicaoTest
{};

TEST_F(OutputFilesTest, EachFileFaultLeavesTheFolderAsListed)
{
    // Read once before the first case; the copy in each case's folder must still equal these bytes
    // afterwards.
    const QByteArray original = contentOf(database());
    // The shell fills in $EXPEDICAO from the environment set below, and the quotes keep a path
    // with spaces in one piece. The closing space lets a case append its own options directly.
    const QString login =
        QStringLiteral("\"$EXPEDICAO\" --db x.db --user DEMO --password-file senha --load-list 1 ");
    const struct
    {
        const char *fault;
        QString setup;   // shell commands run first in the case's folder
        // Checks that need the shell are chained with && after the program, so a failed grep fails
        // the case through the exit code. The redirection 1<>x.db opens the database without
        // emptying it, which > would do before the program even started.
        QString command; // the command a user types, in that folder
        // The shell's exit code, which is the program's own when the command stops there: 3 for a
        // refused target or a database name that is not UTF-8, 2 for a demo file that already
        // exists, 0 when all went through.
        int exitCode;
        // An empty text matches anything, so a case that leaves this or output empty does not
        // check that stream. When the report itself goes to standard output, the line naming it is
        // expected here instead.
        QString message; // a part of standard error
        QString output;  // a part of standard output
        // The complete listing in sorted order, the two copied files included. A new report is
        // expected with mode 644, the demo database and its credentials with 600.
        QStringList left;
    } cases[] = {
        {"1: a report over the database",
         {},
         login + QStringLiteral("--pdf x.db"),
         3,
         QStringLiteral("refusing to write x.db: it is the database x.db"),
         {},
         {QStringLiteral("senha file 600"), QStringLiteral("x.db file 600")}},
        {"1: a spreadsheet over the credentials file",
         QStringLiteral("cp senha x.db.credentials"),
         login + QStringLiteral("--xlsx x.db.credentials"),
         3,
         QStringLiteral("refusing to write x.db.credentials: it is the database's credentials "
                        "file x.db.credentials"),
         {},
         {QStringLiteral("senha file 600"), QStringLiteral("x.db file 600"),
          QStringLiteral("x.db.credentials file 600")}},
        {"1: a report through a link to the database",
         QStringLiteral("ln -s x.db atalho.pdf"),
         login + QStringLiteral("--pdf atalho.pdf"),
         3,
         QStringLiteral("refusing to write atalho.pdf: it is the database x.db"),
         {},
         {QStringLiteral("atalho.pdf -> x.db"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
        {"1: a report over the password file",
         {},
         login + QStringLiteral("--pdf senha"),
         3,
         QStringLiteral("refusing to write senha: it is the password file senha"),
         {},
         {QStringLiteral("senha file 600"), QStringLiteral("x.db file 600")}},
        {"1: standard output sent into the database",
         {},
         login + QStringLiteral("--pdf /dev/stdout 1<>x.db"),
         3,
         QStringLiteral("refusing to write /dev/stdout: it is the database x.db"),
         {},
         {QStringLiteral("senha file 600"), QStringLiteral("x.db file 600")}},
        {"3: a report appended to a log through standard output",
         QStringLiteral("echo 'earlier line' > log.txt; chmod 640 log.txt"),
         login + QStringLiteral("--pdf /dev/stdout >> log.txt && head -n 1 log.txt | grep -qx "
                                "'earlier line' && sed -n 2p log.txt | grep -q '^%PDF-'"),
         0,
         QStringLiteral("/dev/stdout: "),
         QString(),
         {QStringLiteral("log.txt file 640"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
        {"5: a report named in Latin-1",
         {},
         login + QStringLiteral("--pdf \"$(printf 'lat\\351.pdf')\" && head -c 5 "
                                "\"$(printf 'lat\\351.pdf')\" | grep -q '%PDF-'"),
         0,
         QString(),
         QStringLiteral("lat\\xe9.pdf: "),
         {QStringLiteral("lat\\xe9.pdf file 644"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
        {"5: a database named in Latin-1",
         QStringLiteral("ln -s x.db \"$(printf 'lat\\351.db')\""),
         QStringLiteral("\"$EXPEDICAO\" --db \"$(printf 'lat\\351.db')\" --user DEMO "
                        "--password-file senha --load-list 1 --pdf r.pdf"),
         3,
         QStringLiteral("--db lat\\xe9.db: the name is not UTF-8"),
         {},
         {QStringLiteral("lat\\xe9.db -> x.db"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
        {"6: a demo database through a dangling link",
         QStringLiteral("ln -s novo.db demo.db"),
         QStringLiteral("\"$DEMODB\" demo.db --boxes 20"),
         2,
         QStringLiteral("demo.db already exists; give --replace"),
         {},
         {QStringLiteral("demo.db -> novo.db"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
        {"6: demo credentials where a link to another file is",
         QStringLiteral("echo keep > alvo; ln -s alvo demo.db.credentials"),
         QStringLiteral("\"$DEMODB\" demo.db --boxes 20"),
         2,
         QStringLiteral("demo.db.credentials already exists; give --replace"),
         {},
         {QStringLiteral("alvo file 644"), QStringLiteral("demo.db.credentials -> alvo"),
          QStringLiteral("senha file 600"), QStringLiteral("x.db file 600")}},
        {"6: demo credentials that exist",
         QStringLiteral("echo old > demo.db.credentials; chmod 600 demo.db.credentials"),
         QStringLiteral("\"$DEMODB\" demo.db --boxes 20"),
         2,
         QStringLiteral("demo.db.credentials already exists"),
         {},
         {QStringLiteral("demo.db.credentials file 600"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
        {"6: --replace replaces the link's name, never its target",
         QStringLiteral("echo keep > alvo; ln -s alvo demo.db.credentials"),
         QStringLiteral("\"$DEMODB\" demo.db --boxes 20 --replace && grep -qx keep alvo"),
         0,
         QString(),
         QStringLiteral("passwords in demo.db.credentials"),
         {QStringLiteral("alvo file 644"), QStringLiteral("demo.db file 600"),
          QStringLiteral("demo.db.credentials file 600"), QStringLiteral("senha file 600"),
          QStringLiteral("x.db file 600")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fault);
        // Each case gets a new folder, so files and links made by one setup cannot meet the next
        // command.
        QTemporaryDir folder;
        ASSERT_TRUE(QFile::copy(database(), folder.filePath(QStringLiteral("x.db"))));
        ASSERT_TRUE(QFile::copy(passwordFile(), folder.filePath(QStringLiteral("senha"))));
        // A copy takes over the permissions of its source; setting them here makes the 600 in the
        // expected lists hold whatever the fixture's files have.
        for (const char *name : {"x.db", "senha"})
            QFile::setPermissions(folder.filePath(QLatin1String(name)),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without these variables the programs run as they would with no desktop, whatever session
        // starts the tests.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("EXPEDICAO"), QStringLiteral(KORVA_EXPEDICAO));
        env.insert(QStringLiteral("DEMODB"), QStringLiteral(KORVA_DEMODB));
        // The umask fixes the modes of new files: 666 less 022 gives 644. The parts are joined by
        // semicolons, as in "umask 022; ln -s x.db atalho.pdf; ...", so the exit code is that of
        // the command and a failed setup shows only through what follows from it.
        const QString script = QStringLiteral("umask 022; ") +
                               (c.setup.isEmpty() ? QString() : c.setup + QStringLiteral("; ")) +
                               c.command;
        const ProgramRun result =
            test::runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, 240000,
                             [&](QProcess &process) {
                                 process.setProcessEnvironment(env);
                                 // The commands use bare names such as x.db and senha, which must
                                 // resolve inside the case's folder.
                                 process.setWorkingDirectory(folder.path());
                             });
        // These checks do not end the test when they fail, so the folder is still removed below
        // and the remaining cases still run.
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.message)) << result.err.toStdString();
        EXPECT_TRUE(result.out.contains(c.output)) << result.out.toStdString();
        // The lists must be equal, not merely contain the expected names, so a stray temporary
        // file fails the case as well.
        EXPECT_EQ(leftOnDisk(folder.path()), c.left);
        // Comparing inside EXPECT_TRUE keeps a failure to one short message; EXPECT_EQ would print
        // the contents of both databases.
        EXPECT_TRUE(contentOf(folder.filePath(QStringLiteral("x.db"))) == original)
            << "the database was changed";
        // QTemporaryDir cannot remove names that are not UTF-8; rm can.
        test::runProgram(QStringLiteral("rm"), {QStringLiteral("-rf"), folder.path()}, 60000);
    }
}

} // namespace

} // namespace korva::dispatch
