/*
 * Builds the host's window and turns menu choices into calls of the two functions it was given. It
 * knows nothing of the module: the bool passed on says whether the form is to be modal, and errors
 * are dealt with inside those functions.
 */
#include "host/HostWindow.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>

namespace korva::host {

HostWindow::HostWindow(const QString &sessionText, std::function<void(bool modal)> openReport,
                       QWidget *parent, std::function<void(bool modal)> openRecall)
    : QMainWindow(parent), m_openReport(std::move(openReport)), m_openRecall(std::move(openRecall))
{
    // This name and the title appear in the list of open windows that an automated run prints.
    setObjectName(QStringLiteral("HostWindow"));
    setWindowTitle(QStringLiteral("Korva ERP"));
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("&Sair"), this, &QWidget::close);
    QMenu *reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    QAction *modal = reports->addAction(QStringLiteral("Relatório de &Expedição..."));
    modal->setObjectName(QStringLiteral("actReportModal"));
    // Called without a test for empty, so openReport must be a real function.
    connect(modal, &QAction::triggered, this, [this] { m_openReport(true); });
    QAction *nonModal = reports->addAction(QStringLiteral("Relatório de Expedição (&não modal)"));
    nonModal->setObjectName(QStringLiteral("actReportNonModal"));
    connect(nonModal, &QAction::triggered, this, [this] { m_openReport(false); });
    // Calling an empty std::function throws, so the entry exists only when there is something to
    // call.
    if (m_openRecall) {
        QAction *recall = reports->addAction(QStringLiteral("Rastreio de &Lotes..."));
        recall->setObjectName(QStringLiteral("actRecall"));
        // The recall window is always asked for non-modal.
        connect(recall, &QAction::triggered, this, [this] { m_openRecall(false); });
    }
    auto *label = new QLabel(QStringLiteral("Relatórios → Relatório de Expedição"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
    statusBar()->showMessage(sessionText);
    resize(640, 400);
}

} // namespace korva::host
