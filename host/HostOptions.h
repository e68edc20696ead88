#pragma once
// Command-line options shared by the desktop window and the driver.

#include <optional>
#include <string>

#include "engine/platform/Runtime.h"

namespace tg {

struct HostOptions {
    bool drive = false;
    std::string screenshot; // desktop: write this PNG after a few frames and exit
    float screenshotSeconds = 1.0f;
    eng::RuntimeOptions runtime;
    bool storeGiven = false;
};

// Parses argv; returns nothing and sets `error` on a bad option.
std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string* error);

} // namespace tg
