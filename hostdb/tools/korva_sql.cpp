// korva-sql: runs Oracle statements on a database file through the
// data-access layer and prints the rows.
//
//   korva-sql --db FILE --user U [--password-file F] [--bind NAME=VALUE]... [--csv] [SQL]
//
// The password comes from the file F ("-" for the first line of standard
// input) or, without it, from a prompt on the terminal; never from the
// command line. Without SQL the statements come from standard input, each
// ended by a line holding only "/"; all run in one session. Changes are kept
// only when a COMMIT is executed.

#include "app/PasswordSource.h"
#include "app/ProgramStart.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Secret.h"
#include "db/Session.h"
#include "hostdb/tools/SqlShell.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <exception>

using korva::app::PasswordSource;
using korva::app::ProgramStart;
using korva::hostdb::SqlShell;
using ExitCode = korva::app::ProgramStart::ExitCode;

// Checks the command line, logs on, and only then reads and runs the statements. Each stage has
// its own exit code, so a script can tell a usage error from a failed login or statement and from
// empty input.
int main(int argc, char *argv[])
{
    // Has to come before the password is read.
    PasswordSource::protectProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-sql"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs Oracle SQL statements on a Korva database file."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption dbOption(QStringLiteral("db"), QStringLiteral("Database file."),
                                      QStringLiteral("FILE"));
    const QCommandLineOption userOption(QStringLiteral("user"), QStringLiteral("Database user."),
                                        QStringLiteral("U"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("password-file"),
        QStringLiteral("Private file holding the password (a korva-demodb credentials file or "
                       "the password on its first line); - reads the first line of standard "
                       "input. Without it the password is asked on the terminal."),
        QStringLiteral("F"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Value of the parameter :NAME."),
                                        QStringLiteral("NAME=VALUE"));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("Print CSV."));
    parser.addOptions({dbOption, userOption, passwordFileOption, bindOption, csvOption});
    parser.addPositionalArgument(QStringLiteral("SQL"),
                                 QStringLiteral("Statement to run; standard input when absent."));
    const QString usage = QStringLiteral("usage: korva-sql --db FILE --user U [--password-file F]"
                                         " [--bind NAME=VALUE]... [--csv] [SQL] (see --help)");
    // parse() reports failure by its result where process() would exit by itself, so the message
    // and code are chosen here.
    if (!parser.parse(ProgramStart::arguments(argc, argv))) {
        err << "korva-sql: " << parser.errorText() << "; " << usage << '\n';
        return int(ExitCode::BadCommandLine);
    }
    // Precedes the check for --db and --user, so --help works alone.
    if (parser.isSet(help)) {
        out << parser.helpText() << '\n'
            << ProgramStart::exitCodeHelp(
                   QStringLiteral("korva-sql"),
                   {QStringLiteral("1: the login failed (a wrong password, a password file that"),
                    QStringLiteral("   cannot be read or others may read) or a statement failed"),
                    QStringLiteral("2: there was no statement to run"),
                    QStringLiteral("3: an unknown option, a missing --db or --user, a wrong"),
                    QStringLiteral("   --bind")});
        return int(ExitCode::Done);
    }
    // The SQL must be a single argument. Unquoted, SELECT 1 FROM DUAL arrives as four and is
    // refused.
    if (!parser.isSet(dbOption) || !parser.isSet(userOption) ||
        parser.positionalArguments().size() > 1) {
        err << "korva-sql: " << usage << '\n';
        return int(ExitCode::BadCommandLine);
    }
    // Both file names are checked before either is used; without --password-file the second is
    // empty.
    for (const QString &name : {parser.value(dbOption), parser.value(passwordFileOption)}) {
        if (!ProgramStart::firstRawName({name}).isEmpty()) {
            err << "korva-sql: " << ProgramStart::rawNameMessage(QStringLiteral("file"), name)
                << '\n';
            return int(ExitCode::BadCommandLine);
        }
    }

    SqlShell shell(out, err);
    shell.setFormat(parser.isSet(csvOption) ? SqlShell::Format::Csv : SqlShell::Format::Aligned);
    // Bindings are parsed before the login, so a malformed pair ends the program without asking
    // for a password. setBindings() has already reported the reason.
    if (!shell.setBindings(parser.values(bindOption)))
        return int(ExitCode::BadCommandLine);

    // Declared outside the try because the session must last until the statements have run. The
    // database component is declared later and so is destroyed before it.
    std::unique_ptr<korva::db::Session> session;
    QString password;
    try {
        // A password file takes precedence; the terminal is asked only without that option.
        password = parser.isSet(passwordFileOption)
                       ? PasswordSource::fromFile(parser.value(passwordFileOption))
                       : PasswordSource::prompt(parser.value(userOption));
        session =
            korva::db::Session::connect(parser.value(dbOption), parser.value(userOption), password);
        // Not needed after the login, so it is cleared before any statement runs.
        korva::db::Secret::wipe(password);
    } catch (const korva::db::DbError &error) {
        // A failed login clears the password as well, before the message is put together.
        korva::db::Secret::wipe(password);
        err << "korva-sql: cannot log on as " << parser.value(userOption) << ": " << error.message()
            << '\n';
        return int(ExitCode::Failure);
    } catch (const std::exception &error) {
        err << "korva-sql: " << error.what() << '\n';
        return int(ExitCode::Failure);
    }
    // The name matters: the shell's queries run on the component registered as "Data_Base", so
    // another name here would leave them without a connection.
    korva::db::Database database(QStringLiteral("Data_Base"));
    // Uses the handle of the session just logged on instead of logging on again, so all statements
    // share that one session and its transaction.
    database.adoptHandle(session->handle());

    QString script;
    // Standard input is read after the login. With --password-file - the password has by then been
    // taken from its first line.
    if (parser.positionalArguments().isEmpty()) {
        QTextStream in(stdin);
        script = in.readAll();
    } else {
        script = parser.positionalArguments().constFirst();
    }
    // SQL given as an argument is split as well, so it may end in ';' or hold several statements
    // with "/" lines between them.
    const QStringList statements = SqlShell::splitStatements(script);
    // Input that is empty or holds only blanks and "/" lines ends here with a code of its own, so
    // it is not mistaken for success.
    if (statements.isEmpty()) {
        database.close();
        err << "korva-sql: no statement to run\n";
        return int(ExitCode::Stop);
    }
    // Statements before a failing one have already run, and any COMMIT among them stays in effect.
    const bool ok = shell.run(statements);
    // Closed while the session still exists, since the component works on that session's handle.
    database.close();
    return int(ok ? ExitCode::Done : ExitCode::Failure);
}
