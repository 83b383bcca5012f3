/*
 * Sends one message per call through libcurl. Each send sets up a fresh handle with the
 * connection, the login, the envelope, the headers and the MIME body, then makes the whole
 * exchange in one blocking call; between sends only the server's settings are kept. During the
 * exchange a callback notes the server's latest reply, from which the reason of a refusal is
 * taken. Setup errors and failed transfers alike leave as exceptions, and the owning pointers free
 * the libcurl objects on the way out.
 */
#include "jobs/MailSender.h"

#include "app/PasswordSource.h"
#include "db/Secret.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QScopeGuard>
#include <QUuid>
#include <curl/curl.h>
#include <memory>

namespace korva::jobs {

namespace {

// The overload is chosen by the pointer's type, so one deleter frees each of the three kinds with
// the libcurl function that belongs to it.
struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_mime *mime) const { curl_mime_free(mime); }
    void operator()(curl_slist *list) const { curl_slist_free_all(list); }
};

template <typename T> using CurlPtr = std::unique_ptr<T, CurlDeleter>;

// libcurl copies the line, so a temporary may be passed. When appending fails it returns null and
// leaves the old list intact, still owned by list. On success the old pointer must be released
// before the reset: for a list that was not empty, grown is that same pointer, and reset would
// free it.
void append(CurlPtr<curl_slist> &list, const QByteArray &line)
{
    curl_slist *grown = curl_slist_append(list.get(), line.constData());
    if (!grown)
        throw MailError(QStringLiteral("out of memory while preparing the message"));
    (void)list.release();
    list.reset(grown);
}

QString contentType(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return QStringLiteral("application/pdf");
    if (suffix == QLatin1String("xlsx"))
        return QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    return QStringLiteral("application/octet-stream");
}

QByteArray rfc2822Date()
{
    const QDateTime now = QDateTime::currentDateTime();
    // The zone is built as sign, hours and minutes. An offset of -210 minutes has the magnitude
    // 210, then 210 / 60 = 3 and 210 % 60 = 30, which gives "-0330". Splitting the magnitude keeps
    // a minus sign out of the two numbers.
    const int offset = now.offsetFromUtc() / 60;
    const int magnitude = offset < 0 ? -offset : offset;
    // The C locale keeps the names of days and months in English, as mail dates require, whatever
    // the system's language.
    return QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")).toLatin1() +
           (offset < 0 ? "-" : "+") + QByteArray::number(magnitude / 60).rightJustified(2, '0') +
           QByteArray::number(magnitude % 60).rightJustified(2, '0');
}

// Keeps the server's last reply line (only what the server sends: the
// client's lines, its login among them, are never looked at).
int keepReply(CURL *, curl_infotype type, char *data, size_t size, void *lastReply)
{
    // The data has no terminating zero, so its size must be given. Each line replaces the one
    // before, which leaves the last.
    if (type == CURLINFO_HEADER_IN)
        *static_cast<QByteArray *>(lastReply) = QByteArray(data, qsizetype(size)).trimmed();
    return 0;
}

} // namespace

MailError::MailError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

MailSender::MailSender(MailServer server) : m_server(std::move(server))
{
    // A local static is initialised once, so libcurl is set up by the first sender and not again
    // by later ones. If that failed, each later constructor throws too.
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised)
        throw MailError(QStringLiteral("the mail library could not be initialised"));
}

QByteArray MailSender::encodedSubject(const QString &subject)
{
    bool ascii = true;
    // Control characters count as not ASCII, so a subject with a line break is encoded as well and
    // does not break the header.
    for (const QChar c : subject)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            ascii = false;
    if (ascii)
        return subject.toLatin1();
    // Encoded words of at most 75 characters, split between characters.
    QByteArray out;
    QString rest = subject;
    while (!rest.isEmpty()) {
        qsizetype take = rest.size();
        // 60 base64 characters hold 45 bytes, and with the 12 characters around them a word has
        // 72, within the 75 allowed. That is room for 45 plain letters, or for 22 letters of two
        // bytes such as "ã".
        while (take > 1 && rest.left(take).toUtf8().toBase64().size() > 60)
            --take;
        // A cut in front of a low surrogate would tear a pair apart, so the whole pair moves to
        // the next word. At least 15 units fit the limit, so take does not reach zero and the loop
        // moves on.
        if (take < rest.size() && rest.at(take).isLowSurrogate())
            --take;
        // A line break followed by a space continues the header, and readers drop the blank
        // between two encoded words, so the subject is joined again without a gap.
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + rest.left(take).toUtf8().toBase64() + "?=";
        rest = rest.mid(take);
    }
    return out;
}

