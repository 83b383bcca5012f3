// korva-host started as a user starts it, under a virtual display: the demo
// database is created on first use, the main window appears, the report
// form opens and closes, and the program ends cleanly. Once logged in, it
// holds no password.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

struct HostRun
{
    // Stays -1 for a run that did not exit normally, which keeps a crash apart from the codes 0, 1
    // and 3 the tests expect.
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts korva-host as a separate process and judges it by its exit code, its output and the
// module's trace file. The display and the home folder are shared by a whole suite, so tests build
// on each other: the first one leaves the demo database that the second expects to find.
class HostProgramTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once per suite, so it runs again for HostProvokedErrorTest, which
    // inherits it. That suite therefore starts with a new display and an empty home folder.
    static void SetUpTestSuite()
    {
        s_home = new QTemporaryDir;
        s_xvfb = new QProcess;
        // A virtual display of this test process's own: the server picks a
        // free display number and writes it to its standard output.
        s_xvfb->start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24")});
        // The number may arrive in pieces, so this waits for a complete line. It gives up when the
        // server ends or stays silent for 30 seconds; the name is then just ":", which run()
        // checks for.
        while (s_xvfb->waitForReadyRead(30000) && !s_xvfb->canReadLine()) {
        }
        s_display = QStringLiteral(":") + QString::fromLatin1(s_xvfb->readLine()).trimmed();
    }
    static void TearDownTestSuite()
    {
        // The server is asked to end and given ten seconds before its QProcess is deleted.
        s_xvfb->terminate();
        s_xvfb->waitForFinished(10000);
        delete s_xvfb;
        s_xvfb = nullptr;
        delete s_home;
        s_home = nullptr;
    }

    // The environment of a korva-host run: a private data folder and trace.
    static QProcessEnvironment hostEnvironment(const QString &dataFolder)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Both variables are removed so that neither the caller's platform choice nor the caller's
        // own display reaches the host; run() and the offscreen tests put back the one they need.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataFolder);
        env.insert(QStringLiteral("HOME"), s_home->path());
        // All runs of a suite that use this environment share one trace path, which is why
        // takeTrace() deletes the file after reading it.
        env.insert(QStringLiteral("KORVA_MODULE_TRACE"), tracePath());
        return env;
    }

    // Runs korva-host on the suite's virtual display with a private data
    // folder.
    HostRun run(const QStringList &arguments, bool display = true)
    {
        if (display) {
            // EXPECT and not ASSERT, because the fatal form can be used in void functions only and
            // this one returns a value.
            EXPECT_NE(s_display, QStringLiteral(":")) << "Xvfb did not start";
        }
        QProcess process;
        // The same folder for each call, so a demo database made by one run is there for the next.
        QProcessEnvironment env = hostEnvironment(s_home->filePath(QStringLiteral("data")));
        if (display)
            env.insert(QStringLiteral("DISPLAY"), s_display);
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KORVA_HOST), arguments);
        // Closes the host's standard input, so a read from it meets end of file and does not wait
        // for typing.
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(90000));
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    // Usable between SetUpTestSuite() and TearDownTestSuite() only, since it dereferences s_home.
    static QString tracePath() { return s_home->filePath(QStringLiteral("trace.txt")); }

    // Returns the trace lines written so far and deletes the file, so that lines of one test are
    // not counted in the next. A missing file gives an empty list.
    static QStringList takeTrace()
    {
        QFile file(tracePath());
        QStringList lines;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QFile::remove(tracePath());
        return lines;
    }

    // Static because GoogleTest builds a new fixture object for each test, while these have to
    // last for the suite.
    static QTemporaryDir *s_home;
    static QProcess *s_xvfb;
    static QString s_display;
};

QTemporaryDir *HostProgramTest::s_home = nullptr;
QProcess *HostProgramTest::s_xvfb = nullptr;
QString HostProgramTest::s_display;

