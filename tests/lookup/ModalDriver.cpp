/*
 * Polls a dialog every 5 ms; the timer stops before the action runs, so an action that spins the
 * event loop cannot start twice.
 */
#include "ModalDriver.h"

#include <QDialog>

ModalDriver::ModalDriver(QDialog *dialog, std::function<void()> action)
    : m_dialog(dialog), m_action(std::move(action))
{
    m_timer.setInterval(5);
    connect(&m_timer, &QTimer::timeout, this, &ModalDriver::poll);
    m_timer.start();
}

void ModalDriver::poll()
{
    if (!m_dialog->isVisible())
        return;
    m_timer.stop();
    m_acted = true;
    m_action();
    if (m_dialog->isVisible())
        m_dialog->reject();
}
