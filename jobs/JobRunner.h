#pragma once

#include "jobs/DateWindow.h"
#include "jobs/JobSettings.h"

#include <cstdio>

namespace korva::jobs {

class MailSender;

// How a job ended, for the program's exit code.
struct JobOutcome
{
    enum class Status
    {
        Done,    // every report written
        Nothing, // no load list with anything the user may see
        Failed,  // the login, the listing or at least one report failed
    };
    Status status = Status::Done;
    bool mailFailed = false; // a message the server did not take
};

// Runs one job: logs in as its user as the programs do (password from its
// file, the role KORVA_USER enabled, the session set to work for its
// company, handed to the "Data_Base" database), runs every load list of the
// window (EachLoadList), prints a line per file and a total, and sends its
// mail. Never throws: every failure is printed on err (and mailed).
class JobRunner
{
public:
    // mail: the sender of the job file's server; null when none.
    JobRunner(const JobSettings &job, const DateWindow &window, const MailSender *mail);

    // Summary lines go to out, errors to err.
    JobOutcome run(std::FILE *out, std::FILE *err) const;

private:
    const JobSettings &m_job;
    DateWindow m_window;
    const MailSender *m_mail;
};

} // namespace korva::jobs
