#pragma once

#include <QString>

namespace korva::report {

// The files no output of this process may be written over: the database a
// session works on, with the files the engine keeps beside it, and the
// password files the process was given. SafeFileWriter checks every target
// against them, so the report programs, the print form's PDF and the export
// dialog refuse alike; a program may check a target before it starts its
// run. A file is the same as a protected one when both exist and share
// device and inode (symbolic links followed), or, when the target does not
// exist yet, when both names lead to the same place. Thread-safe; the
// registrations last until clear().
class ProtectedFiles
{
public:
    // Protects the database file (a server address is ignored), its -wal,
    // -shm and -journal files and its .credentials file.
    static void addDatabase(const QString &file);
    // Protects a file holding passwords ("-" and an empty name are ignored).
    static void addPasswordFile(const QString &file);

    // Throws std::runtime_error naming the target and the protected file
    // when target is one of them. Does nothing otherwise.
    static void check(const QString &target);

    // Forgets every registration (for tests).
    static void clear();
};

} // namespace korva::report
