#pragma once
// Command-line options shared by the desktop window and the driver.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/platform/Runtime.h"

namespace tg {

struct HostOptions {
    bool drive = false;
    std::string screenshot; // desktop: run offscreen, write this PNG after screenshotSeconds and exit
    float screenshotSeconds = 1.0f;
    bool sizeGiven = false; // --size: the fit policy sees that frame; the window shows it scaled
    eng::RuntimeOptions runtime;
    bool storeGiven = false;
};

// A seed that differs from launch to launch (the clock's).
uint64_t clockSeed();

// Parses argv; returns nothing and sets `error` on a bad option. A window without --seed deals from
// `windowSeed`, so each launch plays a new game; the driver and screenshots keep the fixed default.
std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string* error,
                                            uint64_t windowSeed = clockSeed());

} // namespace tg
