#pragma once

namespace korva::module {

// Per-library start and end of the module's widget layer. Started at load
// before any window exists; finished by LibExit after every shared instance
// is freed. Unloading the library while it is still started is reported on
// standard error.
class ControlPack
{
public:
    static void initialize();
    static void finalize();
    static bool isInitialized();
    // Called when the library is unloaded: writes the error when finalize()
    // was not called. Returns false in that case.
    static bool checkFinalizedAtUnload();
};

} // namespace korva::module
