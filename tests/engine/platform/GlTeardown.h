#pragma once
// GL windows and contexts that tests keep across tests are destroyed before the process exits. Alive at
// exit, the software GL driver's threads run on while LeakSanitizer stops the world for its check, which
// now and then crashes it ("Tracer caught signal 11"). Closing the last GL window unloads the driver, and
// what the driver keeps for ever would then be reported as leaks of an unknown module; so every library is
// kept mapped first, and the suppressions still tell the driver's memory apart from ours.

#include <dlfcn.h>
#include <link.h>

#include <functional>
#include <utility>
#include <vector>

namespace gltest {

// Every shared library loaded now stays mapped until the process is gone.
inline void keepLoadedLibrariesMapped() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// Runs `destroy` when the process exits, before the leak check (exit handlers run last-registered first,
// and the sanitizer's check was registered before main), the newest first.
inline void destroyAtExit(std::function<void()> destroy) {
    struct Steps {
        std::vector<std::function<void()>> list;
        ~Steps() {
            keepLoadedLibrariesMapped();
            for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
        }
    };
    static Steps steps;
    steps.list.push_back(std::move(destroy));
}

} // namespace gltest
