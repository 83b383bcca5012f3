#include "SeenMessages.h"

#include "forms/MessageBox.h"
#include "module/Application.h"

#include <QMessageBox>

using korva::forms::MessageBox;

SeenMessages::SeenMessages() : m_application(std::make_unique<korva::module::Application>())
{
    m_application->setExceptionHandler([this](QObject *, const std::exception &error) {
        errors.append(korva::module::Application::messageOf(error));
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
    MessageBox::setShowHook({});
}
