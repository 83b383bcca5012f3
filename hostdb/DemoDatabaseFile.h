#pragma once

#include <QString>

namespace korva::hostdb {

// The demo database of a program that finds none: created once, complete,
// however many processes ask for it at the same moment.
class DemoDatabaseFile
{
public:
    // Makes sure 'file' holds a complete demo database of 'boxes' boxes with
    // its owner-only credentials file beside it. The first caller builds it
    // under a temporary name and renames it into place; callers that come
    // while it is being built wait for it (an exclusive lock on
    // "<file>.lock") and then use it. Returns true when this call created
    // it. Throws std::runtime_error when it cannot be created.
    static bool ensure(const QString &file, int boxes);

    // Builds a new demo database at 'file' (replacing one that is there),
    // with fresh random passwords in its credentials file. Not safe against
    // a concurrent call for the same file: ensure() is. Throws
    // std::runtime_error, or db::DbError from the database.
    static void create(const QString &file, int boxes);
};

} // namespace korva::hostdb
