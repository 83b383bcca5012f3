/*
 * Turns whatever would interrupt a test into list entries: the exception handler appends to
 * errors, and the message box hook appends to messages and answers in place of the user.
 */
#include "SeenMessages.h"

#include "app/Application.h"
#include "forms/MessageBox.h"

#include <QMessageBox>

using korva::forms::MessageBox;

SeenMessages::SeenMessages() : m_application(std::make_unique<korva::app::Application>())
{
    m_application->setExceptionHandler([this](QObject *, const std::exception &error) {
        errors.append(korva::app::Application::messageOf(error));
    });
    MessageBox::setShowHook([this](QMessageBox &box) -> std::optional<MessageBox::Button> {
        messages.append(box.text());
        const QList<QAbstractButton *> buttons = box.buttons();
        return buttons.isEmpty() ? MessageBox::Button::Ok
                                 : MessageBox::buttonOf(box, buttons.first());
    });
}

SeenMessages::~SeenMessages()
{
    // The hook captured this, so it must not outlive the object.
    MessageBox::setShowHook({});
}
