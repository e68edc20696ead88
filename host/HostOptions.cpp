/*
 * Turns the command line into a HostOptions value and supplies the help and version texts.
 * parseHostOptions walks the arguments once from left to right, writing each value straight into
 * the result, and stops at the first bad one with a message in error and no result. The random
 * seed is settled last, because it depends on which other options were given.
 */
#include "host/HostOptions.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/platform/Application.h"
#include "tg_build_settings.h"

namespace tg {

namespace {

// Accepts two whole numbers from 1 to 16384 around the first 'x', and leaves *out alone on
// failure. A missing number reads as 0, so "x800" and "450x" fail the range test, as an overlong
// number does because strtol clamps it.
bool parseSize(const std::string& s, eng::Size* out) {
    auto x = s.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    long w = std::strtol(s.c_str(), &end, 10);
    if (end != s.c_str() + x) return false;
    long h = std::strtol(s.c_str() + x + 1, &end, 10);
    if (*end != '\0' || w <= 0 || h <= 0 || w > 16384 || h > 16384) return false;
    *out = eng::Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

} // namespace

std::string hostOptionsHelp() {
    return "usage: tengames [OPTION]...\n"
           "Ten small casual games in one window.\n"
           "\n"
           "  --size WxH        frame size in pixels the layout sees (default: the window's; 450x800 "
           "driven)\n"
           "  --seed N          seed of the random generator (default: a new one each launch)\n"
           "  --store FILE      keep the best scores and sound switches in FILE\n"
           "  --assets DIR      read the asset folder DIR/my (default: beside the program)\n"
           "  --screenshot PNG  run hidden, write PNG after --at seconds of game time and exit\n"
           "  --at SECONDS      game time before the screenshot, 0 to 3600 (default: 1)\n"
           "  --drive           read driver commands on standard input, answer in JSON\n"
           "  --help            print this help and exit\n"
           "  --version         print the version and exit\n";
}

std::string versionText() {
    return std::string("tengames ") + kVersion +
           "\n"
           "Copyright (c) 2026 The tengames developers\n"
           "Code under the MIT License; pictures, sounds and music under CC BY 4.0; font under the SIL OFL "
           "1.1.\n";
}

uint64_t clockSeed() {
    return static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

std::optional<HostOptions> parseHostOptions(int argc, char** argv, std::string* error, uint64_t windowSeed) {
    HostOptions o;
    bool seedGiven = false;
    o.runtime.startHook = &eng::applicationStartHook;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Moves i past the value, so the loop does not read it as an option. Whatever follows is
        // taken, even with a leading dash: "--store --drive" names a file "--drive".
        auto next = [&](std::string* v) {
            if (i + 1 >= argc) {
                *error = a + " needs a value";
                return false;
            }
            *v = argv[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "--version") {
            (a == "--help" ? o.help : o.version) = true;
            // Later arguments are not looked at, so a mistake after --help or --version goes
            // unreported; one before it has already ended the parse.
            return o;
        } else if (a == "--drive") {
            o.drive = true;
        } else if (a == "--size") {
            if (!next(&v)) return std::nullopt;
            if (!parseSize(v, &o.runtime.frameSize)) {
                *error = "--size wants WxH, e.g. 450x800";
                return std::nullopt;
            }
            o.sizeGiven = true;
        } else if (a == "--seed") {
            if (!next(&v)) return std::nullopt;
            // Digits only: strtoull would wrap "-5" and clamp an overlong number without a word.
            char* end = nullptr;
            // strtoull sets errno on overflow but does not clear it on success, so an older ERANGE
            // would make a good seed fail.
            errno = 0;
            const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
            o.runtime.seed = digits ? std::strtoull(v.c_str(), &end, 10) : 0;
            seedGiven = true;
            if (!digits || errno == ERANGE) {
                *error = "--seed wants a whole number from 0 to 18446744073709551615";
                return std::nullopt;
            }
        } else if (a == "--store") {
            if (!next(&o.runtime.storePath)) return std::nullopt;
            // An empty path would mean the player's own store to the runtime.
            if (o.runtime.storePath.empty()) {
                *error = "--store needs a file name";
                return std::nullopt;
            }
            o.storeGiven = true;
        } else if (a == "--assets") {
            if (!next(&o.runtime.assetRoot)) return std::nullopt;
            // With an error code passed in, is_directory returns false for an unreadable path
            // instead of throwing.
            std::error_code ec;
            if (!std::filesystem::is_directory(std::filesystem::path(o.runtime.assetRoot) / "my", ec)) {
                *error = "--assets " + o.runtime.assetRoot + " holds no my/ folder";
                return std::nullopt;
            }
        } else if (a == "--screenshot") {
            if (!next(&o.screenshot)) return std::nullopt;
        } else if (a == "--screenshot-after" || a == "--at") {
            if (!next(&v)) return std::nullopt;
            char* end = nullptr;
            o.screenshotSeconds = std::strtof(v.c_str(), &end);
            // The negated comparison also refuses "nan", which strtof accepts and which compares
            // false with everything. The empty test is needed because an empty value leaves end at
            // the terminator, as a complete number does.
            if (v.empty() || *end != '\0' || !(o.screenshotSeconds >= 0) || o.screenshotSeconds > 3600) {
                *error = a + " wants seconds of game time, 0 to 3600";
                return std::nullopt;
            }
        } else {
            *error = (a.size() > 1 && a[0] == '-' ? "unknown option " : "unexpected argument ") + a;
            return std::nullopt;
        }
    }
    // Only a plain windowed run takes the caller's seed. Driven and screenshot runs without --seed
    // keep the runtime's default, so windowSeed does not affect them.
    if (!seedGiven && !o.drive && o.screenshot.empty()) o.runtime.seed = windowSeed;
    return o;
}

} // namespace tg
