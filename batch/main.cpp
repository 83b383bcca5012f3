// korva-expedicao: the dispatch report without any window (see --help).

#include "app/ErrorTranslation.h"
#include "app/PasswordSource.h"
#include "app/ProgramSession.h"
#include "app/ProgramStart.h"
#include "batch/BatchOptions.h"
#include "batch/DispatchBatch.h"
#include "db/DbError.h"
#include "db/ErrorText.h"
#include "db/Session.h"
#include "dispatch/DispatchRun.h"
#include "report/FilePath.h"
#include "report/ProtectedFiles.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace korva;
using ExitCode = app::ProgramStart::ExitCode;

namespace {

// True once a progress line is on the terminal without its line end.
bool g_progressShown = false;

// Ends a progress line, so that what follows starts a line of its own.
void endProgressLine()
{
    if (g_progressShown)
        std::fputs("\n", stderr);
    g_progressShown = false;
}

// A message on standard error, one line per line of the text: the bare
// carriage return the form's message boxes break lines with would make the
// next line overwrite the first on a terminal.
void printLines(const QString &text)
{
    endProgressLine();
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    std::fprintf(stderr, "%s\n", lines.toUtf8().constData());
}

void printError(const QString &text)
{
    printLines(QStringLiteral("korva-expedicao: ") + text);
}

int exitWith(ExitCode code)
{
    return int(code);
}

// True when path names the file standard output writes to (--pdf
// /dev/stdout): the summary line then goes to standard error, so that it
// does not end up inside the file.
bool isStandardOutput(const QString &path)
{
    struct stat target = {}, out = {};
    return ::stat(report::FilePath::toNative(path).constData(), &target) == 0 &&
           ::fstat(1, &out) == 0 && target.st_dev == out.st_dev && target.st_ino == out.st_ino;
}

// SIGINT and SIGTERM stop the run: the session's running statement is
// cancelled (on a server, the server stops it), and the output stops at its
// next page. A second signal ends the program at once.
volatile std::sig_atomic_t g_stopRequested = 0;
db::Session *g_session = nullptr; // set before the handlers, cleared after

void stopRun(int)
{
    g_stopRequested = 1;
    if (g_session)
        g_session->cancel();
}

struct sigaction g_previousInt = {};
struct sigaction g_previousTerm = {};

// Installs the handlers for session, or with null puts the previous ones back.
void handleStopSignals(db::Session *session)
{
    if (!session) {
        ::sigaction(SIGINT, &g_previousInt, nullptr);
        ::sigaction(SIGTERM, &g_previousTerm, nullptr);
        g_session = nullptr;
        return;
    }
    g_session = session;
    struct sigaction action = {};
    action.sa_handler = stopRun;
    action.sa_flags = SA_RESETHAND; // a second signal ends the program
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &g_previousInt);
    ::sigaction(SIGTERM, &action, &g_previousTerm);
}

// Runs the statements here, but none once a stop was asked for.
class StopAwareProgress : public dispatch::RunProgress
{
public:
    void run(Step step, const std::function<void()> &statement) override
    {
        if (g_stopRequested)
            throwCancelled();
        RunProgress::run(step, statement);
        if (g_stopRequested)
            throwCancelled();
    }
};

batch::DispatchBatch::Progress progress()
{
    const bool terminal = ::isatty(2);
    return [terminal](int rows, int pages) {
        if (g_stopRequested)
            dispatch::RunProgress::throwCancelled();
        if (!terminal)
            return;
        std::fprintf(stderr, "\r%d rows, %d pages", rows, pages);
        std::fflush(stderr);
        g_progressShown = true;
    };
}

int run(const batch::BatchOptions &o)
{
    std::unique_ptr<app::ProgramSession> login;
    try {
        login = std::make_unique<app::ProgramSession>(o.databaseFile, o.user, o.passwordFile,
                                                      o.rolePasswordFile, o.company, o.language);
    } catch (const std::exception &error) {
        printError(app::ProgramSession::loginFailure(o.user, error));
        return exitWith(ExitCode::Failure);
    }
    db::Session *session = &login->session();
    handleStopSignals(session);
    // A stop asked for before the statement reached the engine finds nothing
    // to stop: it is repeated until the run ends.
    std::mutex endMutex;
    std::condition_variable endSignal;
    bool ended = false;
    std::thread repeater([&] {
        std::unique_lock lock(endMutex);
        while (!endSignal.wait_for(lock, std::chrono::milliseconds(100), [&] { return ended; })) {
            if (g_stopRequested)
                session->cancel();
        }
    });
    const auto restoreSignals = qScopeGuard([&] {
        {
            const std::lock_guard lock(endMutex);
            ended = true;
        }
        endSignal.notify_one();
        repeater.join();
        handleStopSignals(nullptr);
    });
    try {
        batch::DispatchBatch report(o.filters);
        StopAwareProgress stopAware;
        report.setProgress(&stopAware);
        if (o.output == batch::BatchOptions::Output::Explain) {
            std::fputs(report.explain().toUtf8().constData(), stdout);
            return exitWith(ExitCode::Done);
        }
        const bool pdf = o.output == batch::BatchOptions::Output::Pdf;
        const int count =
            pdf ? report.writePdf(o.file, progress()) : report.writeXlsx(o.file, progress());
        endProgressLine();
        std::fprintf(isStandardOutput(o.file) ? stderr : stdout, "%s: %d %s\n",
                     report::FilePath::display(o.file).toUtf8().constData(), count,
                     pdf ? "pages" : "rows");
        return exitWith(ExitCode::Done);
    } catch (const dispatch::RunStop &stop) {
        printLines(stop.message());
        return exitWith(ExitCode::Stop);
    } catch (const db::DbError &error) {
        printError(app::ErrorTranslation::translate(error.message()));
        // Stopped by SIGINT or SIGTERM: a stop, not a failure.
        return exitWith(error.code() == db::ErrorCancelled ? ExitCode::Stop : ExitCode::Failure);
    } catch (const std::exception &error) {
        printError(QString::fromUtf8(error.what()));
        return exitWith(ExitCode::Failure);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    app::PasswordSource::protectProcess();
    // No window, no display: the report core needs Qt Gui for fonts and
    // painting only, on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto runtimeFolder = app::ProgramStart::quietRuntimeFolder();
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("korva-expedicao"));
    batch::BatchOptions options;
    try {
        // File names byte for byte: Qt's own list turns what is not UTF-8
        // into U+FFFD, which names another file.
        options = batch::BatchOptions::parse(app::ProgramStart::arguments(argc, argv));
    } catch (const batch::InvalidOption &invalid) {
        printError(invalid.message());
        return exitWith(ExitCode::BadCommandLine);
    }
    if (options.help) {
        std::fputs(batch::BatchOptions::helpText().toUtf8().constData(), stdout);
        return exitWith(ExitCode::Done);
    }
    // Before the run: no report is written over what the run reads.
    report::ProtectedFiles::addDatabase(options.databaseFile);
    report::ProtectedFiles::addPasswordFile(options.passwordFile);
    report::ProtectedFiles::addPasswordFile(options.rolePasswordFile);
    if (options.output != batch::BatchOptions::Output::Explain) {
        try {
            report::ProtectedFiles::check(options.file);
        } catch (const std::runtime_error &refused) {
            printError(QString::fromUtf8(refused.what()));
            return exitWith(ExitCode::BadCommandLine);
        }
    }
    return run(options);
}
