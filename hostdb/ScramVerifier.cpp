#include "hostdb/ScramVerifier.h"

#include <sodium.h>
#include <stdexcept>

namespace korva::hostdb {

namespace {

using Digest = QByteArray; // 32 bytes

Digest hmacSha256(const QByteArray &key, const QByteArray &message)
{
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(key.constData()),
                                size_t(key.size()));
    crypto_auth_hmacsha256_update(&state,
                                  reinterpret_cast<const unsigned char *>(message.constData()),
                                  static_cast<unsigned long long>(message.size()));
    Digest digest(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char *>(digest.data()));
    sodium_memzero(&state, sizeof state);
    return digest;
}

Digest sha256(const QByteArray &message)
{
    Digest digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(digest.data()),
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       static_cast<unsigned long long>(message.size()));
    return digest;
}

// PBKDF2-HMAC-SHA-256 of one output block: Hi() of RFC 5802.
Digest saltedPassword(const QByteArray &password, const QByteArray &salt, int iterations)
{
    Digest u = hmacSha256(password, salt + QByteArray("\0\0\0\1", 4));
    Digest result = u;
    for (int i = 1; i < iterations; ++i) {
        u = hmacSha256(password, u);
        for (qsizetype k = 0; k < result.size(); ++k)
            result[k] = char(result[k] ^ u[k]);
    }
    sodium_memzero(u.data(), size_t(u.size()));
    return result;
}

} // namespace

QString scramSha256Verifier(const QString &password, const QByteArray &salt, int iterations)
{
    for (QChar c : password) {
        if (c.unicode() < 0x21 || c.unicode() > 0x7e)
            throw std::invalid_argument("a server password must be printable ASCII");
    }
    if (iterations < 1)
        throw std::invalid_argument("SCRAM needs at least one iteration");
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    QByteArray usedSalt = salt;
    if (usedSalt.isEmpty()) {
        usedSalt.resize(16);
        randombytes_buf(usedSalt.data(), size_t(usedSalt.size()));
    }
    QByteArray secret = password.toLatin1();
    Digest salted = saltedPassword(secret, usedSalt, iterations);
    sodium_memzero(secret.data(), size_t(secret.size()));
    const Digest storedKey = sha256(hmacSha256(salted, QByteArrayLiteral("Client Key")));
    const Digest serverKey = hmacSha256(salted, QByteArrayLiteral("Server Key"));
    sodium_memzero(salted.data(), size_t(salted.size()));
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(usedSalt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

} // namespace korva::hostdb