// Must stay the first test of the suite: it starts on an empty data folder and leaves the demo
// database there.
TEST_F(HostProgramTest, OpensTheModalReportOnTheDemoDatabaseAndQuits)
{
    // The modal report is still open when the 1500 ms run out, so this also shows that the host
    // can quit from under a modal window.
    const HostRun result =
        run({QStringLiteral("--demo-boxes"), QStringLiteral("60"), QStringLiteral("--language"),
             QStringLiteral("3"), QStringLiteral("--open-report"), QStringLiteral("modal"),
             QStringLiteral("--quit-after-ms"), QStringLiteral("1500")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("module attached")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("open window: HostWindow \"Korva ERP\"")))
        << result.out.toStdString();
    EXPECT_TRUE(
        result.out.contains(QStringLiteral("open window: F_RExpedicao \"Relatório de Expedição\"")))
        << result.out.toStdString();
    // The closing message has to be the very last output, so nothing may be printed after it.
    EXPECT_TRUE(result.out.trimmed().endsWith(QStringLiteral("korva-host: closed")));
    EXPECT_FALSE(result.err.contains(QStringLiteral("without LibExit")));
    // The path lies under the XDG_DATA_HOME given to the host, so the database did not go to the
    // real user's data folder.
    EXPECT_TRUE(QFile::exists(s_home->filePath(QStringLiteral("data/korva/korva-host/demo.db"))));

    const QStringList trace = takeTrace();
    EXPECT_TRUE(trace.contains(QStringLiteral("language 3")));
    EXPECT_TRUE(trace.contains(QStringLiteral("show modal F_RExpedicao")));
    // filter() matches parts of lines, so this counts the lines that mention a release anywhere;
    // the number must be exactly six.
    EXPECT_EQ(trace.filter(QStringLiteral("release")).size(), 6);
    // Nothing may be traced after finalize, so the releases counted above all came before it.
    EXPECT_EQ(trace.last(), QStringLiteral("finalize"));
}

// Depends on the database left by the test before it. Run by itself it would find an empty folder,
// and the check that no database is created would not hold.
TEST_F(HostProgramTest, NonModalReportOnTheExistingDemoDatabase)
{
    const HostRun result = run({QStringLiteral("--open-report"), QStringLiteral("nonmodal"),
                                QStringLiteral("--quit-after-ms"), QStringLiteral("1500")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_FALSE(result.err.contains(QStringLiteral("creating the demo database")));
    EXPECT_TRUE(result.out.contains(QStringLiteral("open window: F_RExpedicao")))
        << result.out.toStdString();
    const QStringList trace = takeTrace();
    // No --language is passed here, so this is the default.
    EXPECT_TRUE(trace.contains(QStringLiteral("language 1")));
    // contains() on a list compares whole lines, so "show modal F_RExpedicao" would not satisfy
    // this check.
    EXPECT_TRUE(trace.contains(QStringLiteral("show F_RExpedicao")));
}

// Goes through three failures that all exit with 1: a missing library, a password file others can
// read, and a wrong password. The message on standard error tells them apart.
TEST_F(HostProgramTest, ClearMessagesWhenTheModuleOrTheLoginIsWrong)
{
    HostRun missing = run({QStringLiteral("--module"), QStringLiteral("/nonexistent/libx.so"),
                           QStringLiteral("--quit-after-ms"), QStringLiteral("0")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(
        missing.err.contains(QStringLiteral("the module library /nonexistent/libx.so is missing")))
        << missing.err.toStdString();

    QTemporaryDir dir;
    const QString wrongPassword = dir.filePath(QStringLiteral("senha"));
    QFile file(wrongPassword);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ERRADA1\n");
    // Closing flushes the text to disk, where the host, a separate process, has to read it.
    file.close();
    // Readable by others: refused before any login, with the way to fix it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    HostRun shared = run({QStringLiteral("--password-file"), wrongPassword,
                          QStringLiteral("--quit-after-ms"), QStringLiteral("0")});
    EXPECT_EQ(shared.exitCode, 1);
    EXPECT_TRUE(shared.err.contains(QStringLiteral("chmod 600"))) << shared.err.toStdString();
    // With the file private again the same wrong password gets past the permission check, so the
    // refusal now comes from the login.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    HostRun login = run({QStringLiteral("--password-file"), wrongPassword,
                         QStringLiteral("--quit-after-ms"), QStringLiteral("0")});
    EXPECT_EQ(login.exitCode, 1);
    EXPECT_TRUE(login.err.contains(QStringLiteral("ORA-01017"))) << login.err.toStdString();
    // The error output must not repeat the password that was tried.
    EXPECT_FALSE(login.err.contains(QStringLiteral("ERRADA1")));
}

// --provoke-error: the report form provokes the error once shown and the
// module's error handling shows its window; --quit-after-ms closes it.
struct ProvokedError
{
    // Serves both as the value of --provoke-error and as the test's name suffix, so it may hold
    // letters, digits and underscores only.
    const char *kind;
    const char *window; // the modal window the error handling shows
    const char *absent; // the one it must not show
};

// Adds the parameter to the host fixture, so the cases use the same run() and takeTrace().
class HostProvokedErrorTest : public HostProgramTest,
                              public ::testing::WithParamInterface<ProvokedError>
{};

