/*
 * Maps key names to key codes by a linear search through a fixed table, and offers the same names
 * as one string.
 */
#include "engine/events/KeyNames.h"

#include <array>
#include <utility>

namespace eng {

namespace {

// Several names may share a code: "escape" and "backspace" both give KEY_BACK.
constexpr std::array<std::pair<std::string_view, KeyCode>, 14> kNames = {{
    {"back", KeyCode::KEY_BACK},
    {"escape", KeyCode::KEY_BACK},
    {"backspace", KeyCode::KEY_BACK},
    {"pause", KeyCode::KEY_PAUSE},
    {"tab", KeyCode::KEY_TAB},
    {"shift", KeyCode::KEY_SHIFT},
    {"menu", KeyCode::KEY_MENU},
    {"enter", KeyCode::KEY_ENTER},
    {"return", KeyCode::KEY_ENTER},
    {"space", KeyCode::KEY_SPACE},
    {"left", KeyCode::KEY_LEFT_ARROW},
    {"right", KeyCode::KEY_RIGHT_ARROW},
    {"up", KeyCode::KEY_UP_ARROW},
    {"down", KeyCode::KEY_DOWN_ARROW},
}};

} // namespace

std::optional<KeyCode> keyCodeForName(std::string_view name) {
    // The match is exact, so "Enter" finds nothing.
    for (const auto& [n, code] : kNames)
        if (n == name) return code;
    return std::nullopt;
}

const char* keyNameList() {
    // Written out by hand, so a change to kNames must be repeated here.
    return "back, escape, backspace, pause, tab, shift, menu, enter, return, space, left, right, up, down";
}

} // namespace eng
