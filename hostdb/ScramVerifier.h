#pragma once

#include <QByteArray>
#include <QString>

namespace korva::hostdb {

// The SCRAM-SHA-256 verifier of a password, in the form the PostgreSQL server
// stores and accepts in ALTER ROLE ... PASSWORD:
// "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>" (base64 parts).
// Computed here, so the password itself never travels to the server nor
// appears in a statement. The password must be ASCII (SASLprep leaves it
// unchanged); throws std::invalid_argument otherwise, or for an empty salt or
// fewer than one iteration. Without a salt, 16 random bytes are used.
QString scramSha256Verifier(const QString &password, const QByteArray &salt = QByteArray(),
                            int iterations = 4096);

} // namespace korva::hostdb
