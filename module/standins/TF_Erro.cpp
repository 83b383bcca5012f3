/*
 * Shows an exception's text in a modal error box, with this window as the box's parent.
 */
#include "module/standins/TF_Erro.h"

#include "module/Application.h"

#include <QMessageBox>

namespace korva::standins {

TF_Erro::TF_Erro(QWidget *owner)
    : StandInWindow(QStringLiteral("F_Erro"), QStringLiteral("Mensagem"), owner)
{}

void TF_Erro::Translate(QObject *, const std::exception &error)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Mensagem"),
                    module::Application::messageOf(error), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("F_Erro_Mensagem"));
    // Blocks in a nested event loop until the user dismisses the box.
    box.exec();
}

} // namespace korva::standins
