// The program: the desktop window by default, the scripting driver with --drive.

#include <cstdio>

#include "host/HostOptions.h"
#include "host/desktop/Desktop.h"
#include "host/driver/Driver.h"

int main(int argc, char** argv) {
    std::string error;
    auto options = tg::parseHostOptions(argc, argv, &error);
    // Refused options end in exit code 2, with the reason on standard error, so a script that
    // reads standard output gets nothing.
    if (!options) {
        std::fprintf(stderr, "tengames: %s\nTry 'tengames --help' for the options.\n", error.c_str());
        return 2;
    }
    // Both count as success; with both given, the help text wins.
    if (options->help || options->version) {
        std::fputs((options->help ? tg::hostOptionsHelp() : tg::versionText()).c_str(), stdout);
        return 0;
    }
    return options->drive ? tg::runDriver(*options) : tg::runDesktop(*options);
}
