#pragma once

#include <QString>

namespace korva::app {

// The database's translation of an error message for the user, as the error
// window shows it: korva.pkg_erro.mensagem_erro on "Data_Base".
class ErrorTranslation
{
public:
    // The translation statement; its parameter "1" takes the raw text.
    static QString statement();
    // The translated text; the message as it came when the database cannot
    // translate it (connection lost, for one) or gives nothing. Never throws.
    static QString translate(const QString &message);
};

} // namespace korva::app
