#pragma once
// Command-line options shared by the desktop window and the driver.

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

// Parses argv; returns nothing and sets `error` on a bad option.
std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string* error);

} // namespace tg
