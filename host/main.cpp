// korva-host: a small host program for the dispatch report module. It opens
// a database session, hands its parameters over, loads the module and lets
// the user open the report (see --help).
#include "app/PasswordSource.h"
#include "app/ProgramStart.h"
#include "app/SessionHandOver.h"
#include "app/SessionLogin.h"
#include "db/DbError.h"
#include "db/Session.h"
#include "host/HostLogin.h"
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/ModuleLoader.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace korva;

namespace {

// DbError carries its own message text and is tried first. For other exceptions what() is read as
// UTF-8, which matches the toStdString() the host builds its errors with.
QString messageOf(const std::exception &error)
{
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

// The message box waits for a click, so it is shown only when a user is there; an automated run
// gets the line on stderr alone.
void report(const QString &text, bool interactive)
{
    std::fprintf(stderr, "korva-host: %s\n", qPrintable(text));
    if (interactive)
        QMessageBox::critical(nullptr, QStringLiteral("korva-host"), text);
}

// Lists the visible windows on standard output, then closes every window;
// the main window last, once the nested loops have ended.
void closeEverything(QWidget *mainWindow)
{
    // topLevelWidgets() also returns hidden windows, so visibility is tested. The list is printed
    // before anything closes.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            std::printf("open window: %s \"%s\"\n", qPrintable(window->objectName()),
                        qPrintable(window->windowTitle()));
    }
    std::fflush(stdout);
    // Modal windows go first, innermost first, because they block the others and each may run its
    // own event loop.
    while (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != mainWindow && window->isVisible())
            window->close();
    }
    // Queued rather than called directly, so control can first return to the loops of the modal
    // windows just closed.
    QTimer::singleShot(0, mainWindow, &QWidget::close);
}

} // namespace

int main(int argc, char *argv[])
{
    // Options first: --help and argument errors need no display.
    app::PasswordSource::protectProcess();
    const host::HostOptions options =
        host::HostOptions::parse(app::ProgramStart::arguments(argc, argv));
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("korva-host"));
    QApplication::setOrganizationName(QStringLiteral("korva"));
    // A run with a quit delay counts as unattended, and a start failure then must not wait on a
    // message box.
    const bool interactive = options.quitAfterMs < 0;

    // Declared outside the try block because both are used until the end of main. The module comes
    // second so that it is destroyed first on an early return, while the session it was given
    // still exists.
    std::unique_ptr<db::Session> session;
    std::unique_ptr<host::ModuleLoader> module;
    try {
        host::HostLogin login = host::HostLogin::resolve(options);
        session = app::SessionLogin::open(login.databaseFile, login.user, login.password,
                                          options.company, login.rolePassword);
        // The module's PDF and spreadsheet outputs never replace the password files.
        app::SessionHandOver::write(
            *session, app::SessionHandOver::parameters(
                          login.databaseFile, login.user, options.language, options.company,
                          options.provokeError, {options.passwordFile, options.rolePasswordFile}));
        // Loaded only after the login and the hand-over have succeeded, so a wrong password is
        // reported before a missing library.
        module = std::make_unique<host::ModuleLoader>(
            options.modulePath.isEmpty() ? host::ModuleLoader::defaultPath() : options.modulePath);
        module->dbSync()(nullptr, session->handle(), nullptr);
        // Reached only when DBSync returned without throwing.
        session->commit();
        std::printf("korva-host: module attached to %s as %s\n", qPrintable(login.databaseFile),
                    qPrintable(login.user));
        std::fflush(stdout);
    } catch (const std::exception &error) {
        report(messageOf(error), interactive);
        return int(app::ProgramStart::ExitCode::Failure);
    }

    // Exceptions stop here because they must not pass through Qt's event loop, from which the menu
    // calls this. It holds a reference to the module pointer, so it may not run after
    // module.reset().
    auto openReport = [&module, interactive](bool modal) {
        try {
            module->openReport()(nullptr, modal ? 1 : 0);
        } catch (const std::exception &error) {
            report(messageOf(error), interactive);
        }
    };
    // Stays empty when the module has no recall export, and HostWindow then leaves out the menu
    // entry.
    std::function<void(bool)> openRecall;
    if (module->openRecall()) {
        openRecall = [&module, interactive](bool modal) {
            try {
                module->openRecall()(nullptr, modal ? 1 : 0);
            } catch (const std::exception &error) {
                report(messageOf(error), interactive);
            }
        };
    }
    host::HostWindow window(QStringLiteral("%1 — %2").arg(session->user(), session->file()),
                            openReport, nullptr, openRecall);
    window.show();
    if (options.openReport != host::HostOptions::OpenReport::None) {
        const bool modal = options.openReport == host::HostOptions::OpenReport::Modal;
        // Runs once the event loop has started. Calling it directly would let a modal report hold
        // up main here, before the quit timer below is set.
        QTimer::singleShot(0, &window, [openReport, modal] { openReport(modal); });
    }
    // The timer also fires while a modal report runs its own loop, so closeEverything can end that
    // report as well.
    if (options.quitAfterMs >= 0)
        QTimer::singleShot(options.quitAfterMs, &window, [&window] { closeEverything(&window); });
    const int status = app.exec();

    // Non-modal report forms close before the module lets its windows go.
    for (QWidget *other : QApplication::topLevelWidgets()) {
        if (other != &window && other->isVisible())
            other->close();
    }
    // LibExit is code inside the library, so it has to run before module.reset() unloads it.
    try {
        module->libExit()();
    } catch (const std::exception &error) {
        report(messageOf(error), false);
        return int(app::ProgramStart::ExitCode::Failure);
    }
    // The module goes before the session because DBSync gave it the session's handle.
    module.reset();
    session.reset();
    std::printf("korva-host: closed\n");
    return status;
}
