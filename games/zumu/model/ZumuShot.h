#pragma once
// The shooter's side of the marble game, without nodes: the aim, the moves, where a shot that hit the
// chain goes in, and what a removed run scores.
//
// Moves, as text (the driver, the soak player and replays speak them):
//   "aim A"   turn the shooter to A degrees (0 is straight up, clockwise positive)
//   "fire A"  turn to A and shoot, as a release outside the shooter does
//   "swap"    exchange the loaded and the next marble, as a release on the shooter does
// A is a finite number from -90 to 270.

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace tg {

struct ZumuMove {
    enum class Kind { Aim, Fire, Swap };
    Kind kind = Kind::Swap;
    float angle = 0; // degrees, Aim and Fire
};

// Null for anything that is not a move.
std::optional<ZumuMove> parseZumuMove(std::string_view text);

// The shooter between touches: where it points, and whether a swap or a reload is under way (a release
// does nothing then).
struct ZumuShooter {
    static constexpr float kMinAim = -90, kMaxAim = 270;
    float aim = 0; // degrees, 0 up, clockwise
    bool busy = false;
};

// The aim towards an offset (dx, dy) from the shooter's centre, in -90..270 degrees.
float aimAngle(float dx, float dy);

// A candidate insertion point of a shot.
struct tagSortParam {
    int index = 0;
    float distance = 0;
};

// A shot hit the marble at index m on a track of n points: the candidates m + 125 (if < n), m and
// m - 125 (if >= 0), nearest first; equal distances keep that order. `distanceTo(i)` is the shot's
// distance to point i, `distanceToHit` its distance to the hit marble as drawn.
std::vector<tagSortParam> insertionCandidates(int m, int n, const std::function<float(int)>& distanceTo,
                                              float distanceToHit);

// Points for a run of `marbles` removed, the shot counted: 5 + 6 + ... for each, n (n + 9) / 2.
constexpr int removalPoints(int marbles) { return marbles * (marbles + 9) / 2; }

} // namespace tg
