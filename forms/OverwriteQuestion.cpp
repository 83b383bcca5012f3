/*
 * Lets a save go on without a question when nothing would be replaced, and otherwise leaves the
 * choice to the user.
 */
#include "forms/OverwriteQuestion.h"

#include "forms/MessageBox.h"

#include <QFileInfo>

namespace korva::forms {

bool confirmOverwrite(QWidget *parent, const QString &path)
{
    // exists() is also true for a directory.
    if (!QFileInfo::exists(path))
        return true;
    return MessageBox::warning(parent,
                               QStringLiteral("O Arquivo informado já existe. \r\n"
                                              "Deseja sobrescrever o arquivo existente?"),
                               {MessageBox::Button::Yes, MessageBox::Button::No}) ==
           MessageBox::Button::Yes;
}

} // namespace korva::forms
