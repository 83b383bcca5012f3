#pragma once

#include <QString>
#include <QStringList>
#include <stdexcept>

namespace korva::jobs {

// The mail server a job file names in its [mail] section. The connection is
// always encrypted: "smtps://host[:port]" speaks TLS from the start (port 465
// by default), "smtp://host[:port]" must switch to TLS with STARTTLS before
// anything else is sent (port 587 by default); a server that does not offer
// it is an error. The password is read from passwordFile (owner-only, see
// app::PasswordSource::fromFile) just before each message and wiped after.
struct MailServer
{
    QString url;
    QString user;         // empty: no authentication
    QString passwordFile; // with user
    QString from;         // the sender's address
    QString caFile;       // certificates to trust besides the system's; empty: the system's
    int timeoutSeconds = 60;
};

// One plain-text message with files attached.
struct MailMessage
{
    QStringList to;
    QString subject;
    QString body;            // plain text, UTF-8
    QStringList attachments; // file paths, attached under their file names
};

// A message the server did not take: its reason names the server and, when
// it answered, its reply code.
class MailError : public std::runtime_error
{
public:
    explicit MailError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Sends messages through SMTP with libcurl: TLS as MailServer says, then
// authentication when a user is given, the envelope and a MIME message
// (the body as text/plain in UTF-8, each file base64-encoded).
class MailSender
{
public:
    explicit MailSender(MailServer server);

    // Sends message. Throws MailError when the server cannot be reached,
    // refuses TLS, the login, a recipient or the message; std::runtime_error
    // when the password file cannot be read (never with the password).
    void send(const MailMessage &message) const;

    // The subject as a header value: ASCII as it is, else RFC 2047 UTF-8 words.
    static QByteArray encodedSubject(const QString &subject);

private:
    MailServer m_server;
};

} // namespace korva::jobs
