/*
 * Checks its input, turns password and salt into one salted key and derives from that the two keys
 * placed in the returned text, wiping its copy of the password and the salted key on the way.
 */
#include "hostdb/ScramVerifier.h"

#include "db/Scram.h"

#include <sodium.h>
#include <stdexcept>

namespace korva::hostdb {

QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations)
{
    for (QChar c : password) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            throw std::invalid_argument("a server password must be printable ASCII");
    }
    if (iterations < 1)
        throw std::invalid_argument("SCRAM needs at least one iteration");
    // The call returns 1 when the library is already initialised, so only a negative result is a
    // failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    QByteArray usedSalt = salt;
    // With a fresh random salt, the same password gives a different verifier on each call.
    if (usedSalt.isEmpty()) {
        usedSalt.resize(16);
        randombytes_buf(usedSalt.data(), size_t(usedSalt.size()));
    }
    QByteArray secret = password.toLatin1();
    QByteArray salted = db::Scram::saltedPassword(secret, usedSalt, iterations);
    db::Scram::wipe(secret);
    const QByteArray storedKey = db::Scram::sha256(db::Scram::clientKey(salted));
    const QByteArray serverKey = db::Scram::hmacSha256(salted, QByteArrayLiteral("Server Key"));
    // Wiped only now, because both keys above are derived from it.
    db::Scram::wipe(salted);
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(usedSalt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

} // namespace korva::hostdb
