#include "tests/support/ModalWatcher.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QWidget>

ModalWatcher::ModalWatcher(Action action) : m_action(std::move(action))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

ModalWatcher::ModalWatcher(QDialog *dialog, std::function<void()> action)
    : ModalWatcher([action = std::move(action)](QWidget *) { action(); })
{
    m_dialog = dialog;
}

void ModalWatcher::poll()
{
    if (m_dialog) {
        if (!m_dialog->isVisible())
            return;
        m_timer.stop();
        act(m_dialog);
        return;
    }
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        m_current = nullptr;
        return;
    }
    if (modal != m_current) {
        act(modal);
    } else if (m_closedAt.isValid() && m_closedAt.elapsed() > 500) {
        // Closed before its own event loop had started (a busy machine): the
        // window is still up, so it is closed again.
        m_closedAt.restart();
        modal->close();
    }
}

void ModalWatcher::act(QWidget *window)
{
    m_current = window;
    const auto *box = qobject_cast<QMessageBox *>(window);
    m_seen << (box && window->objectName().isEmpty() ? box->text() : window->objectName());
    if (m_action)
        m_action(window);
    QWidget *current = m_current;
    if (!current || !current->isVisible())
        return;
    m_closedAt.start();
    if (m_dialog)
        m_dialog->reject();
    else
        current->close(); // as the user closes it: a message box answers with its escape button
}
