#pragma once

#include <QString>

#include <memory>

class QIODevice;

namespace korva::report {

// Writes one output file so that it is either replaced whole or left as it
// was. The content goes to a temporary file in the target's folder: an
// unnamed one (O_TMPFILE) where the file system allows, so that nothing is
// left behind whatever ends the process, else a hidden named one. It is
// created with the target's permission bits (a new target: those the
// process's umask gives), so a private report is never readable by others
// while it is written. commit() flushes and syncs it and only then gives it
// the target's name. A target that is not a regular file (a FIFO, a
// character device) is not replaced: the finished content is copied into it
// in place, from a private temporary file in the system's temporary folder.
// /dev/stdout, /dev/stderr, /dev/fd/N and /proc/self/fd/N name the open
// descriptor: the content is written to it as it stands (appended when it
// was opened for appending). Symbolic links are followed (the file they
// point to is written; the link stays). A target that is a protected file
// (ProtectedFiles: the database, a password file) is refused.
//
// Names are taken as FilePath gives them, so a name that is not UTF-8
// reaches the system byte for byte; messages show it with FilePath::display.
// Until commit() succeeds, the destructor removes a named temporary file,
// and so do the signals that end a process by default (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2; the signal then takes
// its previous action). While a writer lives, SIGXFSZ is ignored so that a
// file-size limit makes the write fail with an error instead of ending the
// process. Temporary names too long for the folder are shortened. Every
// error names the path and the system's reason. Qt Core only; use from one
// thread.
class SafeFileWriter
{
public:
    // Creates the temporary file. Throws std::runtime_error when the target
    // cannot be written (a folder, a folder that does not exist, no right,
    // a protected file).
    explicit SafeFileWriter(const QString &target);
    // Removes the temporary file unless committed.
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter &) = delete;
    SafeFileWriter &operator=(const SafeFileWriter &) = delete;

    // The target as given.
    QString target() const { return m_target; }
    // The temporary file, for writers that open files by name: they may
    // truncate and write it, not replace it. A name under /proc/self/fd
    // where the system has one. Empty after commit().
    QString temporaryPath() const { return m_temporary; }
    // The temporary file open for writing, owned by this object. A failing
    // write returns -1 and the first error is kept for commit().
    QIODevice &device();
    // True when the target is a regular file or does not exist yet (it is
    // replaced by a rename); false when it is written in place.
    bool replacesTarget() const { return !m_inPlace; }

    // Throws std::runtime_error, naming the path and the reason, when a
    // write to device() has failed; the temporary file is then removed.
    // Does nothing otherwise. For writers whose own error says less.
    void checkWrites();

    // Makes the content the target's. Throws std::runtime_error, naming the
    // path and the reason, when a write failed earlier, when flushing,
    // syncing or renaming fails; the target is then untouched (a regular
    // target) and the temporary file removed.
    void commit();

    // The temporary name used for target (before any shortening to the
    // folder's name length), for tests: "." + name + ".XXXXXXXX.tmp".
    static QString temporaryNameFor(const QString &fileName, quint32 token);

private:
    class Device;
    int createTemporary(const QByteArray &folder, unsigned mode);
    void copyInPlace(int fd);
    void linkInPlace(int fd);
    void removeTemporary(bool unlinkFile = true);
    [[noreturn]] void fail(const QString &path, int error);

    QString m_target;
    QByteArray m_destination; // the file that takes the content (links followed)
    QByteArray m_folder;      // where the temporary file lives
    QByteArray m_named;       // the named temporary file; empty when unnamed
    QString m_temporary;      // what temporaryPath() gives
    bool m_inPlace = false;
    int m_outputFd = -1; // the descriptor a /dev/fd/N target names (a duplicate)
    bool m_hasMode = false;
    unsigned m_mode = 0;
    int m_slot = -1;
    std::unique_ptr<Device> m_device;
};

} // namespace korva::report
