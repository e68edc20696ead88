#pragma once
// Values fixed per build (CMake cache variables): the host class paths, the leaderboard identifiers and
// the project page opened by "rate" on desktop.

namespace tg {

extern const char* const kHostActivityClass;
extern const char* const kHostPickerClass;
extern const char* const kMarketUrl;
extern const char* const kRankKeys[10];

} // namespace tg
