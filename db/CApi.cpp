// The C interface of korva_db.h over Session.

#include "db/korva_db.h"

#include "db/DbError.h"
#include "db/Session.h"

#include <QDateTime>
#include <cstring>

using korva::db::DbError;
using korva::db::Session;

namespace {

// Writes at most size - 1 bytes and then a zero byte; a longer text is cut without an error. A
// null buffer or a size of 0 makes the call do nothing.
void copyText(const QString &text, char *buffer, size_t size)
{
    if (!buffer || size == 0)
        return;
    const QByteArray utf8 = text.toUtf8();
    // The loop below only acts on a cut text. With size 2 and "é" (bytes C3 A9) length starts at
    // 1, the first dropped byte A9 is a continuation byte, and length falls to 0.
    size_t length = std::min(size - 1, size_t(utf8.size()));
    // Never cut a UTF-8 sequence in half.
    while (length > 0 && length < size_t(utf8.size()) && (utf8[qsizetype(length)] & 0xC0) == 0x80)
        --length;
    std::memcpy(buffer, utf8.constData(), length);
    buffer[length] = '\0';
}

// Passes on fn's result, or turns a DbError or std::exception into -1 with its message in error,
// so that neither reaches the C caller. On success error is left as it was.
template <typename Fn> int guarded(char *error, size_t errorSize, Fn fn)
{
    try {
        return fn();
    } catch (const DbError &e) {
        copyText(e.message(), error, errorSize);
    } catch (const std::exception &e) {
        copyText(QString::fromUtf8(e.what()), error, errorSize);
    }
    return -1;
}

} // namespace

extern "C" {

korva_db_session *korva_db_connect(const char *file, const char *user, const char *password,
                                   char *error, size_t error_size)
{
    // Stays null when the lambda throws; that null is the failure signal, since guarded's result
    // is not used here.
    korva_db_session *handle = nullptr;
    guarded(error, error_size, [&] {
        std::unique_ptr<Session> session = Session::connect(
            QString::fromUtf8(file ? file : ""), QString::fromUtf8(user ? user : ""),
            QString::fromUtf8(password ? password : ""));
        // The handle owns its session until korva_db_disconnect.
        handle = session.release()->handle();
        return 0;
    });
    return handle;
}

int korva_db_execute(korva_db_session *s, const char *sql, char *error, size_t error_size)
{
    return guarded(error, error_size, [&] {
        Session *session = Session::fromHandle(s);
        if (!session)
            throw DbError(-4, QStringLiteral("no session"));
        session->execute(QString::fromUtf8(sql ? sql : ""));
        return 0;
    });
}

// Returns 0 with the first value as text, 1 when there is no row, and -1 on an error; value is
// emptied first, so it holds no stale text in the last two cases.
int korva_db_query_value(korva_db_session *s, const char *sql, char *value, size_t value_size,
                         char *error, size_t error_size)
{
    copyText(QString(), value, value_size);
    return guarded(error, error_size, [&] {
        Session *session = Session::fromHandle(s);
        if (!session)
            throw DbError(-4, QStringLiteral("no session"));
        bool hasRow = false;
        const QVariant v = session->queryValue(QString::fromUtf8(sql ? sql : ""), {}, &hasRow);
        if (!hasRow)
            return 1;
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads "0.3". An SQL NULL that
        // converts to an empty string still returns 0, unlike a missing row.
        QString text;
        if (v.typeId() == QMetaType::QDateTime)
            text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        else if (v.typeId() == QMetaType::Double)
            text = QString::number(v.toDouble(), 'g', 15);
        else
            text = v.toString();
        copyText(text, value, value_size);
        return 0;
    });
}

void korva_db_disconnect(korva_db_session *s)
{
    delete Session::fromHandle(s);
}

} // extern "C"
