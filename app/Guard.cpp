/*
 * Runs a callable and stops every exception it throws, handing it to the application object if one
 * exists.
 */
#include "app/Guard.h"

#include "app/Abort.h"
#include "app/Application.h"

namespace korva::app {

void guard(QObject *sender, const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const Abort &) {
        // Ends the handler without a message.
    } catch (...) {
        if (Application *app = Application::instance()) {
            app->handleCurrentException(sender);
        } else {
            try {
                // The outer catch is still active, so this rethrow recovers the type of the
                // original exception.
                throw;
            } catch (const std::exception &error) {
                Application::showDefaultError(Application::messageOf(error));
            } catch (...) {
                Application::showDefaultError(QStringLiteral("Exceção desconhecida."));
            }
        }
    }
}

} // namespace korva::app
