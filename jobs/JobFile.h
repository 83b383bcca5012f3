#pragma once

#include "jobs/JobSettings.h"
#include "jobs/MailSender.h"

#include <QDate>
#include <QList>
#include <QString>
#include <stdexcept>

namespace korva::jobs {

// A job file refused: the line (1-based; 0 for the file as a whole) and why.
class JobFileError : public std::runtime_error
{
public:
    JobFileError(int line, const QString &reason);
    int line() const { return m_line; }
    QString reason() const { return m_reason; }

private:
    int m_line;
    QString m_reason;
};

// The jobs a plant writes once and runs every day (korva-jobs --jobs FILE):
// lines "key = value" in sections, "#" or ";" starting a comment line.
//
//   [mail]                     the mail server, for every job that mails
//   server = smtps://mail.example.com       (or smtp://host:587 with STARTTLS)
//   user = relatorios@example.com           (optional: no authentication)
//   password_file = smtp.password           (owner-only; with user)
//   from = relatorios@example.com
//   ca_file = /etc/ssl/certs/ca.pem         (optional)
//
//   [job NAME]                 one per job, NAME unique
//   db = FILE|URI              user = U      password_file = F (owner-only)
//   role_password_file = F     company = N   language = 1|2|3  (optional)
//   filters = --region 3 --lines 3,12      (korva-expedicao's filter and
//                                           choice options; optional)
//   window = yesterday         (see DateWindow)
//   reports = analytic pdf, synthetic xlsx (default analytic pdf)
//   folder = /srv/expedicao    (an existing folder)
//   pattern = romaneio-{load_list}-{date}-{type}.{ext}  (see FileNamePattern)
//   quiet_if_empty = yes|no    mail_to = a@x, b@y   subject = TEXT ({window}, {job},
//   mail_per = job|load-list   mail_when_empty = yes|no     {load_list} replaced)
//
// Relative paths are taken from the job file's folder. The whole file is
// checked before any job runs: every key known and given once, every value
// valid, the password files present and private, the folders there.
struct JobFile
{
    bool hasMail = false;
    MailServer mail;
    QList<JobSettings> jobs;

    // Reads and checks the file at path (refused when group or others may
    // write it); today for the windows' check. Throws JobFileError.
    static JobFile read(const QString &path, const QDate &today);
    // The same for text, relative paths taken from folder.
    static JobFile parse(const QString &text, const QString &folder, const QDate &today);
};

} // namespace korva::jobs
