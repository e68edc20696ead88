#pragma once
// Key names as scripts and logs spell them ("enter", "space", "left" ...), and the codes they stand for.

#include <optional>
#include <string_view>

#include "engine/events/Event.h"

namespace eng {

// The key of a name (lower case); nothing for anything else.
std::optional<KeyCode> keyCodeForName(std::string_view name);
// The names, separated by ", " (for messages).
const char* keyNameList();

} // namespace eng
