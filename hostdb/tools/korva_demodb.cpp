// korva-demodb: creates a demo database of the dispatch report: a new file,
// or an existing, empty PostgreSQL database addressed as
// postgresql://[user@]host[:port]/db or postgresql:///db?host=/socket/folder
// (built by the account the address or PGUSER names, which owns the
// database and may create roles).
//
//   korva-demodb FILE|ADDRESS [--boxes N] [--seed S] [--password-file F] [--replace]
//
// Every demo user gets the password held in the private file F ("-" for
// the first line of standard input), a random one without it. The users,
// their password and the password of the role KORVA_USER are written to the
// owner-only file FILE.credentials (DB.credentials in the current folder for
// a server database). No password is ever printed. An existing FILE or
// credentials file (a symbolic link included) is refused unless --replace
// is given; the credentials are never written through a symbolic link.

#include "app/PasswordSource.h"
#include "app/ProgramStart.h"
#include "db/DbError.h"
#include "db/Secret.h"
#include "db/Session.h"
#include "hostdb/DemoCredentials.h"
#include "hostdb/DemoGenerator.h"
#include "hostdb/Schema.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <exception>
#include <sys/stat.h>
#include <unistd.h>

using namespace korva;
using ExitCode = app::ProgramStart::ExitCode;

namespace {

// The empty suffix stands for the database file itself; the others are the journal files beside
// it. They are removed together, because a leftover journal could be taken as belonging to a new
// file of the same name.
const char *const kDatabaseSuffixes[] = {"", "-wal", "-shm", "-journal"};

// True when anything is at path: a file, a folder, a symbolic link (even
// one that leads nowhere).
bool isTaken(const QString &path)
{
    // lstat() looks at the link itself where stat() would follow it, so a dangling link counts as
    // taken.
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

// Removes a half-built database with its journal files (names, never the
// targets of links).
void removeDatabase(const QString &file)
{
    // Results are ignored: a journal file that does not exist is the normal case.
    for (const char *suffix : kDatabaseSuffixes)
        ::unlink(QFile::encodeName(file + QLatin1String(suffix)).constData());
}

// Decides by the prefix alone, in any case. The answer matters beyond connecting: main() never
// checks for or deletes a file when it is true.
bool isServerAddress(const QString &file)
{
    return file.startsWith(QLatin1String("postgresql:"), Qt::CaseInsensitive) ||
           file.startsWith(QLatin1String("postgres:"), Qt::CaseInsensitive);
}

// Returns the code as int so that main() can report and leave in one statement.
int fail(QTextStream &err, ExitCode code, const QString &message)
{
    err << "korva-demodb: " << message << '\n';
    return int(code);
}

} // namespace

// Works in the order check, read password, delete, build, write credentials. Everything that can
// be refused beforehand is refused before an old database is removed, so a mistyped option or a
// bad password costs no data.
int main(int argc, char *argv[])
{
    // Comes first so that it is in effect before any password is read or generated.
    app::PasswordSource::protectProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-demodb"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Creates a demo Korva database: a new file, or an empty PostgreSQL database\n"
        "(postgresql://[user@]host[:port]/db or postgresql:///db?host=/socket/folder).\n"
        "\n"
        "The users, their password and the password of the role KORVA_USER go to the\n"
        "owner-only file FILE.credentials beside a database file, or DB.credentials in\n"
        "the current folder for a server database DB. No password is ever printed.\n"
        "An existing FILE or credentials file is left alone unless --replace is given."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption boxesOption(QStringLiteral("boxes"),
                                         QStringLiteral("Dispatched boxes (default 2000)."),
                                         QStringLiteral("N"), QStringLiteral("2000"));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
                                        QStringLiteral("Random seed (default 1)."),
                                        QStringLiteral("S"), QStringLiteral("1"));
    const QCommandLineOption passwordOption(
        QStringLiteral("password-file"),
        QStringLiteral("Private file holding the password of every demo user on its first line "
                       "(letters and digits, starting with a letter); - reads standard input. "
                       "Random when absent."),
        QStringLiteral("F"));
    const QCommandLineOption replaceOption(
        QStringLiteral("replace"),
        QStringLiteral("Replace an existing database file (with its journal files) and "
                       "credentials file."));
    parser.addOptions({boxesOption, seedOption, passwordOption, replaceOption});
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Database file to create, or address of an empty server database."));

