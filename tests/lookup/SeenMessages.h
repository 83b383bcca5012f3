#pragma once

#include <QStringList>
#include <memory>

namespace korva::app {
class Application;
}

// What the user would have seen while a test ran: texts that reached the
// exception handler and texts of message boxes (each answered with its
// first button without being shown). Installs the module's application
// object for the test; one at a time.
class SeenMessages
{
public:
    SeenMessages();
    ~SeenMessages();

    QStringList errors;
    QStringList messages;

    void clear()
    {
        errors.clear();
        messages.clear();
    }

private:
    std::unique_ptr<korva::app::Application> m_application;
};
