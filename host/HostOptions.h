#pragma once

#include <QString>
#include <QStringList>

namespace korva::host {

// What korva-host was asked to do. Passwords never travel on the command
// line: they come from a file or from the terminal.
struct HostOptions
{
    enum class OpenReport
    {
        None,
        Modal,
        NonModal
    };

    QString databaseFile;     // empty: the demo database in the user's data folder
    QString user;             // empty: the first demo user
    QString passwordFile;     // empty: the demo credentials, or a terminal prompt
    QString rolePasswordFile; // KORVA_USER's; empty: the password file's role_password=
    QString modulePath;       // empty: libkorva_expedicao.so beside the program
    int language = 1;         // 1 Portuguese, 2 Spanish, 3 English
    int company = 1;
    int demoBoxes = 2000; // size of a demo database created on first use
    OpenReport openReport = OpenReport::None;
    int quitAfterMs = -1; // < 0: run until the user quits
    // "sql" or "ctb": the report form provokes that error when shown (for
    // demonstrations and tests of the error window); empty: none.
    QString provokeError;

    // Parses the arguments (argv[0] first; file names as
    // app::ProgramStart::arguments() gives them); on --help prints the usage
    // and the exit codes and exits 0, on a wrong argument prints the reason
    // and exits 3.
    static HostOptions parse(const QStringList &arguments);
};

} // namespace korva::host
