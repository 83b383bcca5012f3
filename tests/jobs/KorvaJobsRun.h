#pragma once

// korva-jobs run as a user runs it, and what its tests read back.

#include "tests/batch/ProgramRun.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace korva::test {

// Runs korva-jobs with arguments (4 minutes at most).
inline ProgramRun runJobs(const QStringList &arguments)
{
    return runProgram(QStringLiteral(KORVA_JOBS), arguments, 240000);
}

// The names of the entries of folder, hidden ones (temporary files) included, sorted.
inline QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The page count pdfinfo reads from a PDF; -1 when it cannot.
inline int pdfPages(const QString &path)
{
    const ProgramRun info = runProgram(QStringLiteral("pdfinfo"), {path}, 60000);
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const auto match = pages.match(info.out);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Writes text to path, readable by its owner alone (a password file).
inline void writePrivate(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

} // namespace korva::test
