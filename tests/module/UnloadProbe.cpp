// A host that is not a Qt program: loads the module, optionally calls
// LibExit, and unloads it. Used by the tests of the exported entry points.
//   module_unload_probe LIBRARY [libexit]
#include <cstdio>
#include <cstring>
#include <dlfcn.h>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    void *library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "probe: %s\n", dlerror());
        return 3;
    }
    if (argc > 2 && std::strcmp(argv[2], "libexit") == 0) {
        auto libExit = reinterpret_cast<void (*)()>(dlsym(library, "LibExit"));
        if (!libExit)
            return 4;
        libExit();
    }
    dlclose(library);
    std::puts("probe: done");
    return 0;
}
