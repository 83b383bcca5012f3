#pragma once

#include <QObject>
#include <functional>

namespace korva::app {

// Runs an event handler under the module's exception handling: the silent
// abort ends it quietly, every other exception goes to the application's
// exception handler (or the default error box). Never lets an exception
// reach Qt's event loop. Every slot of the module runs through it, the one
// way to guard a handler:
//   connect(button, &QPushButton::clicked, this,
//           [this] { app::guard(this, [this] { B_ImprimeClick(); }); });
void guard(QObject *sender, const std::function<void()> &handler);

} // namespace korva::app