void MailSender::send(const MailMessage &message) const
{
    const QString where = QStringLiteral("mail server %1").arg(m_server.url);
    const bool implicitTls = m_server.url.startsWith(QLatin1String("smtps://"));
    if (!implicitTls && !m_server.url.startsWith(QLatin1String("smtp://")))
        throw MailError(
            QStringLiteral("%1: the address must begin with smtps:// or smtp://").arg(where));
    CurlPtr<CURL> curl(curl_easy_init());
    if (!curl)
        throw MailError(QStringLiteral("%1: cannot start a connection").arg(where));
    CURL *c = curl.get();
    // Zeroed, so that an empty text after a failure shows libcurl wrote none; the general text for
    // the error code is used then.
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    const QByteArray url = m_server.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // smtp:// must switch to TLS (STARTTLS) or fail; smtps:// is TLS throughout.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    const QByteArray caFile = QFile::encodeName(m_server.caFile);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
    // Bounds the whole transfer, attachments included, while the limit above is for connecting
    // only. Large files on a slow line need a larger value.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(m_server.timeoutSeconds));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    QByteArray lastReply;
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, keepReply);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lastReply);
    // libcurl calls the debug function only in verbose mode; without this line lastReply would
    // stay empty.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    QByteArray user = m_server.user.toUtf8();
    QByteArray password;
    // Set up before the password is read, so that it is wiped on each way out, the exceptions
    // below included.
    const auto wipe = qScopeGuard([&] { db::Secret::wipe(password); });
    if (!m_server.user.isEmpty()) {
        QString text = app::PasswordSource::fromFile(m_server.passwordFile);
        password = text.toUtf8();
        // The UTF-16 text is a second copy of the password and is not needed once the bytes exist.
        db::Secret::wipe(text);
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = "<" + m_server.from.toUtf8() + ">";
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    // These addresses form the envelope and decide the delivery; the To header below is only what
    // the reader sees. libcurl keeps the pointer and does not copy the list, so it must live until
    // the transfer is over, as must the headers.
    CurlPtr<curl_slist> recipients;
    for (const QString &to : message.to)
        append(recipients, "<" + to.toUtf8() + ">");
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    CurlPtr<curl_slist> headers;
    append(headers, "Date: " + rfc2822Date());
    append(headers, "From: " + m_server.from.toUtf8());
    append(headers, "To: " + message.to.join(QStringLiteral(", ")).toUtf8());
    append(headers, "Subject: " + encodedSubject(message.subject));
    // Takes what follows the first "@". A sender without one gives an empty domain, and the fixed
    // name is used in the identifier instead.
    const QString domain = m_server.from.section(QLatin1Char('@'), 1);
    append(headers, "Message-ID: <" +
                        QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" +
                        (domain.isEmpty() ? QByteArray("korva-jobs") : domain.toUtf8()) + ">");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    CurlPtr<curl_mime> mime(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    const QByteArray body = message.body.toUtf8();
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    for (const QString &path : message.attachments) {
        curl_mimepart *part = curl_mime_addpart(mime.get());
        // Only the path is noted here; the contents are read during the transfer, so the file must
        // stay in place until then.
        if (curl_mime_filedata(part, QFile::encodeName(path).constData()) != CURLE_OK)
            throw MailError(QStringLiteral("%1: cannot attach %2").arg(where, path));
        curl_mime_type(part, contentType(path).toLatin1().constData());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    const CURLcode result = curl_easy_perform(c);
    if (result != CURLE_OK) {
        // Stays 0 if no reply came. A 550 with a stored line is reported in the server's words; a
        // connection lost after a 250 is reported in the library's.
        long reply = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply);
        // A refusal is told by the server's own words; anything else
        // (no connection, no TLS, a time-out) by the library's.
        const QString reason =
            reply >= 400 && !lastReply.isEmpty()
                ? QStringLiteral("the server replied \"%1\"").arg(QString::fromUtf8(lastReply))
                : QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(result));
        throw MailError(
            QStringLiteral("%1: message \"%2\" not sent: %3").arg(where, message.subject, reason));
    }
}

} // namespace korva::jobs
