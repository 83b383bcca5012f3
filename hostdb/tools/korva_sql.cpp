// korva-sql: runs Oracle statements on a database file through the
// data-access layer and prints the rows.
//
//   korva-sql --db FILE --user U (--password P | --password-file F)
//             [--bind NAME=VALUE]... [--csv] [SQL]
//
// Without SQL the statements come from standard input, each ended by a line
// holding only "/"; all run in one session. Changes are kept only when a
// COMMIT is executed.

#include "db/Database.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/tools/SqlShell.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>
#include <exception>

using korva::hostdb::SqlShell;

namespace {

// The password kept in a file: its "password=" line (credentials files of
// korva-demodb) or else its first non-empty line.
bool readPasswordFile(const QString &path, QString &password)
{
    try {
        password = korva::hostdb::DemoCredentials::read(path).password();
        return true;
    } catch (const std::exception &) {
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (!line.trimmed().isEmpty()) {
            password = line.trimmed();
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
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
    const QCommandLineOption passwordOption(
        QStringLiteral("password"), QStringLiteral("The user's password."), QStringLiteral("P"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("password-file"),
        QStringLiteral("File holding the password (a korva-demodb credentials file or the "
                       "password on its first line)."),
        QStringLiteral("F"));
    const QCommandLineOption bindOption(QStringLiteral("bind"),
                                        QStringLiteral("Value of the parameter :NAME."),
                                        QStringLiteral("NAME=VALUE"));
    const QCommandLineOption csvOption(QStringLiteral("csv"), QStringLiteral("Print CSV."));
    parser.addOptions(
        {dbOption, userOption, passwordOption, passwordFileOption, bindOption, csvOption});
    parser.addPositionalArgument(QStringLiteral("SQL"),
                                 QStringLiteral("Statement to run; standard input when absent."));
    parser.process(app);

    if (!parser.isSet(dbOption) || !parser.isSet(userOption) ||
        parser.isSet(passwordOption) == parser.isSet(passwordFileOption) ||
        parser.positionalArguments().size() > 1) {
        err << "korva-sql: usage: korva-sql --db FILE --user U (--password P | --password-file F)"
               " [--bind NAME=VALUE]... [--csv] [SQL]\n";
        return 2;
    }
    QString password = parser.value(passwordOption);
    if (parser.isSet(passwordFileOption) &&
        !readPasswordFile(parser.value(passwordFileOption), password)) {
        err << "korva-sql: cannot read a password from " << parser.value(passwordFileOption)
            << '\n';
        return 2;
    }

    SqlShell shell(out, err);
    shell.setFormat(parser.isSet(csvOption) ? SqlShell::Format::Csv : SqlShell::Format::Aligned);
    if (!shell.setBindings(parser.values(bindOption)))
        return 2;

    std::unique_ptr<korva::db::Session> session;
    try {
        session =
            korva::db::Session::connect(parser.value(dbOption), parser.value(userOption), password);
    } catch (const korva::db::DbError &error) {
        err << "korva-sql: cannot log on as " << parser.value(userOption) << ": " << error.message()
            << '\n';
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
