// Load and unload of libkorva_expedicao.so. The module's code lives in its
// dependency libkorva_expedicao_core.so, so it is fully initialised before
// the load hook runs and still intact when the unload hook runs.
#include "module/Lifecycle.h"

#include <cstdio>
#include <exception>

namespace {

__attribute__((constructor)) void korvaExpedicaoLoaded()
{
    try {
        korva::module::load();
    } catch (const std::exception &error) {
        // Retried by the first entry point, which then reports the error.
        std::fprintf(stderr, "korva_expedicao: set-up deferred: %s\n", error.what());
    }
}

__attribute__((destructor)) void korvaExpedicaoUnloaded()
{
    korva::module::unload();
}

} // namespace
