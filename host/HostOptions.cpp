/*
 * Declares the command line of korva-host, parses it and returns the checked values as a
 * HostOptions. Text options are copied as given, numbers go through toInt for their default and
 * range, and the two keyword options are compared with their allowed words. A wrong value or
 * --help ends the process inside parse, so a caller that gets a result back can rely on the ranges
 * and keywords checked here. Whether a database file exists is left to HostLogin.
 */
#include "host/HostOptions.h"

#include "app/ProgramStart.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace korva::host {

namespace {

// Exits instead of throwing, because parse runs in main before any try block and before there is a
// window to show a message in.
[[noreturn]] void fail(const QString &reason)
{
    std::fprintf(stderr, "korva-host: %s\n", reason.toUtf8().constData());
    std::exit(int(app::ProgramStart::ExitCode::BadCommandLine));
}

// Returns fallback as it is when the option is absent, without a range check. That lets
// --quit-after-ms use -1 for "not given" while its minimum is 0, so a user cannot type the -1
// himself.
int toInt(const QCommandLineParser &parser, const QString &name, int fallback, int minimum,
          int maximum = std::numeric_limits<int>::max())
{
    if (!parser.isSet(name))
        return fallback;
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    // ok is false for text that is not a number, for an empty value and for one too large for an
    // int, so all of these end in the messages below.
    if (ok && value >= minimum && value <= maximum)
        return value;
    // The default maximum stands for "no upper limit" and picks the wording: --demo-boxes 0 is
    // told "at least 1", while --language 4 is told "from 1 to 3".
    if (maximum == std::numeric_limits<int>::max())
        fail(QStringLiteral("--%1 needs a whole number of at least %2").arg(name).arg(minimum));
    fail(QStringLiteral("--%1 takes a whole number from %2 to %3")
             .arg(name)
             .arg(minimum)
             .arg(maximum));
}

// Prints the usage and exits 0. QCommandLineParser names the program after
// the application object, which does not exist yet (the options are read
// before any display is opened), so the name comes from the command line.
[[noreturn]] void showHelp(const QCommandLineParser &parser, const QString &program)
{
    // helpText() leaves a placeholder where the program name belongs when there is no application
    // object; it is replaced by the file name part of the first argument.
    QString text = parser.helpText();
    text.replace(QLatin1String("<executable_name>"), QFileInfo(program).fileName());
    text += QLatin1Char('\n') +
            app::ProgramStart::exitCodeHelp(
                QStringLiteral("korva-host"),
                {QStringLiteral("1: the login failed, the module could not be loaded, or"),
                 QStringLiteral("   it failed when closing"),
                 QStringLiteral("2: not used by korva-host"),
                 QStringLiteral("3: an unknown option or a wrong value")});
    std::fputs(qPrintable(text), stdout);
    std::exit(0);
}

} // namespace

