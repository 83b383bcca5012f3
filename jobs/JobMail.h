#pragma once

#include "jobs/DateWindow.h"
#include "jobs/EachLoadList.h"
#include "jobs/JobSettings.h"
#include "jobs/MailSender.h"

#include <QList>

namespace korva::jobs {

// The messages a job sends after its run, as its settings ask: one with
// every file, or one per load list with its files; each a plain-text body
// (in Portuguese, for the office that reads it) listing the files with their
// pages or rows, the failures with their reasons, and the totals. Nothing is
// sent for a run with nothing in it unless mail_when_empty asks.
class JobMail
{
public:
    JobMail(const JobSettings &job, const DateWindow &window);

    // The messages for result (empty when the job mails nobody).
    QList<MailMessage> messages(const EachLoadListResult &result) const;
    // The message for a job that could not run at all (login, listing).
    MailMessage failure(const QString &reason) const;

private:
    QString subject(const QString &loadList) const;
    MailMessage message(const QList<LoadListFile> &files, const QString &loadList,
                        const EachLoadListResult *whole) const;

    const JobSettings &m_job;
    DateWindow m_window;
};

} // namespace korva::jobs
