/*
 * Helpers for the start of a command-line program: help text, arguments, file name checks and the
 * runtime folder. Names go through report::FilePath on the way in, which lets firstRawName() find
 * those that are not UTF-8 and rawNameMessage() show them.
 */
#include "app/ProgramStart.h"

#include "report/FilePath.h"

#include <QDir>
#include <QFile>
#include <sys/stat.h>
#include <unistd.h>

namespace korva::app {

QString ProgramStart::exitCodeHelp(const QString &program, const QStringList &programNotes)
{
    // These numbers repeat the values of ExitCode; a change to one must be made in the other.
    QString text = QStringLiteral("Exit codes (the same for korva-expedicao, korva-host, korva-sql "
                                  "and korva-demodb):\n"
                                  "  0  done\n"
                                  "  1  failure: a database, login or file error\n"
                                  "  2  a stop, or nothing to do\n"
                                  "  3  bad command line\n");
    if (!programNotes.isEmpty())
        text += QStringLiteral("  In %1:\n").arg(program);
    for (const QString &note : programNotes)
        text += QStringLiteral("     ") + note + QLatin1Char('\n');
    return text;
}

QStringList ProgramStart::arguments(int argc, char **argv)
{
    QStringList list;
    list.reserve(argc);
    for (int i = 0; i < argc; ++i)
        list.append(report::FilePath::fromNative(QByteArray(argv[i])));
    return list;
}

QString ProgramStart::firstRawName(const QStringList &names)
{
    for (const QString &name : names) {
        if (report::FilePath::hasRawBytes(name))
            return name;
    }
    return {};
}

QString ProgramStart::rawNameMessage(const QString &what, const QString &name)
{
    return QStringLiteral("%1 %2: the name is not UTF-8 and cannot be opened; rename the file "
                          "or give a link to it with a UTF-8 name")
        .arg(what, report::FilePath::display(name));
}

std::unique_ptr<QTemporaryDir> ProgramStart::quietRuntimeFolder()
{
    // A value set by the caller's environment is kept as it is.
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return nullptr;
    const QByteArray userFolder = "/run/user/" + QByteArray::number(::getuid());
    struct stat status = {};
    // The folder must be a directory, belong to this user and have mode 0700 exactly. For user
    // 1000, /run/user/1000 with mode 0755 is passed over and a temporary folder is used.
    if (::stat(userFolder.constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
        status.st_uid == ::getuid() && (status.st_mode & 0777) == 0700) {
        qputenv("XDG_RUNTIME_DIR", userFolder);
        return nullptr;
    }
    auto folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/korva-runtime-XXXXXX"));
    // Null here means that no folder could be made; the variable then stays unset.
    if (!folder->isValid())
        return nullptr;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder->path()));
    return folder;
}

} // namespace korva::app
