#pragma once

#include "db/DbExport.h"

#include <QByteArray>
#include <QString>

namespace korva::db {

// Secrets (passwords, statements that carry one) are overwritten in memory
// once they have been used, so that no copy outlives its use in the heap.
class KORVA_DB_EXPORT Secret
{
public:
    // Overwrites the characters in memory, then empties the string.
    static void wipe(QString &secret);
    static void wipe(QByteArray &secret);
    // Overwrites size bytes at data (a C library's buffer).
    static void wipe(char *data, size_t size);
};

} // namespace korva::db
