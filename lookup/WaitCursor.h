#pragma once

#include <QCursor>
#include <QGuiApplication>

namespace korva::lookup {

// Shows the wait cursor for the life of the object; the previous cursor
// comes back when it goes, also when the scope is left by an exception.
class WaitCursor
{
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace korva::lookup
