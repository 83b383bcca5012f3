/*
 * A 20 ms timer keeps firing inside nested event loops, so each tick can note and close the modal
 * window then active.
 */
#include "ModalCloser.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

ModalCloser::ModalCloser()
{
    connect(&m_timer, &QTimer::timeout, this, &ModalCloser::poll);
    m_timer.start(20);
}

void ModalCloser::poll()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        const auto *box = qobject_cast<QMessageBox *>(modal);
        m_seen << (box && modal->objectName().isEmpty() ? box->text() : modal->objectName());
        modal->close();
    }
}
