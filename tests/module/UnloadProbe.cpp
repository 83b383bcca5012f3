// A host that is not a Qt program: loads the module, optionally opens the
// report non-modally before any DBSync and calls LibExit, then unloads it.
// Used by the tests of the exported entry points.
//   module_unload_probe LIBRARY [report] [libexit]
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <exception>

namespace {

bool hasArgument(int argc, char **argv, const char *name)
{
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "probe: %s\n", dlerror());
        return 3;
    }
    if (hasArgument(argc, argv, "report")) {
        auto openReport =
            reinterpret_cast<void (*)(void *, unsigned char)>(dlsym(library, "Ex_F_RExpedicao"));
        if (!openReport)
            return 4;
        try {
            openReport(nullptr, 0);
            std::puts("probe: report opened");
        } catch (const std::exception &error) {
            std::printf("probe: error: %s\n", error.what());
        }
    }
    if (hasArgument(argc, argv, "libexit")) {
        auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
        if (!libExit)
            return 4;
        libExit();
    }
    dlclose(library);
    std::puts("probe: done");
    return 0;
}
