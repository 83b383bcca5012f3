/*
 * Carries one job from login to mail: it opens a session, lets EachLoadList write the files while
 * a callback prints a line for each, prints a total and sends the messages that JobMail composes.
 * A failed login or listing ends the run early with a Failed status and a failure message. A file
 * that could not be written is only printed at first, and marks the status once the listing is
 * over. Mail has a flag of its own, so a refused message leaves the status as it was.
 */
#include "jobs/JobRunner.h"

#include "app/ErrorTranslation.h"
#include "app/ProgramSession.h"
#include "db/DbError.h"
#include "jobs/EachLoadList.h"
#include "jobs/JobMail.h"
#include "jobs/MailSender.h"

#include <memory>

namespace korva::jobs {

namespace {

// Flushes after every line, so that lines on out and err keep their order when both go to the same
// log.
void print(std::FILE *stream, const QString &text)
{
    std::fprintf(stream, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stream);
}

} // namespace

// The job is kept by reference and the sender by pointer, so both must outlive the runner; the
// window is held by value.
JobRunner::JobRunner(const JobSettings &job, const DateWindow &window, const MailSender *mail)
    : m_job(job), m_window(window), m_mail(mail)
{}

JobOutcome JobRunner::run(std::FILE *out, std::FILE *err) const
{
    const batch::BatchOptions &o = m_job.login;
    const QString prefix = m_job.name.isEmpty()
                               ? QStringLiteral("korva-jobs: ")
                               : QStringLiteral("korva-jobs: job %1: ").arg(m_job.name);
    const JobMail mail(m_job, m_window);
    JobOutcome outcome;
    // Does nothing without a sender or a recipient. A send that throws is printed and flagged
    // here, so the messages after it are still tried.
    const auto send = [&](const MailMessage &message) {
        if (!m_mail || message.to.isEmpty())
            return;
        try {
            m_mail->send(message);
            print(out, QStringLiteral("mailed \"%1\" to %2 (%3 file(s))")
                           .arg(message.subject, message.to.join(QStringLiteral(", ")))
                           .arg(message.attachments.size()));
        } catch (const std::exception &error) {
            print(err, prefix + QString::fromUtf8(error.what()));
            outcome.mailFailed = true;
        }
    };

    // Declared outside the try block so that the session stays open while the reports are written,
    // though no later line names it; it ends when run returns.
    std::unique_ptr<app::ProgramSession> login;
    try {
        login = std::make_unique<app::ProgramSession>(o.databaseFile, o.user, o.passwordFile,
                                                      o.rolePasswordFile, o.company, o.language);
    } catch (const std::exception &error) {
        const QString reason = app::ProgramSession::loginFailure(o.user, error);
        print(err, prefix + reason);
        outcome.status = JobOutcome::Status::Failed;
        send(mail.failure(reason));
        return outcome;
    }

    EachLoadListResult result;
    try {
        result = EachLoadList(m_job, m_window).run([&](const LoadListFile &file) {
            if (file.written())
                print(out, QStringLiteral("%1: %2 %3 (load list %4, %5)")
                               .arg(file.path)
                               .arg(file.count)
                               .arg(file.unit())
                               .arg(file.loadList)
                               .arg(file.date.toString(QStringLiteral("dd/MM/yyyy"))));
            else
                print(err, prefix + QStringLiteral("%1: load list %2 not written: %3")
                                        .arg(file.path)
                                        .arg(file.loadList)
                                        .arg(file.error));
        });
    } catch (const std::exception &error) {
        // Only the text of a database error goes through the translation; other exceptions are
        // shown in their own words.
        const auto *dbError = dynamic_cast<const db::DbError *>(&error);
        const QString reason =
            QStringLiteral("cannot list the load lists: %1")
                .arg(dbError ? app::ErrorTranslation::translate(dbError->message())
                             : QString::fromUtf8(error.what()));
        print(err, prefix + reason);
        outcome.status = JobOutcome::Status::Failed;
        send(mail.failure(reason));
        return outcome;
    }
    print(out,
          QStringLiteral("%1total: %2 file(s) written (%3 pages, %4 rows), %5 failed; "
                         "%6 load list(s) of %7, %8 with nothing to print")
              .arg(m_job.name.isEmpty() ? QString() : QStringLiteral("job %1 ").arg(m_job.name))
              .arg(result.written())
              .arg(result.total(JobOutput::Format::Pdf))
              .arg(result.total(JobOutput::Format::Xlsx))
              .arg(result.failed())
              .arg(result.loadLists)
              .arg(m_window.text())
              .arg(result.skipped));
    // Failure is tested first: 3 files written and 1 failed make the job Failed. Without failures
    // an empty file list means Nothing, and otherwise the initial Done stands.
    if (result.failed() > 0)
        outcome.status = JobOutcome::Status::Failed;
    else if (result.files.isEmpty())
        outcome.status = JobOutcome::Status::Nothing;
    // Reached with failed reports too, so the files that were written can still be mailed.
    for (const MailMessage &message : mail.messages(result))
        send(message);
    return outcome;
}

} // namespace korva::jobs