TEST_P(HostProvokedErrorTest, ShowsTheErrorWindowAndStillQuits)
{
    const ProvokedError &error = GetParam();
    // The 3000 ms must cover opening the report, provoking the error and showing its window,
    // because the host lists its open windows in the output checked below.
    const HostRun result =
        run({QStringLiteral("--demo-boxes"), QStringLiteral("60"), QStringLiteral("--open-report"),
             QStringLiteral("nonmodal"), QStringLiteral("--provoke-error"),
             QLatin1String(error.kind), QStringLiteral("--quit-after-ms"), QStringLiteral("3000")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(result.out.contains(QStringLiteral("open window: %1").arg(error.window)))
        << result.out.toStdString();
    EXPECT_TRUE(result.out.trimmed().endsWith(QStringLiteral("korva-host: closed")));

    const QStringList trace = takeTrace();
    EXPECT_TRUE(trace.contains(QStringLiteral("show modal %1").arg(error.window)))
        << trace.join(QLatin1Char('\n')).toStdString();
    // Checked as a whole trace line, so it fails when the wrong handler's window was shown, even
    // if the right one appeared too.
    EXPECT_FALSE(trace.contains(QStringLiteral("show modal %1").arg(error.absent)));
    EXPECT_EQ(trace.last(), QStringLiteral("finalize"));
}

// The two rows mirror each other: the window one kind expects is the one the other must not show.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostProvokedErrorTest,
    ::testing::Values(ProvokedError{"sql", "F_Erro", "F_ProcessarContabilizacaoInconsistencia"},
                      ProvokedError{"ctb", "F_ProcessarContabilizacaoInconsistencia", "F_Erro"}),
    [](const ::testing::TestParamInfo<ProvokedError> &test) {
        // Names the cases by kind, so a failure reads .../sql or .../ctb and not .../0 or .../1.
        return std::string(test.param.kind);
    });

// Runs without a display: a bad option value must be refused before a window is needed. Its exit
// code is 3, unlike the 1 of a failed login or a missing module.
TEST_F(HostProgramTest, WrongProvokeErrorKindIsRefused)
{
    const HostRun wrong = run({QStringLiteral("--provoke-error"), QStringLiteral("disk")}, false);
    EXPECT_EQ(wrong.exitCode, 3);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("--provoke-error takes sql or ctb")))
        << wrong.err.toStdString();
}

// The places in a running process's memory where one of the texts occurs,
// in UTF-8 or UTF-16 (Qt's strings), as "text: region" lines. Throws
// std::runtime_error when the memory cannot be read.
QStringList findInMemory(qint64 pid, const QStringList &texts)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    QFile memory(QStringLiteral("/proc/%1/mem").arg(pid));
    // Opening another process's mem file needs the right to trace it; without that right the
    // caller gets an exception and not an empty result.
    if (!maps.open(QIODevice::ReadOnly) ||
        !memory.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw std::runtime_error("the process's memory cannot be read");
    QList<QPair<QString, QByteArray>> needles;
    for (const QString &text : texts) {
        needles.append({text, text.toUtf8()});
        // Two bytes per UTF-16 unit, without the terminator: an 18-letter password gives a needle
        // of 18 bytes in UTF-8 and one of 36 here. QByteArray copies the bytes, so the needle does
        // not depend on text staying alive.
        needles.append(
            {text, QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)});
    }
    constexpr qint64 kChunk = 1 << 20;
    // Each read runs 256 bytes into the next chunk, so a text lying across a chunk border is still
    // seen whole in one read. This holds for needles of up to 257 bytes; longer texts need a
    // larger overlap.
    constexpr qint64 kOverlap = 256;
    QStringList found;
    bool readAny = false;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // The second field holds the permissions, such as "r-xp"; regions without read permission
        // are passed over, as is the empty last line.
        if (fields.size() < 2 || !fields[1].startsWith('r'))
            continue;
        // The first field is a hexadecimal range: 7f0000000000-7f0000200000 spans 2 MiB and takes
        // two rounds of the loop below.
        const QList<QByteArray> range = fields[0].split('-');
        const qint64 start = range.value(0).toLongLong(nullptr, 16);
        const qint64 end = range.value(1).toLongLong(nullptr, 16);
        // Regions not backed by a file may have no sixth field; they are reported by their address
        // range.
        const QString region = QString::fromUtf8(fields.value(5, fields[0]));
        for (qint64 at = start; at < end; at += kChunk) {
            // Some mapped regions cannot be read even though they are marked readable, and the
            // process may unmap one meanwhile; the scan then goes on with the next region.
            if (!memory.seek(at))
                break;
            const QByteArray data = memory.read(std::min(kChunk + kOverlap, end - at));
            if (data.isEmpty())
                break;
            readAny = true;
            for (const auto &[text, bytes] : needles) {
                if (data.contains(bytes))
                    found << text + QStringLiteral(": ") + region;
            }
        }
    }
    // Without a single successful read an empty result would look like "no password found", so
    // this case is an error.
    if (!readAny)
        throw std::runtime_error("the process's memory cannot be read");
    // A text can turn up in several chunks of a region, in both encodings, or twice through the
    // overlap.
    found.removeDuplicates();
    return found;
}