HostOptions HostOptions::parse(const QStringList &arguments)
{
    // parse() is used below rather than process(), which needs an application object and would
    // handle errors and --help by itself.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Host program of the dispatch report module (Relatório de Expedição).\n"
        "Opens a database session, hands its connection parameters over through\n"
        "korva.korva_session, loads libkorva_expedicao.so from beside itself, calls\n"
        "DBSync and shows a main window whose Relatórios menu opens the dispatch\n"
        "report, modal or not. LibExit runs before the module is unloaded.\n\n"
        "--db takes a database file or a PostgreSQL server database:\n"
        "postgresql://[user@]host[:port]/dbname or postgresql:///dbname?host=/socket/folder\n"
        "(an address never carries a password). The role KORVA_USER is enabled at login\n"
        "with its password (--role-password-file, or the role_password= line of the\n"
        "password file); a server database requires it.\n\n"
        "Without --db it uses the demo database in the user's data folder, created\n"
        "on first use, and logs in as its first demo user with the passwords of its\n"
        "owner-only credentials file. The password is never taken from the command\n"
        "line: --password-file (a file holding it on its first line, or a demo\n"
        "credentials file with a password= line) or a prompt on the terminal."));
    // The returned option is kept because parse() only records --help; the check below has to act
    // on it.
    const QCommandLineOption help = parser.addHelpOption();
    // The names here are repeated as plain text in the value() and isSet() calls below. A name
    // changed in one place only makes the parser warn and return an empty value.
    parser.addOptions({
        {QStringLiteral("db"),
         QStringLiteral("Database to open: a file, or a server address postgresql://..."),
         QStringLiteral("FILE|URI")},
        {QStringLiteral("user"),
         QStringLiteral("Database user (default: DEMO on the demo database)."),
         QStringLiteral("NAME")},
        {QStringLiteral("password-file"), QStringLiteral("File holding the user's password."),
         QStringLiteral("FILE")},
        {QStringLiteral("role-password-file"),
         QStringLiteral("File holding the password of the role KORVA_USER (a role_password= "
                        "line or its first line)."),
         QStringLiteral("FILE")},
        {QStringLiteral("language"),
         QStringLiteral("Interface language handed to the module: 1 Portuguese, 2 Spanish, "
                        "3 English (default 1)."),
         QStringLiteral("N")},
        {QStringLiteral("company"), QStringLiteral("Default company code (default 1)."),
         QStringLiteral("N")},
        {QStringLiteral("module"),
         QStringLiteral(
             "Module library to load (default: libkorva_expedicao.so beside korva-host)."),
         QStringLiteral("FILE")},
        {QStringLiteral("demo-boxes"),
         QStringLiteral("Dispatched boxes of a demo database created on first use (default 2000)."),
         QStringLiteral("N")},
        {QStringLiteral("open-report"),
         QStringLiteral("Open the dispatch report right after start: modal or nonmodal."),
         QStringLiteral("MODE")},
        {QStringLiteral("quit-after-ms"),
         QStringLiteral("Close every window and quit after N milliseconds, listing the open "
                        "windows on standard output first (for automated runs)."),
         QStringLiteral("N")},
        {QStringLiteral("provoke-error"),
         QStringLiteral("Have the report form provoke an error once shown, to see the module's "
                        "error window: sql (a statement on a missing table, message translated "
                        "by the database) or ctb (an online-accounting failure, which lists the "
                        "pending accounting inconsistencies)."),
         QStringLiteral("KIND")},
    });
    // Comes first, since the values mean nothing after a failed parse. An unknown option is
    // therefore reported even when --help is given too.
    if (!parser.parse(arguments))
        fail(parser.errorText());
    // Tested before the remaining checks, so --help still prints the usage beside a stray argument
    // or a number out of range.
    if (parser.isSet(help))
        showHelp(parser, arguments.value(0, QStringLiteral("korva-host")));
    // The program takes options only. A file name typed without --db is refused here rather than
    // silently ignored, which would open the demo database instead.
    if (!parser.positionalArguments().isEmpty())
        fail(QStringLiteral("unexpected argument %1 (see --help)")
                 .arg(parser.positionalArguments().constFirst()));

    HostOptions options;
    // value() is empty for an option that was not given, so --db with an empty text counts as no
    // --db and selects the demo database. For an option given twice, the last value wins.
    options.databaseFile = parser.value(QStringLiteral("db"));
    options.user = parser.value(QStringLiteral("user"));
    options.passwordFile = parser.value(QStringLiteral("password-file"));
    options.rolePasswordFile = parser.value(QStringLiteral("role-password-file"));
    options.modulePath = parser.value(QStringLiteral("module"));
    options.language = toInt(parser, QStringLiteral("language"), 1, 1, 3);
    // Files the data layer and the loader open by their name as text.
    for (const char *name : {"db", "password-file", "role-password-file", "module"}) {
        // --user is not in this list because it is not a file name.
        const QString value = parser.value(QLatin1String(name));
        if (!app::ProgramStart::firstRawName({value}).isEmpty())
            fail(app::ProgramStart::rawNameMessage(QStringLiteral("--") + QLatin1String(name),
                                                   value));
    }
    // 0 is accepted as a company code; negative numbers are not.
    options.company = toInt(parser, QStringLiteral("company"), 1, 0);
    options.demoBoxes = toInt(parser, QStringLiteral("demo-boxes"), 2000, 1);
    // 0 is a valid delay and quits as soon as the event loop runs; only the fallback -1 means "run
    // until the user quits".
    options.quitAfterMs = toInt(parser, QStringLiteral("quit-after-ms"), -1, 0);
    // isSet() rather than a test for empty text: an empty mode is refused below instead of passing
    // for "not given". The words are case-sensitive.
    if (parser.isSet(QStringLiteral("open-report"))) {
        const QString mode = parser.value(QStringLiteral("open-report"));
        if (mode == QLatin1String("modal"))
            options.openReport = OpenReport::Modal;
        else if (mode == QLatin1String("nonmodal"))
            options.openReport = OpenReport::NonModal;
        else
            fail(QStringLiteral("--open-report takes modal or nonmodal"));
    }
    // Checked here because the text is handed on to the module as it stands.
    if (parser.isSet(QStringLiteral("provoke-error"))) {
        options.provokeError = parser.value(QStringLiteral("provoke-error"));
        if (options.provokeError != QLatin1String("sql") &&
            options.provokeError != QLatin1String("ctb"))
            fail(QStringLiteral("--provoke-error takes sql or ctb"));
    }
    return options;
}

} // namespace korva::host
