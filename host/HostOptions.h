#pragma once
// Command-line options shared by the desktop window and the driver.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/Runtime.h"

namespace tg {

struct HostOptions {
    bool help = false;    // --help: print hostOptionsHelp() and exit
    bool version = false; // --version: print versionText() and exit
    bool drive = false;
    std::string screenshot; // desktop: run offscreen, write this PNG after screenshotSeconds and exit
    float screenshotSeconds = 1.0f;
    bool sizeGiven = false; // --size: the fit policy sees that frame; the window shows it scaled
    eng::RuntimeOptions runtime;
    bool storeGiven = false;
};

// A seed that differs from launch to launch (the clock's).
uint64_t clockSeed();

// The options, one line each, for --help.
std::string hostOptionsHelp();
// The program's name, version and licences, for --version.
std::string versionText();

// Parses argv; returns nothing and sets `error` on a bad option. --help and --version end the parse
// (what follows them is not read). A window without --seed deals from
// `windowSeed`, so each launch plays a new game; the driver and screenshots keep the fixed default.
std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string* error,
                                            uint64_t windowSeed = clockSeed());

} // namespace tg