    const QString usage = QStringLiteral("usage: korva-demodb FILE|ADDRESS [--boxes N] [--seed S] "
                                         "[--password-file F] [--replace] (see --help)");
    // parse() returns false where process() would end the program itself, which lets this tool
    // choose its own message and exit code.
    if (!parser.parse(app::ProgramStart::arguments(argc, argv)))
        return fail(err, ExitCode::BadCommandLine,
                    parser.errorText() + QLatin1String("; ") + usage);
    // Tested before the arguments are counted, so --help works without a FILE.
    if (parser.isSet(help)) {
        out << parser.helpText() << '\n'
            << app::ProgramStart::exitCodeHelp(
                   QStringLiteral("korva-demodb"),
                   {QStringLiteral("1: the password file cannot be read or its password is not"),
                    QStringLiteral("   valid, or building the database failed (nothing is left)"),
                    QStringLiteral("2: FILE or its credentials file exists (nothing done;"),
                    QStringLiteral("   --replace replaces them)"),
                    QStringLiteral("3: an unknown option, a wrong value, no FILE")});
        return int(ExitCode::Done);
    }
    if (parser.positionalArguments().size() != 1)
        return fail(err, ExitCode::BadCommandLine, usage);
    const QString file = parser.positionalArguments().constFirst();
    bool boxesOk = false;
    bool seedOk = false;
    const int boxes = parser.value(boxesOption).toInt(&boxesOk);
    const quint64 seed = parser.value(seedOption).toULongLong(&seedOk);
    // The flags are needed beside the range: text that is no number converts to 0, which would be
    // a valid seed.
    if (!boxesOk || boxes < 1 || boxes > 1000000 || !seedOk)
        return fail(err, ExitCode::BadCommandLine,
                    QStringLiteral("--boxes takes 1 to 1000000 and --seed a whole number"));
    // Without --password-file the second name is empty.
    for (const QString &name : {file, parser.value(passwordOption)}) {
        if (!app::ProgramStart::firstRawName({name}).isEmpty())
            return fail(err, ExitCode::BadCommandLine,
                        app::ProgramStart::rawNameMessage(QStringLiteral("file"), name));
    }
    const bool server = isServerAddress(file);
    const QString credentialsFile = hostdb::DemoCredentials::fileFor(file);
    const bool replace = parser.isSet(replaceOption);
    // Runs before anything is read or created, so a refusal leaves all as it was.
    if (!replace) {
        // A server database has no local file, so an empty name takes its place and is skipped
        // below; its credentials file is still checked.
        for (const QString &taken : {server ? QString() : file, credentialsFile}) {
            if (!taken.isEmpty() && isTaken(taken))
                return fail(
                    err, ExitCode::Stop,
                    QStringLiteral("%1 already exists; give --replace to replace it").arg(taken));
        }
    }

    QString password;
    if (parser.isSet(passwordOption)) {
        try {
            password = app::PasswordSource::fromFile(parser.value(passwordOption));
        } catch (const std::exception &error) {
            return fail(err, ExitCode::Failure, QString::fromUtf8(error.what()));
        }
        // Has to precede removeDatabase(): with --replace, an invalid password then leaves the old
        // database in place.
        if (!hostdb::isValidPassword(password)) {
            db::Secret::wipe(password);
            return fail(err, ExitCode::Failure,
                        QStringLiteral("the password must be 1 to 64 letters and digits, "
                                       "starting with a letter"));
        }
    }
    // For a server address --replace affects only the credentials file; nothing is dropped on the
    // server, whose database must already be empty.
    if (replace && !server)
        removeDatabase(file);

    hostdb::DemoCredentials credentials;
    // One password serves all demo users, whether given or random.
    credentials.setPassword(
        parser.isSet(passwordOption) ? password : hostdb::DemoCredentials::randomPassword());
    // The credentials carry the password from here on, so the local variable is cleared before the
    // long build starts.
    db::Secret::wipe(password);
    // The role's password is random even when --password-file is given; the credentials file is
    // where to find it.
    credentials.setRolePassword(hostdb::DemoCredentials::randomPassword());
    credentials.setUsers(hostdb::DemoGenerator::userNames());

    QElapsedTimer timer;
    timer.start();
    try {
        {
            // The inner block ends the generator and then the session before the credentials are
            // written, so the database is no longer in use by then.
            auto session = db::Session::createAsOwner(file);
            hostdb::DemoGenerator generator(*session);
            generator.setBoxCount(boxes);
            generator.setSeed(seed);
            // The generator needs the same credentials that are written below, or the file would
            // list passwords that do not match the database.
            generator.setCredentials(credentials);
            generator.generate();
        }
        // Written last, so a failed build leaves no new credentials file. It is still inside the
        // try: if writing fails, a new database file is deleted too, since nobody would know its
        // passwords.
        credentials.write(credentialsFile, replace ? hostdb::DemoCredentials::Existing::Replace
                                                   : hostdb::DemoCredentials::Existing::Refuse);
    } catch (const db::DbError &error) {
        // Both handlers clear the passwords and delete a half-built local file with its journals.
        // They differ only in how the message is read.
        credentials.wipe();
        // The address of a server database is no path, so there is nothing to unlink.
        if (!server)
            removeDatabase(file);
        return fail(err, ExitCode::Failure, error.message());
    } catch (const std::exception &error) {
        credentials.wipe();
        if (!server)
            removeDatabase(file);
        return fail(err, ExitCode::Failure, QString::fromUtf8(error.what()));
    }
    // Cleared as soon as the file is written; the summary below names the credentials file instead
    // of any password.
    credentials.wipe();
    out << "Created " << file << " with " << boxes << " dispatched boxes (seed " << seed << ") in "
        << double(timer.elapsed()) / 1000.0 << " s.\n"
        << "Users " << credentials.users().join(QLatin1String(", ")) << "; passwords in "
        << credentialsFile << " (owner-only).\n";
    return int(ExitCode::Done);
}