// Returns the value of the "key=value" line for key, or an empty string when the file or the key
// is missing. The pattern is anchored at the line start, so "password" does not pick up the
// "role_password" line. key goes into the pattern unescaped and must be a plain word.
QString credential(const QString &credentialsFile, const QString &key)
{
    QFile file(credentialsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(key),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1).trimmed();
}

// Logged in, with the module attached and a deployment file naming the
// role's password beside it: core dumps are off and neither the user's
// password nor a role password is anywhere in the process's memory.
TEST_F(HostProgramTest, HoldsNoPasswordOnceLoggedIn)
{
    const QString database = s_home->filePath(QStringLiteral("senhas.db"));
    {
        // A database of its own, created by korva-host as on first use.
        QProcess first;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), s_home->filePath(QStringLiteral("senhas")));
        first.setProcessEnvironment(env);
        first.start(QStringLiteral(KORVA_HOST),
                    {QStringLiteral("--demo-boxes"), QStringLiteral("30"),
                     QStringLiteral("--quit-after-ms"), QStringLiteral("0")});
        ASSERT_TRUE(first.waitForFinished(90000));
        ASSERT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
        // The database and its credentials file move together, and the second keeps the name
        // "<database>.credentials".
        QFile::rename(s_home->filePath(QStringLiteral("senhas/korva/korva-host/demo.db")),
                      database);
        QFile::rename(
            s_home->filePath(QStringLiteral("senhas/korva/korva-host/demo.db.credentials")),
            database + QStringLiteral(".credentials"));
    }
    const QString credentials = database + QStringLiteral(".credentials");
    const QString password = credential(credentials, QStringLiteral("password"));
    const QString rolePassword = credential(credentials, QStringLiteral("role_password"));
    // An empty text would be found in any block of memory, so the search below makes sense with
    // non-empty passwords only.
    ASSERT_FALSE(password.isEmpty());
    ASSERT_FALSE(rolePassword.isEmpty());
    // Kept different from the role password in the credentials file, so that a hit shows which of
    // the two files it came from.
    const QString deployedRolePassword = QStringLiteral("PAPELIMPLANTADO731");
    const QString conf = s_home->filePath(QStringLiteral("korva-expedicao.conf"));
    {
        // The inner scope closes the file, so its contents are on disk before the host starts.
        QFile file(conf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("server=" + database.toUtf8() +
                   "\nrole_password=" + deployedRolePassword.toUtf8() + "\n");
    }

    QProcess host;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KORVA_EXPEDICAO_CONF"), conf);
    // Removed so that a value inherited from the caller's environment plays no part in this run.
    env.remove(QStringLiteral("KORVA_EXPEDICAO_ROLE_PASSWORD"));
    host.setProcessEnvironment(env);
    // The 120000 ms keep the host alive while its memory is searched; the test kills it itself
    // once the search is over.
    host.start(QStringLiteral(KORVA_HOST),
               {QStringLiteral("--db"), database, QStringLiteral("--user"), QStringLiteral("DEMO"),
                QStringLiteral("--password-file"), credentials, QStringLiteral("--open-report"),
                QStringLiteral("nonmodal"), QStringLiteral("--quit-after-ms"),
                QStringLiteral("120000")});
    // Output is collected across reads, because the awaited text may arrive split in two. The loop
    // also ends when the host exits or prints nothing for 90 seconds, and the assertion below then
    // fails.
    QByteArray out;
    while (!out.contains("module attached") && host.waitForReadyRead(90000))
        out += host.readAllStandardOutput();
    ASSERT_TRUE(out.contains("module attached")) << host.readAllStandardError().toStdString();

    QFile limits(QStringLiteral("/proc/%1/limits").arg(host.processId()));
    ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
    const QString coreLimit =
        QString::fromUtf8(limits.readAll()).split(QLatin1Char('\n')).filter("core").value(0);
    // After simplified() the two numbers are the soft and the hard limit; with the hard one at 0
    // too, an unprivileged process cannot raise the soft one again.
    EXPECT_TRUE(coreLimit.simplified().startsWith(QStringLiteral("Max core file size 0 0")))
        << coreLimit.toStdString();

    QStringList found;
    // The failure is stored and not acted on at once, so that the host is killed and waited for on
    // both paths.
    QString unreadable;
    try {
        found = findInMemory(host.processId(), {password, rolePassword, deployedRolePassword});
    } catch (const std::exception &error) {
        unreadable = QString::fromUtf8(error.what());
    }
    host.kill();
    host.waitForFinished(30000);
    // GTEST_SKIP() leaves the test here, so an unreadable memory counts as skipped and not as
    // passed.
    if (!unreadable.isEmpty())
        GTEST_SKIP() << unreadable.toStdString() << " (needs the right to trace the process)";
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// Three hosts started at the same moment on an account without a demo
// database: one of them builds it, the others wait for it, and all three log
// in to the same database with the same credentials.
TEST_F(HostProgramTest, HostsStartedAtOnceShareOneNewDemoDatabase)
{
    const QString data = s_home->filePath(QStringLiteral("juntos"));
    // Held by pointer because a QProcess can be neither copied nor moved.
    std::vector<std::unique_ptr<QProcess>> hosts;
    for (int i = 0; i < 3; ++i) {
        auto host = std::make_unique<QProcess>();
        QProcessEnvironment env = hostEnvironment(data);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        host->setProcessEnvironment(env);
        // start() does not wait for the program to finish, so all three are under way before the
        // loop below waits for the first.
        host->start(QStringLiteral(KORVA_HOST),
                    {QStringLiteral("--demo-boxes"), QStringLiteral("40"),
                     QStringLiteral("--quit-after-ms"), QStringLiteral("0")});
        hosts.push_back(std::move(host));
    }
    for (auto &host : hosts) {
        ASSERT_TRUE(host->waitForFinished(120000));
        const QString out = QString::fromUtf8(host->readAllStandardOutput());
        const QString err = QString::fromUtf8(host->readAllStandardError());
        EXPECT_EQ(host->exitCode(), 0) << err.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("module attached"))) << out.toStdString();
    }
    const QDir folder(data + QStringLiteral("/korva/korva-host"));
    EXPECT_TRUE(folder.exists(QStringLiteral("demo.db")));
    EXPECT_TRUE(folder.exists(QStringLiteral("demo.db.credentials")));
    // No "*.part*" file may remain once all hosts are done. Comparing lists, not counts, makes a
    // failure print the leftover names.
    EXPECT_EQ(folder.entryList({QStringLiteral("*.part*")}, QDir::Files), QStringList());
    // The credentials every host logged in with are still the database's:
    // a later start logs in with them too.
    QProcess later;
    QProcessEnvironment env = hostEnvironment(data);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    later.setProcessEnvironment(env);
    later.start(QStringLiteral(KORVA_HOST),
                {QStringLiteral("--quit-after-ms"), QStringLiteral("0")});
    ASSERT_TRUE(later.waitForFinished(60000));
    // The text after << is evaluated only when the check fails, so after a success standard error
    // is still unread for the next check.
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardError().toStdString();
    EXPECT_FALSE(later.readAllStandardError().contains("creating the demo database"));
}

