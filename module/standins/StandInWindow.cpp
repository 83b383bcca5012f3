/*
 * Builds a small captioned window that its owner frees but that appears as a separate top-level
 * window.
 */
#include "module/standins/StandInWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace korva::standins {

StandInWindow::StandInWindow(const QString &objectName, const QString &caption, QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Closing the last visible window of this kind must not end the host's application.
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(caption, this);
    label->setObjectName(QStringLiteral("lbCaption"));
    layout->addWidget(label);
    auto *closeButton = new QPushButton(QStringLiteral("&Fechar"), this);
    closeButton->setObjectName(QStringLiteral("B_Fechar"));
    layout->addWidget(closeButton);
    // close() only hides the window, since WA_DeleteOnClose is not set.
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    resize(360, 120);
}

} // namespace korva::standins
