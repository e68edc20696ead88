#pragma once
// What each game is, in one place: one row a game, in game-index order. The frame, the leaderboard text,
// the advertisement and leaderboard code, the game select and the driver read it through app/GameRow.h;
// the scene factories and the soak rows are checked against it here at compile time. A new game is its
// folder and its row (docs/games.md). Plain data: no engine include.
//
// TENGAMES_TEMPLATE_GAME (the eleventh-game test build) registers games/template as game 10.

#include <string_view>

#include "app/GameRow.h"
#include "app/Strings.h"

namespace tg {

#ifdef TENGAMES_TEMPLATE_GAME
constexpr int kGameTemplate = kGameBilliard + 1;
#endif

using SK = ScoreKind;
using ST = ScoreTextStyle;
using KP = KeyPattern;
// Internal linkage on purpose: a translation unit built with another list of rows (the eleventh-game test
// build recompiles the few that include this header) keeps its own table and checks.
namespace {

// clang-format off
constexpr GameRow kGameTable[] = {
//   index          name        score               best        up     down   bar    drop         click  text             key              leaderboard
    {kGameMatch,    "Match",    SK::Points,         0,          true,  false, true,  0.5f / 5,    true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQAQ"},
    {kGameTetris,   "Tetris",   SK::Points,         0,          true,  false, false, 0,           true,  ST::LeftAligned, KP::Game,        "CgkI7tOq1qgYEAIQAg"},
    {kGameLink,     "Link",     SK::ElapsedSeconds, kNoTimeYet, false, false, false, 0,           true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQAw"},
    {kGameBubble,   "Bubble",   SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQBA"},
    {kGameZumu,     "Zumu",     SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQBQ"},
    {kGameLine,     "Line",     SK::Points,         0,          true,  true,  true,  0.5f / 10,   true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQBg"},
    {kGameSnake,    "Snake",    SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQBw"},
    {kGameJigsaw,   "Jigsaw",   SK::ElapsedSeconds, kNoTimeYet, false, false, false, 0,           true,  ST::Frame,       KP::GameAndGrid, "CgkI7tOq1qgYEAIQCA"},
    {kGameStick,    "Stick",    SK::Points,         0,          true,  false, false, 0,           false, ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQCQ"},
    {kGameBilliard, "Billiard", SK::ElapsedSeconds, kNoTimeYet, false, false, false, 0,           true,  ST::Frame,       KP::Game,        "CgkI7tOq1qgYEAIQCg"},
#ifdef TENGAMES_TEMPLATE_GAME
    {kGameTemplate, "Template", SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        "template-board"},
#endif
};
// clang-format on
constexpr int kGameCount = static_cast<int>(sizeof kGameTable / sizeof kGameTable[0]);

// The how-to card of each game, in game-index order.
// clang-format off
constexpr HowToText kHowToTexts[] = {
    {{"Swap two neighbouring candies", "to line up three or more.", "Tap one and then the other, or drag.",
      "Score before the bar fills."}},
    {{"Fill whole rows to clear them.", "The arrows move, the middle turns,", "the bottom one drops.",
      "Keep the stack below the top."}},
    {{"Tap two equal tiles to link them", "by a path of at most three lines.", "Clear the board as fast as you can."}},
    {{"Touch above the shooter to aim,", "let go to shoot; tap it to swap.", "Three of a colour burst.",
      "Keep the bubbles off the bottom row."}},
    {{"Touch to turn the shooter,", "let go to shoot; tap it to swap.", "Three of a colour vanish.",
      "Stop the chain before the hole."}},
    {{"Draw through neighbouring equal", "candies, in any of eight ways.", "Longer chains score more.",
      "Score before the bar fills."}},
    {{"Steer with the arrow buttons.", "Eat candies to grow and score.", "Keep off the walls and your tail."}},
    {{"Tap a tile beside the gap", "to slide it there.", "Put the picture back together",
      "as fast as you can."}},
    {{"Hold to grow the stick,", "let go to lay it down.", "It must reach the next pillar."}},
    {{"Touch the table to aim the cue.", "Hold shoot to charge, let go to strike.", "Pot every ball against the clock."}},
#ifdef TENGAMES_TEMPLATE_GAME
    {{"Tap the lit cell to score.", "A miss ends the game."}},
#endif
};
// clang-format on
static_assert(sizeof kHowToTexts / sizeof kHowToTexts[0] == kGameCount,
              "one how-to text a row of the game table");

constexpr bool tableIsInIndexOrder() {
    for (int i = 0; i < kGameCount; ++i)
        if (kGameTable[i].index != i) return false;
    return true;
}
static_assert(tableIsInIndexOrder(), "row i of the game table is game index i");

// The game select opens the game whose name is a tile's title: two rows of one name would open one game.
constexpr bool namesAreFilledAndUnique() {
    for (int i = 0; i < kGameCount; ++i) {
        if (!kGameTable[i].name || !*kGameTable[i].name || !kGameTable[i].leaderboardId) return false;
        for (int j = 0; j < i; ++j)
            if (std::string_view(kGameTable[i].name) == kGameTable[j].name) return false;
    }
    return true;
}
static_assert(namesAreFilledAndUnique(),
              "every row has a name of its own and a leaderboard id (maybe empty)");

// True when `indices` names every game exactly once: a table beside this one (the scene factories, the
// soak rows) that misses a game or repeats one does not compile.
template <typename Row, typename IndexOf>
constexpr bool coversEveryGameOnce(std::span<const Row> rows, IndexOf indexOf) {
    if (static_cast<int>(rows.size()) != kGameCount) return false;
    for (int g = 0; g < kGameCount; ++g) {
        int seen = 0;
        for (const Row& row : rows)
            if (indexOf(row) == g) ++seen;
        if (seen != 1) return false;
    }
    return true;
}

} // namespace
} // namespace tg
