/*
 * Overwrites strings and raw buffers with sodium_memzero, which the compiler may not optimise away
 * as it could a plain memset before a release.
 */
#include "db/Secret.h"

#include <sodium.h>

namespace korva::db {

void Secret::wipe(QString &secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()) * sizeof(QChar));
    secret.clear();
}

void Secret::wipe(char *data, size_t size)
{
    if (data && size > 0)
        sodium_memzero(data, size);
}

void Secret::wipe(QByteArray &secret)
{
    if (!secret.isEmpty())
        sodium_memzero(secret.data(), size_t(secret.size()));
    secret.clear();
}

} // namespace korva::db
