#pragma once

#include <exception>

namespace korva::app {

// The silent abort: thrown to end the current event handler without any
// message. guard() drops it before the exception handler is reached.
class Abort : public std::exception
{
public:
    const char *what() const noexcept override { return "Operation aborted"; }
};

// Throws Abort.
[[noreturn]] inline void silentAbort()
{
    throw Abort();
}

} // namespace korva::app
