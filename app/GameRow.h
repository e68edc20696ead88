#pragma once
// What a row of the game table says, and the table read at run time. The rows themselves are in
// app/GameTable.h, which only the few places that are checked against the list at compile time include:
// everything else asks gameCount() and gameRow(), so a build with one more row recompiles only those.
// Plain data: no engine include.

#include <span>

namespace tg {

// Game indices: row i of the game table is game i.
enum GameIndex {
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
    const char* leaderboardId; // empty: no leaderboard, its tile shows but stays closed

    constexpr bool timed() const { return score == ScoreKind::ElapsedSeconds; }
};

// Grid sizes of the picture puzzle, each with its own best time.
constexpr int kMinGridSize = 3;
constexpr int kMaxGridSize = 6;

int gameCount();
std::span<const GameRow> gameTable();
// The row of a game; an index outside 0..gameCount() - 1 is a programmer error.
const GameRow& gameRow(int index);

// The results a best can be: points are never negative, a time is whole seconds up to the no-time value.
// Anything else under a game's key is no result of that game.
constexpr bool bestInRange(const GameRow& row, int value) {
    return value >= 0 && (!row.timed() || value <= kNoTimeYet);
}
// `a` is a better result than `b`: more points, or a shorter time.
constexpr bool isBetterBest(const GameRow& row, int a, int b) { return row.timed() ? a < b : a > b; }

// The table's name and leaderboard-id columns, gameCount() entries each, indexed by game index.
extern const char* const* const g_szGameName;
extern const char* const* const g_szRankKey;

} // namespace tg
