/*
 * Tracks which window was active before each modal window, supplies a hidden owner window and
 * turns escaped exceptions into messages. The constructor hooks the object into the Qt application
 * as an event filter, and Show and Hide events of modal windows then fill and empty one table.
 * handleCurrentException() rethrows the exception in flight to learn its type before it picks the
 * installed handler or the default box.
 */
#include "app/Application.h"

#include "app/Abort.h"
#include "db/DbError.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>

namespace korva::app {

namespace {
Application *s_instance = nullptr;
}

Application::Application()
{
    setObjectName(QStringLiteral("Application"));
    s_instance = this;
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

bool Application::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType())
        return false;
    auto *widget = static_cast<QWidget *>(watched);
    if (!widget->isWindow() || !widget->isModal())
        return false;
    if (type == QEvent::Show) {
        QWidget *active = QApplication::activeWindow();
        // A modal window that is already active itself is stored as null, so returnActivation()
        // falls back to its parent's window.
        m_activeBeforeModal.insert(widget, active != widget ? active : nullptr);
    } else {
        returnActivation(widget);
    }
    return false;
}

void Application::returnActivation(QWidget *modal)
{
    // take() also removes the entry, so a later show starts afresh. The pointer is null when the
    // earlier window was destroyed meanwhile or none was recorded.
    QPointer<QWidget> target = m_activeBeforeModal.take(modal);
    if (!target && modal->parentWidget())
        target = modal->parentWidget()->window();
    if (!target)
        return;
    // After the modal loop has ended and the window is gone.
    QTimer::singleShot(0, target, [target] {
        QWidget *window = target.data();
        if (!window)
            return;
        // With modal B opened over modal A, closing B leaves A as the active modal widget, and A
        // may be activated. A window blocked by some other modal is left alone, and so is any
        // focus already taken elsewhere in the program.
        QWidget *modalNow = QApplication::activeModalWidget();
        if (window->isVisible() && !QApplication::activeWindow() &&
            (!modalNow || modalNow == window))
            window->activateWindow();
    });
}

Application::~Application()
{
    // Owned windows go first, while the instance can still be found.
    m_window.reset();
    // Each construction overwrites the pointer, so an older object must not clear the registration
    // of a newer one.
    if (s_instance == this)
        s_instance = nullptr;
}

Application *Application::instance()
{
    return s_instance;
}

QWidget *Application::window()
{
    if (!m_window) {
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("ApplicationWindow"));
        // Keeps this window from counting among those whose closing ends the program.
        m_window->setAttribute(Qt::WA_QuitOnClose, false);
        m_window->setAttribute(Qt::WA_DontShowOnScreen, true);
    }
    return m_window.get();
}

bool Application::hasWindow() const
{
    return m_window != nullptr;
}

void Application::setExceptionHandler(ExceptionHandler handler)
{
    m_handler = std::move(handler);
}

bool Application::hasExceptionHandler() const
{
    return static_cast<bool>(m_handler);
}

void Application::handleCurrentException(QObject *sender)
{
    try {
        try {
            // A bare throw needs an exception in flight; outside a catch block it ends the process
            // through std::terminate(). Abort derives from std::exception, so its catch has to
            // stand first.
            throw;
        } catch (const Abort &) {
            return;
        } catch (const std::exception &error) {
            if (m_handler)
                m_handler(sender, error);
            else
                showDefaultError(messageOf(error));
        } catch (...) {
            // Handlers take a std::exception, so anything else, such as a thrown int, is wrapped
            // in one.
            const std::runtime_error unknown("Exceção desconhecida.");
            if (m_handler)
                m_handler(sender, unknown);
            else
                showDefaultError(messageOf(unknown));
        }
    } catch (const Abort &) {
        // A handler that aborts silently ends here too.
    } catch (const std::exception &error) {
        // The handler itself failed: fall back to the default box.
        showDefaultError(messageOf(error));
    } catch (...) {
    }
}

void Application::showDefaultError(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), text,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("DefaultErrorBox"));
    box.exec();
}

QString Application::messageOf(const std::exception &error)
{
    if (const auto *dbError = dynamic_cast<const db::DbError *>(&error))
        return dbError->message();
    return QString::fromUtf8(error.what());
}

} // namespace korva::app
