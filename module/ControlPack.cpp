/*
 * Tracks in one flag of the library whether the widget layer is started, so that an unload without
 * the matching finish can still be reported.
 */
#include "module/ControlPack.h"

#include "app/Trace.h"

#include <cstdio>

namespace korva::module {

using app::trace;

namespace {
bool s_initialized = false;
}

void ControlPack::initialize()
{
    s_initialized = true;
}

void ControlPack::finalize()
{
    // A repeated call ends here without a second trace line.
    if (!s_initialized)
        return;
    s_initialized = false;
    trace(QStringLiteral("finalize"));
}

bool ControlPack::isInitialized()
{
    return s_initialized;
}

bool ControlPack::checkFinalizedAtUnload()
{
    if (!s_initialized)
        return true;
    std::fputs("korva_expedicao: error: library unloaded without LibExit; "
               "the widget layer was not finalised\n",
               stderr);
    return false;
}

} // namespace korva::module
