#pragma once

#include "db/DbExport.h"

#include <QByteArray>

namespace korva::db {

// SCRAM-SHA-256's computations (RFC 5802, RFC 7677) on raw bytes, shared by
// the verifiers the host database keeps and the proof a session gives for a
// role's password. Every value is 32 bytes unless said otherwise.
class KORVA_DB_EXPORT Scram
{
public:
    static QByteArray hmacSha256(const QByteArray &key, const QByteArray &message);
    static QByteArray sha256(const QByteArray &message);
    // PBKDF2-HMAC-SHA-256 of one output block (Hi() of RFC 5802);
    // iterations >= 1. Throws std::runtime_error when libsodium cannot start.
    static QByteArray saltedPassword(const QByteArray &password, const QByteArray &salt,
                                     int iterations);
    // HMAC(salted, "Client Key").
    static QByteArray clientKey(const QByteArray &salted);
    // ClientKey XOR HMAC(SHA-256(ClientKey), message): proves the password to
    // whoever keeps its verifier, for that message only, and reveals neither
    // the password nor the client key.
    static QByteArray clientProof(const QByteArray &password, const QByteArray &salt,
                                  int iterations, const QByteArray &message);
    // Overwrites bytes in memory.
    static void wipe(QByteArray &bytes);
};

} // namespace korva::db
