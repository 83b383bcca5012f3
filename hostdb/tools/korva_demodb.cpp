// korva-demodb: creates a demo database of the dispatch report: a new file,
// or an existing, empty PostgreSQL database addressed as
// postgresql://[user@]host[:port]/db or postgresql:///db?host=/socket/folder
// (built by the account the address or PGUSER names, which owns the
// database and may create roles).
//
//   korva-demodb FILE|ADDRESS [--boxes N] [--seed S] [--password-file F]
//
// Every demo user gets the password held in the private file F ("-" for
// the first line of standard input), a random one without it. The users,
// their password and the password of the role KORVA_USER are written to the
// owner-only file FILE.credentials (DB.credentials in the current folder for
// a server database). No password is ever printed.

#include "app/PasswordSource.h"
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

using namespace korva;

namespace {

// Removes a half-built database with its journal files.
void removeDatabase(const QString &file)
{
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(file + QLatin1String(suffix));
}

} // namespace

int main(int argc, char *argv[])
{
    app::PasswordSource::protectProcess();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-demodb"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Creates a demo Korva database: a new file, or an empty PostgreSQL "
                       "database (postgresql://[user@]host[:port]/db)."));
    parser.addHelpOption();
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
    parser.addOptions({boxesOption, seedOption, passwordOption});
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Database file to create, or address of an empty server database."));
    parser.process(app);

    if (parser.positionalArguments().size() != 1) {
        err << "korva-demodb: usage: korva-demodb FILE|ADDRESS [--boxes N] [--seed S]"
               " [--password-file F]\n";
        return 2;
    }
    const QString file = parser.positionalArguments().constFirst();
    bool boxesOk = false;
    bool seedOk = false;
    const int boxes = parser.value(boxesOption).toInt(&boxesOk);
    const quint64 seed = parser.value(seedOption).toULongLong(&seedOk);
    if (!boxesOk || boxes < 1 || boxes > 1000000 || !seedOk) {
        err << "korva-demodb: --boxes takes 1 to 1000000 and --seed a whole number\n";
        return 2;
    }
    QString password;
    if (parser.isSet(passwordOption)) {
        try {
            password = app::PasswordSource::fromFile(parser.value(passwordOption));
        } catch (const std::exception &error) {
            err << "korva-demodb: " << error.what() << '\n';
            return 2;
        }
        if (!hostdb::isValidPassword(password)) {
            db::Secret::wipe(password);
            err << "korva-demodb: the password must be 1 to 64 letters and digits, starting with "
                   "a letter\n";
            return 2;
        }
    }
    if (QFile::exists(file)) {
        err << "korva-demodb: " << file << " already exists; remove it first\n";
        return 2;
    }

    hostdb::DemoCredentials credentials;
    credentials.setPassword(
        parser.isSet(passwordOption) ? password : hostdb::DemoCredentials::randomPassword());
    db::Secret::wipe(password);
    credentials.setRolePassword(hostdb::DemoCredentials::randomPassword());
    credentials.setUsers(hostdb::DemoGenerator::userNames());
    const QString credentialsFile = hostdb::DemoCredentials::fileFor(file);

    QElapsedTimer timer;
    timer.start();
    try {
        {
            auto session = db::Session::createAsOwner(file);
            hostdb::DemoGenerator generator(*session);
            generator.setBoxCount(boxes);
            generator.setSeed(seed);
            generator.setCredentials(credentials);
            generator.generate();
        }
        credentials.write(credentialsFile);
    } catch (const db::DbError &error) {
        err << "korva-demodb: " << error.message() << '\n';
        removeDatabase(file);
        return 1;
    } catch (const std::exception &error) {
        err << "korva-demodb: " << error.what() << '\n';
        removeDatabase(file);
        return 1;
    }
    out << "Created " << file << " with " << boxes << " dispatched boxes (seed " << seed << ") in "
        << double(timer.elapsed()) / 1000.0 << " s.\n"
        << "Users " << credentials.users().join(QLatin1String(", ")) << "; passwords in "
        << credentialsFile << " (owner-only).\n";
    return 0;
}
