// korva-jobs: the dispatch report per load list, by itself (see --help).

#include "app/PasswordSource.h"
#include "jobs/DateWindow.h"
#include "jobs/JobFile.h"
#include "jobs/JobRunner.h"
#include "jobs/JobsOptions.h"
#include "jobs/MailSender.h"

#include <QDate>
#include <QGuiApplication>
#include <cstdio>
#include <memory>

using namespace korva;

namespace {

void printError(const QString &text)
{
    std::fprintf(stderr, "korva-jobs: %s\n", text.toLocal8Bit().constData());
}

// The exit code of all jobs together: a failure first, then a message not
// sent, then nothing at all.
int exitCode(const QList<jobs::JobOutcome> &outcomes, bool quietIfEmpty)
{
    bool mailFailed = false;
    bool anything = false;
    for (const jobs::JobOutcome &outcome : outcomes) {
        if (outcome.status == jobs::JobOutcome::Status::Failed)
            return 1;
        // Only remembered for now, because a later job may still turn out Failed, which comes
        // first.
        mailFailed = mailFailed || outcome.mailFailed;
        anything = anything || outcome.status == jobs::JobOutcome::Status::Done;
    }
    if (mailFailed)
        return 4;
    // One Done job is enough for 0: Done with Nothing gives 0, Nothing with Nothing gives 2, or 0
    // if quietIfEmpty is set.
    return anything || quietIfEmpty ? 0 : 2;
}

int runJobs(const QList<jobs::JobSettings> &settings, const jobs::MailSender *mail)
{
    // Taken once, so that all jobs count their windows from the same day even if the run passes
    // midnight.
    const QDate today = QDate::currentDate();
    QList<jobs::JobOutcome> outcomes;
    bool quietIfEmpty = true;
    for (const jobs::JobSettings &job : settings) {
        const auto window = jobs::DateWindow::parse(job.windowWords, today);
        // The runner refers to job, which stays in settings for the whole call. A failed login or
        // report comes back as an outcome, so the next job still runs.
        outcomes << jobs::JobRunner(job, window, mail).run(stdout, stderr);
        // Holds only if each job asks for it: a single job without the setting makes an entirely
        // empty run end with 2.
        quietIfEmpty = quietIfEmpty && job.quietIfEmpty;
    }
    return exitCode(outcomes, quietIfEmpty);
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes first, so that it is in force before a login or mail password is read.
    app::PasswordSource::protectProcess();
    // No window, no display: the report core needs Qt Gui for fonts and
    // painting only, on the offscreen platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("korva-jobs"));
    jobs::JobsOptions options;
    try {
        // Qt has already taken out the options it handles itself, so the parser sees the remaining
        // ones.
        options = jobs::JobsOptions::parse(QCoreApplication::arguments());
    } catch (const batch::InvalidOption &invalid) {
        printError(invalid.message());
        return 3;
    }
    if (options.help) {
        std::fputs(jobs::JobsOptions::helpText().toUtf8().constData(), stdout);
        return 0;
    }
    try {
        // A job given by options has no mail server, hence the null sender.
        if (options.mode == jobs::JobsOptions::Mode::EachLoadList)
            return runJobs({options.job}, nullptr);
        // The whole file is read before the first job starts, so an error in a late section keeps
        // the earlier jobs from running too.
        const jobs::JobFile file = jobs::JobFile::read(options.jobFile, QDate::currentDate());
        if (options.checkOnly) {
            std::printf("%s: %lld job(s), ok\n", options.jobFile.toLocal8Bit().constData(),
                        static_cast<long long>(file.jobs.size()));
            return 0;
        }
        // Owns the sender until runJobs has returned; the runners get only the plain pointer,
        // which is null for a file without a mail server.
        std::unique_ptr<jobs::MailSender> mail;
        if (file.hasMail)
            mail = std::make_unique<jobs::MailSender>(file.mail);
        return runJobs(file.jobs, mail.get());
    } catch (const jobs::JobFileError &error) {
        // The line is named only when the error has one, as in "FILE:12: reason".
        printError(error.line() > 0
                       ? QStringLiteral("%1:%2: %3")
                             .arg(options.jobFile)
                             .arg(error.line())
                             .arg(error.reason())
                       : QStringLiteral("%1: %2").arg(options.jobFile, error.reason()));
        return 3;
    } catch (const std::exception &error) {
        // What arrives here is not the job file's fault, for example a mail library that could not
        // be initialised, so the code is 1 and not 3.
        printError(QString::fromUtf8(error.what()));
        return 1;
    }
}
