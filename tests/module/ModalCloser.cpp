#include "ModalCloser.h"

#include <QApplication>
#include <QWidget>

ModalCloser::ModalCloser()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalCloser::poll);
    m_timer.start(20);
}

void ModalCloser::poll()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        m_seen << modal->objectName();
        modal->close();
    }
}
