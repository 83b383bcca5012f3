/*
 * Computes the client's side of SCRAM-SHA-256 with libsodium's HMAC and hash. clientProof() drives
 * the rest: the password is stretched with the salt, the client key is derived from the result,
 * and that key is masked with a signature over the message. Nothing is kept between calls, and the
 * salted password is overwritten once the client key exists.
 */
#include "db/Scram.h"

#include <sodium.h>
#include <stdexcept>

namespace korva::db {

QByteArray Scram::hmacSha256(const QByteArray &key, const QByteArray &message)
{
    crypto_auth_hmacsha256_state state;
    crypto_auth_hmacsha256_init(&state, reinterpret_cast<const unsigned char *>(key.constData()),
                                size_t(key.size()));
    crypto_auth_hmacsha256_update(&state,
                                  reinterpret_cast<const unsigned char *>(message.constData()),
                                  static_cast<unsigned long long>(message.size()));
    QByteArray digest(crypto_auth_hmacsha256_BYTES, Qt::Uninitialized);
    crypto_auth_hmacsha256_final(&state, reinterpret_cast<unsigned char *>(digest.data()));
    sodium_memzero(&state, sizeof state);
    return digest;
}

QByteArray Scram::sha256(const QByteArray &message)
{
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(digest.data()),
                       reinterpret_cast<const unsigned char *>(message.constData()),
                       static_cast<unsigned long long>(message.size()));
    return digest;
}

QByteArray Scram::saltedPassword(const QByteArray &password, const QByteArray &salt, int iterations)
{
    // A repeated call returns 1, not an error, so initialising on each use does no harm.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
    // The suffix is block number 1 as four big-endian bytes, as PBKDF2 requires; the explicit
    // length keeps the zero bytes.
    QByteArray u = hmacSha256(password, salt + QByteArray("\0\0\0\1", 4));
    QByteArray result = u;
    // The first round is done above: 4096 iterations make 4095 passes here.
    for (int i = 1; i < iterations; ++i) {
        u = hmacSha256(password, u);
        for (qsizetype k = 0; k < result.size(); ++k)
            result[k] = char(result[k] ^ u[k]);
    }
    // With one iteration u still shares its buffer with result; data() detaches it first, so
    // result survives.
    wipe(u);
    return result;
}

QByteArray Scram::clientKey(const QByteArray &salted)
{
    return hmacSha256(salted, QByteArrayLiteral("Client Key"));
}

QByteArray Scram::clientProof(const QByteArray &password, const QByteArray &salt, int iterations,
                              const QByteArray &message)
{
    QByteArray salted = saltedPassword(password, salt, iterations);
    QByteArray proof = clientKey(salted);
    wipe(salted);
    const QByteArray signature = hmacSha256(sha256(proof), message);
    for (qsizetype k = 0; k < proof.size(); ++k)
        proof[k] = char(proof[k] ^ signature[k]);
    return proof;
}

void Scram::wipe(QByteArray &bytes)
{
    if (!bytes.isEmpty())
        sodium_memzero(bytes.data(), size_t(bytes.size()));
}

} // namespace korva::db
