#include "host/desktop/Desktop.h"

#include <cstdio>

namespace tg {

int runDesktop(const HostOptions&) {
    std::fprintf(stderr, "tengames: the desktop window is not built yet; use --drive\n");
    return 1;
}

} // namespace tg
