#pragma once
// What each of the ten games is, in one place: the frame, the leaderboard text, the advertisement and
// leaderboard code and the game select all read this table. Plain data: no engine include.

#include <cassert>

#include "tg_build_settings.h"

namespace tg {

constexpr int kGameCount = 10;

// Game indices.
enum eGameIndex {
    kGameMatch = 0,
    kGameTetris,
    kGameLink,
    kGameBubble,
    kGameZumu,
    kGameLine,
    kGameSnake,
    kGameJigsaw,
    kGameStick,
    kGameBilliard
};

enum class ScoreKind {
    Points,        // higher is better; the panel counts up to it
    ElapsedSeconds // lower is better; the panel shows the running time
};
enum class ScoreTextStyle {
    Frame,       // size 50, centred, anchor (0.5, 0) at (panel width / 2, 5)
    LeftAligned, // size 45, left-aligned, anchor (0, 0) at (15, 8)
};
enum class KeyPattern {
    Game,        // "score_%d" with the game index
    GameAndGrid, // "score_%d_%d" with the game index and the picture puzzle's grid size
};

constexpr int kNoTimeYet = 99999; // best time of a timed game never finished

struct GameRow {
    int index;
    const char* name; // shown on the game select
    ScoreKind score;
    int defaultBest;
    bool countUp;
    bool countDown;        // the panel also counts down when the score drops
    bool timeBar;          // fills in 180 s and ends the game
    float barDropPerPoint; // scoring lowers the bar by points x this
    bool clickOnKeyRelease;
    ScoreTextStyle scoreText;
    KeyPattern key;
    const char* leaderboardId;

    constexpr bool timed() const { return score == ScoreKind::ElapsedSeconds; }
};

// Grid sizes of the picture puzzle, each with its own best time.
constexpr int kMinGridSize = 3;
constexpr int kMaxGridSize = 6;

using SK = ScoreKind;
using ST = ScoreTextStyle;
using KP = KeyPattern;
// clang-format off
inline constexpr GameRow kGameTable[kGameCount] = {
//   index          name        score               best        up     down   bar    drop         click  text             key
    {kGameMatch,    "Match",    SK::Points,         0,          true,  false, true,  0.5f / 5,    true,  ST::Frame,       KP::Game,        kRankKeys[0]},
    {kGameTetris,   "Tetris",   SK::Points,         0,          true,  false, false, 0,           true,  ST::LeftAligned, KP::Game,        kRankKeys[1]},
    {kGameLink,     "Link",     SK::ElapsedSeconds, kNoTimeYet, false, false, false, 0,           true,  ST::Frame,       KP::Game,        kRankKeys[2]},
    {kGameBubble,   "Bubble",   SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        kRankKeys[3]},
    {kGameZumu,     "Zumu",     SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        kRankKeys[4]},
    {kGameLine,     "Line",     SK::Points,         0,          true,  true,  true,  0.5f / 10,   true,  ST::Frame,       KP::Game,        kRankKeys[5]},
    {kGameSnake,    "Snake",    SK::Points,         0,          true,  false, false, 0,           true,  ST::Frame,       KP::Game,        kRankKeys[6]},
    {kGameJigsaw,   "Jigsaw",   SK::ElapsedSeconds, kNoTimeYet, false, false, false, 0,           true,  ST::Frame,       KP::GameAndGrid, kRankKeys[7]},
    {kGameStick,    "Stick",    SK::Points,         0,          true,  false, false, 0,           false, ST::Frame,       KP::Game,        kRankKeys[8]},
    {kGameBilliard, "Billiard", SK::ElapsedSeconds, kNoTimeYet, false, false, false, 0,           true,  ST::Frame,       KP::Game,        kRankKeys[9]},
};
// clang-format on

constexpr bool tableIsInIndexOrder() {
    for (int i = 0; i < kGameCount; ++i)
        if (kGameTable[i].index != i) return false;
    return true;
}
static_assert(tableIsInIndexOrder(), "row i of the game table is game index i");

// The results a best can be: points are never negative, a time is whole seconds up to the no-time value.
// Anything else under a game's key is no result of that game.
constexpr bool bestInRange(const GameRow& row, int value) {
    return value >= 0 && (!row.timed() || value <= kNoTimeYet);
}
// `a` is a better result than `b`: more points, or a shorter time.
constexpr bool isBetterBest(const GameRow& row, int a, int b) { return row.timed() ? a < b : a > b; }

// The row of a game; an index outside 0..9 is a programmer error.
inline const GameRow& gameRow(int index) {
    assert(index >= 0 && index < kGameCount);
    return kGameTable[index];
}

} // namespace tg