TEST_F(HostProgramTest, HelpDescribesTheOptions)
{
    // Needs no display, so the help has to be printed before the host tries to open one.
    const HostRun help = run({QStringLiteral("--help")}, false);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith(QStringLiteral("Usage: korva-host [options]\n")))
        << help.out.left(80).toStdString();
    for (const char *option : {"--db", "--user", "--password-file", "--language", "--company",
                               "--open-report", "--quit-after-ms", "--provoke-error"}) {
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    }
}

// The interface languages are 1, 2 and 3; anything else stops the program
// before it opens a display.
TEST_F(HostProgramTest, LanguageOutsideOneToThreeIsRefused)
{
    // Covers the neighbours of the valid range (0 and 4), a value further out, a negative one and
    // input that is no number.
    for (const char *language : {"0", "4", "7", "-1", "pt", ""}) {
        const HostRun refused =
            run({QStringLiteral("--language"), QString::fromLatin1(language)}, false);
        // Language 7, which the dispatcher accepts and answers with Portuguese texts, is refused
        // on the command line.
        EXPECT_EQ(refused.exitCode, 3) << language;
        EXPECT_TRUE(
            refused.err.contains(QStringLiteral("--language takes a whole number from 1 to 3")))
            << language << ": " << refused.err.toStdString();
    }
}

} // namespace
