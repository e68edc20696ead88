#pragma once
// GL windows and contexts that tests keep across the tests of a process are closed before it exits, and
// the software GL driver runs no threads of its own: LeakSanitizer stops the world at exit, and a driver
// thread alive then now and then crashes it ("Tracer caught signal 11"). The driver itself stays loaded to
// the end: unloaded, what it keeps for ever would be reported as leaks of an unknown module.

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

namespace gltest {

// Before the first GL context: the driver draws on the calling thread and keeps no shader cache on disk
// (whose writer is a thread too). A value set from outside is kept.
inline void driverWithoutThreads() {
    ::setenv("LP_NUM_THREADS", "0", 0);
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
}

// After a GL window was made: closing the last one no longer unloads the driver.
inline void keepDriverLoaded() {
    static const bool held = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
    (void)held;
}

// Runs `destroy` when the process exits, before the leak check (exit handlers run last-registered first,
// and the sanitizer's check was registered before main), the newest first.
inline void destroyAtExit(std::function<void()> destroy) {
    struct Steps {
        std::vector<std::function<void()>> list;
        ~Steps() {
            for (auto it = list.rbegin(); it != list.rend(); ++it) (*it)();
        }
    };
    static Steps steps;
    steps.list.push_back(std::move(destroy));
}

} // namespace gltest
