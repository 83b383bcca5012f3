/*
 * Checks for an active modal window every 10 ms; the timer also fires inside that window's nested
 * event loop. The window last handled is remembered until none is visible, so it is not handled
 * twice.
 */
#include "ModalWatcher.h"

#include <QApplication>
#include <QWidget>

ModalWatcher::ModalWatcher(Action action) : m_action(std::move(action))
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalWatcher::poll);
    m_timer.start();
}

void ModalWatcher::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) {
        m_current = nullptr;
        return;
    }
    if (modal == m_current)
        return;
    m_current = modal;
    m_seen << modal->objectName();
    if (m_action)
        m_action(modal);
    // The action may have closed or even deleted the window. m_current is a QPointer and becomes
    // null on deletion, which the raw pointer would not.
    if (m_current && m_current->isVisible())
        m_current->close();
}
