#pragma once

#include "module/standins/StandInWindow.h"

#include <exception>

namespace korva::standins {

// Stand-in for the exception dialog until the real one replaces it in the
// module's creation table. Translate() is the application-wide exception
// handler: it shows the exception's text in an error box titled "Mensagem".
class TF_Erro : public StandInWindow
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *owner);

    void Translate(QObject *sender, const std::exception &error);
};

} // namespace korva::standins
