#include "dispatch/DispatchRunMonitor.h"

#include "db/Session.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <exception>
#include <thread>

namespace korva::dispatch {

namespace {

// The events of the user's input (and a window's close) that could start
// other work on the session while a statement runs.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}

} // namespace

DispatchRunMonitor::DispatchRunMonitor(QLabel *status, db::Session &session, int language,
                                       QObject *parent)
    : QObject(parent), m_status(status), m_session(session), m_language(language)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
}

DispatchRunMonitor::~DispatchRunMonitor()
{
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    show(m_cancelled ? cancelledCaption(m_language) : QString());
}

void DispatchRunMonitor::show(const QString &text)
{
    if (!m_status)
        return;
    m_status->setText(text);
    m_status->repaint();
}

void DispatchRunMonitor::cancel()
{
    if (m_cancelled.exchange(true))
        return;
    m_session.cancel();
}

void DispatchRunMonitor::run(Step step, const std::function<void()> &statement)
{
    if (m_cancelled)
        throwCancelled();
    show(caption(step, 0, m_language));
    std::exception_ptr failure;
    QEventLoop loop;
    // The statement's thread quits the loop through the form thread's queue,
    // so the loop cannot miss it even when the statement ends first.
    std::thread worker([&] {
        try {
            statement();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // A request that came before the statement reached the engine finds
    // nothing to stop: it is repeated until the statement ends.
    QTimer repeat;
    repeat.setInterval(100);
    connect(&repeat, &QTimer::timeout, this, [this] {
        if (m_cancelled)
            m_session.cancel();
    });
    repeat.start();
    loop.exec();
    worker.join();
    if (failure)
        std::rethrow_exception(failure);
    if (m_cancelled)
        throwCancelled();
}

void DispatchRunMonitor::page(int number)
{
    show(caption(Step::Generating, number, m_language));
    QCoreApplication::processEvents();
    if (m_cancelled)
        throwCancelled();
}

bool DispatchRunMonitor::eventFilter(QObject *watched, QEvent *event)
{
    const bool escape =
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
    if (escape && event->type() == QEvent::ShortcutOverride) {
        // Claimed, so that no shortcut takes it: the key press follows.
        event->accept();
        return true;
    }
    if (escape) {
        cancel();
        return true;
    }
    if (isUserInput(event->type())) {
        if (event->type() == QEvent::Close)
            event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace korva::dispatch

#include "moc_DispatchRunMonitor.cpp"
