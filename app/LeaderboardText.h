#pragma once
// The desktop's stand-in for the leaderboards: the ten games with their best results, one a line.

#include <string>

namespace tg {

// "m:ss" for a time in whole seconds.
std::string formatSeconds(int seconds);
// Points, a time as m:ss, or "-" when the game has no result yet (read from the store).
std::string bestResultText(int gameIndex);
std::string leaderboardText();

} // namespace tg
