#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace korva::app {

// What the command-line programs (korva-expedicao, korva-host, korva-sql,
// korva-demodb) share before their own work: one table of exit codes, the
// command line with file names kept as bytes, and a quiet start without a
// window.
class ProgramStart
{
public:
    // The exit codes of every program.
    enum class ExitCode
    {
        Done = 0,
        Failure = 1,        // a database, login or file error
        Stop = 2,           // the run stopped, or there was nothing to do
        BadCommandLine = 3, // an unknown option, a missing or wrong value
    };

    // The table of exit codes as every --help prints it, each line ending
    // with "\n", then "In PROGRAM:" and the program's notes, indented.
    static QString exitCodeHelp(const QString &program, const QStringList &programNotes);

    // argv as texts; a byte that is not UTF-8 is kept (report::FilePath), so
    // that a file name names the file the user gave.
    static QStringList arguments(int argc, char **argv);

    // The first of names that holds bytes that are not UTF-8, or an empty
    // text. For files the data layer opens by their name as text.
    static QString firstRawName(const QStringList &names);
    // The message for such a name, "NAME: the name is not UTF-8 ...", with
    // the name escaped.
    static QString rawNameMessage(const QString &what, const QString &name);

    // For a program without a window, called before its application object:
    // without XDG_RUNTIME_DIR, Qt would warn on standard error and leave a
    // folder /tmp/runtime-USER behind. The variable is pointed at the user's
    // /run/user/UID when that exists, else at a private temporary folder,
    // returned here: keep it until the application object is gone (it is
    // removed with it). Returns null when nothing was needed.
    [[nodiscard]] static std::unique_ptr<QTemporaryDir> quietRuntimeFolder();
};

} // namespace korva::app
