// Load and unload of libkorva_expedicao.so. Linked after every other object
// of the library, so that its initialiser runs after theirs at load and its
// finaliser before theirs at unload.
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
