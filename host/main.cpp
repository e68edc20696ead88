// The program: the desktop window by default, the scripting driver with --drive.

#include <cstdio>

#include "host/HostOptions.h"
#include "host/desktop/Desktop.h"
#include "host/driver/Driver.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = tg::parseHostOptions(argc, argv, &error);
    // Refused options end the program with code 2 before a window or driver starts. The message
    // goes to stderr, so standard output, where the driver's answers are read, stays empty.
    if (!options) {
        std::fprintf(stderr,
                     "tengames: %s\n"
                     "usage: tengames [--drive] [--size WxH] [--seed N] [--store FILE] [--assets DIR]"
                     " [--screenshot PNG [--at SECONDS]]\n",
                     error.c_str());
        return 2;
    }
    return options->drive ? tg::runDriver(*options) : tg::runDesktop(*options);
}
