// korva-rastreio: the recall trace without any window (see --help).

#include "app/ErrorTranslation.h"
#include "app/PasswordSource.h"
#include "app/SessionHandOver.h"
#include "app/SessionLogin.h"
#include "db/Database.h"
#include "db/DbError.h"
#include "db/Secret.h"
#include "db/Session.h"
#include "dispatch/DispatchRun.h"
#include "recall/RecallBatch.h"
#include "recall/RecallOptions.h"

#include <QGuiApplication>
#include <QScopeGuard>
#include <cstdio>
#include <memory>

using namespace korva;

namespace {

// Returns the code it is given, so a caller can print and leave in one statement; logIn() ignores
// the result and returns null instead.
int fail(const QString &text, int code)
{
    std::fprintf(stderr, "korva-rastreio: %s\n", text.toLocal8Bit().constData());
    return code;
}

// Logs in as the options say; null after printing why not.
std::unique_ptr<db::Session> logIn(const recall::RecallOptions &o)
{
    QString password;
    QString rolePassword;
    // Declared after both strings, so it runs before they are destroyed, on the successful return
    // as well as when reading or opening throws.
    const auto wipe = qScopeGuard([&] {
        db::Secret::wipe(password);
        db::Secret::wipe(rolePassword);
    });
    try {
        password = app::SessionLogin::readPassword(o.passwordFile, o.user);
        rolePassword = app::SessionLogin::readRolePassword(o.rolePasswordFile, o.passwordFile);
        return app::SessionLogin::open(o.databaseFile, o.user, password, o.company, rolePassword);
    } catch (const db::DbError &error) {
        fail(QStringLiteral("cannot log in as %1: %2").arg(o.user, error.message()), 1);
    } catch (const std::exception &error) {
        fail(QStringLiteral("cannot log in as %1: %2").arg(o.user, QString::fromUtf8(error.what())),
             1);
    }
    return nullptr;
}

int trace(const recall::RecallOptions &o)
{
    using Output = recall::RecallOptions::Output;
    recall::RecallBatch batch(o.filters);
    // Explain writes the batch's text to standard output and no file. main() logs in before
    // calling trace(), so this output needs a working login as well.
    if (o.output == Output::Explain) {
        std::fputs(batch.explain().toUtf8().constData(), stdout);
        return 0;
    }
    int count = 0;
    if (o.output == Output::Pdf)
        count = batch.writePdf(o.file);
    else if (o.output == Output::Xlsx)
        count = batch.writeXlsx(o.file);
    else
        count = batch.writeCsv(o.file);
    std::printf("%s: %d %s\n", o.file.toLocal8Bit().constData(), count,
                o.output == Output::Pdf ? "pages" : "rows");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Comes before the options are parsed and before logIn() reads any password.
    app::PasswordSource::protectProcess();
    // No display: the report core needs Qt Gui for fonts and painting only.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt picks its platform plugin while this object is constructed, so the variable has to be set
    // by now. QCoreApplication::arguments() below needs the object to exist.
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("korva-rastreio"));
    recall::RecallOptions options;
    try {
        options = recall::RecallOptions::parse(QCoreApplication::arguments());
    } catch (const recall::InvalidRecallOption &invalid) {
        // Exit codes: 0 for success or help, 1 for a failed login or another error, 2 for a
        // RunStop and 3 for invalid options.
        return fail(invalid.message(), 3);
    }
    // Answered before the login, so help needs neither a password nor a database.
    if (options.help) {
        std::fputs(recall::RecallOptions::helpText().toUtf8().constData(), stdout);
        return 0;
    }
    // Declared before the database, which borrows its handle, so the session is destroyed after
    // it.
    const std::unique_ptr<db::Session> session = logIn(options);
    if (!session)
        return 1;
    db::Database database(QStringLiteral("Data_Base"));
    database.setParams(app::SessionHandOver::parameters(options.databaseFile, options.user,
                                                        options.language, options.company));
    database.adoptHandle(session->handle());
    // Locals are destroyed in reverse order: this guard takes the handle back first, then the
    // database goes, then the session that supplied the handle. Moving the guard above the
    // database would break that order.
    const auto release = qScopeGuard([&] { database.adoptHandle(nullptr); });
    try {
        return trace(options);
    } catch (const dispatch::RunStop &stop) {
        // Printed without the program name that fail() puts in front of other messages.
        std::fprintf(stderr, "%s\n", stop.message().toLocal8Bit().constData());
        return 2;
    } catch (const db::DbError &error) {
        return fail(app::ErrorTranslation::translate(error.message()), 1);
    } catch (const std::exception &error) {
        return fail(QString::fromUtf8(error.what()), 1);
    }
}
