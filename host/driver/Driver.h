#pragma once

#include "host/HostOptions.h"

namespace tg {

// Reads driver commands from standard input, one a line, and answers each with one JSON line.
int runDriver(const HostOptions& options);

} // namespace tg
