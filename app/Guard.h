#pragma once

#include <QObject>
#include <functional>

namespace korva::app {

// Runs an event handler under the module's exception handling: the silent
// abort ends it quietly, every other exception goes to the application's
// exception handler (or the default error box). Never lets an exception
// reach Qt's event loop. Every slot of the module runs through it.
void guard(QObject *sender, const std::function<void()> &handler);

// Wraps a handler for connect(): the returned callable runs it under guard().
template <typename Handler> auto guarded(QObject *sender, Handler handler)
{
    return [sender, handler](auto &&...args) {
        guard(sender, [&] { handler(std::forward<decltype(args)>(args)...); });
    };
}

} // namespace korva::app

// Body of a slot run under the module's exception handling.
#define KORVA_GUARD(sender, ...) ::korva::app::guard((sender), [&] { __VA_ARGS__; })
