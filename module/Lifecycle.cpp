#include "module/Lifecycle.h"

#include "app/Application.h"
#include "app/DbHelpers.h"
#include "app/Trace.h"
#include "db/Database.h"
#include "forms/LangDispatcher.h"
#include "forms/MessageBox.h"
#include "module/ControlPack.h"
#include "module/SharedInstances.h"
#include "report/ProtectedFiles.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace korva::module {

using app::Application;
using app::ObtemDataHoraServidor;
using app::trace;

namespace {

struct State
{
    std::unique_ptr<QApplication> ownApplication; // only when the host had none
    std::unique_ptr<Application> application;
    std::function<QDateTime()> serverClock;
    std::function<QDateTime()> localClock;
    bool loaded = false;
    bool exiting = false; // set by an exit handler: Qt's globals may be gone
};

// Never destroyed by the runtime: unload() releases what it holds while Qt
// is still alive, and the exit handlers must not free widgets after it.
State &state()
{
    static State *s = new State;
    return *s;
}

constexpr qint64 kMaxClockDifferenceMs = 3 * 60 * 60 * 1000;

QDateTime readServerClock()
{
    return state().serverClock ? state().serverClock() : ObtemDataHoraServidor();
}

QDateTime readLocalClock()
{
    if (state().localClock)
        return state().localClock();
    QDateTime now = QDateTime::currentDateTime();
    bool ok = false;
    const qint64 skew = qEnvironmentVariable("KORVA_MODULE_CLOCK_SKEW_SECONDS").toLongLong(&ok);
    return ok ? now.addSecs(skew) : now;
}

// Ends a nested event loop when the watched window is hidden or destroyed.
class ModalWatcher : public QObject
{
public:
    ModalWatcher(QWidget *window, QEventLoop *loop) : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

void showModal(QWidget *form)
{
    if (auto *dialog = qobject_cast<QDialog *>(form)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> window(form);
    QEventLoop loop;
    ModalWatcher watcher(form, &loop);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    form->raise();
    form->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (window)
        window->hide();
}

void showClockWarning(QWidget *parent)
{
    forms::MessageBox::warning(
        parent, QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
}

} // namespace

void load()
{
    State &s = state();
    if (s.loaded)
        return;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "korva_expedicao";
        static char *argv[] = {name, nullptr};
        s.ownApplication = std::make_unique<QApplication>(argc, argv);
        s.ownApplication->setQuitOnLastWindowClosed(false);
    } else if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        throw std::runtime_error("korva_expedicao needs a QApplication to show its windows");
    }
    // Exit handlers run before the unload hook when the process ends, but
    // after it when the library is unloaded on its own.
    std::atexit([] { state().exiting = true; });
    ControlPack::initialize();
    s.application = std::make_unique<Application>();
    createSharedInstances(s.application->window(), DeploymentSettings::load());
    s.loaded = true;
    trace(QStringLiteral("loaded"));
}

bool isLoaded()
{
    return state().loaded;
}

void DBSync(korva_db_session *handle)
{
    load();
    Application &app = *state().application;
    // 1-2: the hidden window, and F_Erro as the handler of unhandled exceptions.
    app.window();
    app.setExceptionHandler([](QObject *sender, const std::exception &error) {
        if (F_Erro)
            F_Erro->Translate(sender, error);
        else
            Application::showDefaultError(Application::messageOf(error));
    });
    db::Database &database = *DataModule_Library->Database1();
    // 3-4: close what runs on the old connection, adopt the host's.
    database.closeDatasets();
    database.close();
    database.adoptHandle(handle);
    // 5: the host's hand-over, read in its own session.
    const QString handOver = DataModule_Library->LeParametrosSessao();
    // 6-8: the list can only change while not connected.
    database.adoptHandle(nullptr);
    database.setParams(handOver.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts));
    database.adoptHandle(handle);
    // No PDF or spreadsheet of the module is written over the session's
    // database or the files the host read passwords from.
    report::ProtectedFiles::addDatabase(database.paramValue(QStringLiteral("SERVER NAME")));
    const QString protectedLine = QStringLiteral("PROTECTED FILE=");
    for (const QString &line : database.params()) {
        if (line.startsWith(protectedLine))
            report::ProtectedFiles::addPasswordFile(line.mid(protectedLine.size()));
    }
    // 9: the interface language.
    bool ok = false;
    int language = database.paramValue(QStringLiteral("LANGUAGE")).toInt(&ok);
    if (!ok)
        language = 1;
    DataModule_Library->siLangDispatcher_Main()->setActiveLanguage(language);
    trace(QStringLiteral("language %1").arg(language));
}

void Ex_F_RExpedicao(bool modal)
{
    load();
    ExibeFormulario(createReportForm(state().application->window()), modal);
}

void Ex_F_Rastreio(bool modal)
{
    load();
    ExibeFormulario(createRecallForm(state().application->window()), modal);
}

void ExibeFormulario(QWidget *form, bool modal)
{
    // A modal form is freed when this call ends, whatever happens.
    std::unique_ptr<QWidget> modalForm(modal ? form : nullptr);
    const QDateTime server = readServerClock();
    const QDateTime local = readLocalClock();
    // Closing a report form never ends the host's event loop.
    form->setAttribute(Qt::WA_QuitOnClose, false);
    if (!modal) {
        form->show();
        form->raise();
        form->activateWindow();
        trace(QStringLiteral("show ") + form->objectName());
        return;
    }
    const qint64 difference = server.msecsTo(local);
    if (difference > kMaxClockDifferenceMs || difference < -kMaxClockDifferenceMs) {
        trace(QStringLiteral("clock warning"));
        showClockWarning(form->parentWidget());
        return;
    }
    trace(QStringLiteral("show modal ") + form->objectName());
    showModal(form);
}

void LibExit()
{
    releaseSharedInstances();
    ControlPack::finalize();
}

void unload()
{
    State &s = state();
    ControlPack::checkFinalizedAtUnload();
    // Widgets may only be freed while Qt is intact: not once the process is
    // ending (its exit handlers have torn Qt's globals down), nor after the
    // host's application object is gone. Then the memory goes with the process.
    if (!s.exiting && QCoreApplication::instance()) {
        s.application.reset();
        s.ownApplication.reset();
    } else {
        (void)s.application.release();
        (void)s.ownApplication.release();
    }
    s.loaded = false;
}

void setServerClock(std::function<QDateTime()> clock)
{
    state().serverClock = std::move(clock);
}

void setLocalClock(std::function<QDateTime()> clock)
{
    state().localClock = std::move(clock);
}

} // namespace korva::module
