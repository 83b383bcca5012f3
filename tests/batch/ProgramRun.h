#pragma once

// A program of the project run as a user runs it, for the program tests.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace korva::test {

// How a run of a program ended: its exit code and what it wrote.
struct ProgramRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs program with arguments, its standard input closed, and waits up to
// timeoutMs (a failed expectation when it takes longer). prepare, when given,
// sets the process up before it starts (environment, a child modifier).
inline ProgramRun runProgram(const QString &program, const QStringList &arguments, int timeoutMs,
                             const std::function<void(QProcess &)> &prepare = {})
{
    QProcess process;
    if (prepare)
        prepare(process);
    process.start(program, arguments);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(timeoutMs)) << program.toStdString();
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace korva::test
