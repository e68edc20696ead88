#pragma once

#include "host/HostOptions.h"

namespace tg {

// Opens the game in a window and runs it until the player closes it. Returns the exit code.
int runDesktop(const HostOptions& options);

} // namespace tg
