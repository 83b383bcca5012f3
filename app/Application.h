#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

class QWidget;

namespace korva::app {

// The module's application object: owner of every module window (through
// its hidden window) and dispatcher of exceptions that no handler caught.
// One instance per process, created by the module at load; windows owned by
// it are freed when it is destroyed. When a modal window closes, the window
// that was active when it opened is made active again, so the keyboard goes
// back where it was on every platform (window manager or not).
// User-interface thread only.
class Application : public QObject
{
    Q_OBJECT
public:
    // Handler of exceptions that reach the application: the sender is the
    // object whose handler failed (may be null).
    using ExceptionHandler = std::function<void(QObject *sender, const std::exception &error)>;

    Application();
    ~Application() override;

    // The process-wide instance, or null before the module created it.
    static Application *instance();

    // The hidden window that owns the module's windows; created on first call.
    QWidget *window();
    bool hasWindow() const;

    // Installs the handler every unhandled exception is routed to; an empty
    // handler restores the default error box.
    void setExceptionHandler(ExceptionHandler handler);
    bool hasExceptionHandler() const;

    // Routes the exception currently being handled (call inside a catch
    // block): the silent abort is dropped, anything else goes to the
    // installed handler or, without one, to the default error box. Never throws.
    void handleCurrentException(QObject *sender);

    // The platform's default error box: a critical message box with the text.
    static void showDefaultError(const QString &text);

    // Text of an exception as the user sees it (database errors keep the
    // engine's message).
    static QString messageOf(const std::exception &error);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void returnActivation(QWidget *modal);

    std::unique_ptr<QWidget> m_window;
    // Modal windows shown, with the window active when each opened.
    QHash<QWidget *, QPointer<QWidget>> m_activeBeforeModal;
    ExceptionHandler m_handler;
};

} // namespace korva::app
