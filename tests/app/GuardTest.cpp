// Guarded handlers route exceptions to the application's handler, drop the
// silent abort, and show the default error box before a handler exists.
#include "app/Guard.h"
#include "app/Abort.h"
#include "app/Application.h"
#include "db/DbError.h"
#include "tests/support/ModalWatcher.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace korva;
using namespace korva::app;

namespace {

TEST(GuardTest, RoutesExceptionsAndDropsTheSilentAbort)
{
    Application app;
    QStringList handled;
    app.setExceptionHandler([&](QObject *sender, const std::exception &error) {
        handled << sender->objectName() + QLatin1Char(':') + Application::messageOf(error);
    });
    QObject sender;
    sender.setObjectName(QStringLiteral("B_Imprime"));
    guard(&sender, [] { throw Abort(); });
    guard(&sender, [] { throw std::runtime_error("falhou"); });
    guard(&sender, [] { throw db::DbError(942, QStringLiteral("ORA-00942: table")); });
    guard(&sender, [] {});
    EXPECT_EQ(handled, QStringList({QStringLiteral("B_Imprime:falhou"),
                                    QStringLiteral("B_Imprime:ORA-00942: table")}));

    // A handler that aborts silently, from a slot with an argument.
    app.setExceptionHandler([](QObject *, const std::exception &) { silentAbort(); });
    auto slot = [&sender](int value) {
        guard(&sender, [value] {
            if (value > 0)
                throw std::runtime_error("x");
        });
    };
    slot(1);
}

TEST(GuardTest, DefaultErrorBoxBeforeAHandlerIsInstalled)
{
    Application app;
    ModalWatcher closer;
    guard(nullptr, [] { throw std::runtime_error("sem conexão"); });
    EXPECT_EQ(closer.seen(), QStringList{QStringLiteral("DefaultErrorBox")});
}

} // namespace
