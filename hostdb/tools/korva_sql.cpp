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
using korva::hostdb::SqlShell;

int main(int argc, char *argv[])
{
    PasswordSource::protectProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-sql"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Runs Oracle SQL statements on a Korva database file."));
    parser.addHelpOption();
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
    parser.process(app);

    if (!parser.isSet(dbOption) || !parser.isSet(userOption) ||
        parser.positionalArguments().size() > 1) {
        err << "korva-sql: usage: korva-sql --db FILE --user U [--password-file F]"
               " [--bind NAME=VALUE]... [--csv] [SQL]\n";
        return 2;
    }

    SqlShell shell(out, err);
    shell.setFormat(parser.isSet(csvOption) ? SqlShell::Format::Csv : SqlShell::Format::Aligned);
    if (!shell.setBindings(parser.values(bindOption)))
        return 2;

    std::unique_ptr<korva::db::Session> session;
    QString password;
    try {
        password = parser.isSet(passwordFileOption)
                       ? PasswordSource::fromFile(parser.value(passwordFileOption))
                       : PasswordSource::prompt(parser.value(userOption));
        session =
            korva::db::Session::connect(parser.value(dbOption), parser.value(userOption), password);
        korva::db::Secret::wipe(password);
    } catch (const korva::db::DbError &error) {
        korva::db::Secret::wipe(password);
        err << "korva-sql: cannot log on as " << parser.value(userOption) << ": " << error.message()
            << '\n';
        return 2;
    } catch (const std::exception &error) {
        err << "korva-sql: " << error.what() << '\n';
        return 2;
    }
    korva::db::Database database(QStringLiteral("Data_Base"));
    database.adoptHandle(session->handle());

    QString script;
    if (parser.positionalArguments().isEmpty()) {
        QTextStream in(stdin);
        script = in.readAll();
    } else {
        script = parser.positionalArguments().constFirst();
    }
    const bool ok = shell.run(SqlShell::splitStatements(script));
    database.close();
    return ok ? 0 : 1;
}
