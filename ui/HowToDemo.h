#pragma once
// The small looping picture on a game's how-to card: a few of the game's own pieces and a fingertip
// that plays the move over them. Each game writes its own in its folder (games/snake/SnakeHowTo.cpp);
// the composition root installs them in game-index order beside the scene factories, and the card asks
// here. Plain data: no engine include.

#include <span>
#include <utility>
#include <vector>

namespace tg {

// The demo area is kHowToDemoW x kHowToDemoH design units, origin bottom left.
constexpr float kHowToDemoW = 240, kHowToDemoH = 150;

// A piece of the picture, in the demo area's coordinates.
struct HowToProp {
    const char* file = nullptr;
    float x = 0, y = 0;
    float sx = 1, sy = 1;
    float rotation = 0;
    float anchorX = 0.5f; // 0: a stick or pillar that grows from its end
    bool dark = false;    // drawn black (pillars and sticks)
};
// A prop's change during a beat: it goes to this place, scale and rotation (scale 0: it vanishes).
struct HowToChange {
    int prop = -1; // index into the demo's props
    float x = 0, y = 0;
    float sx = 1, sy = 1;
    float rotation = 0;
};
// The fingertip goes to (x, y) in `seconds`, pressed or lifted, while props change.
struct HowToBeat {
    float x = 0, y = 0;
    float seconds = 0;
    bool down = false;
    std::vector<HowToChange> changes;
};
// The beats play in order, then the picture rests and starts over from the props as written.
struct HowToDemo {
    std::vector<HowToProp> props;
    std::vector<HowToBeat> beats; // at least one: the fingertip starts at the first
};

// Short writers for the games' tables (`using namespace howto;` where a table is written).
namespace howto {
inline HowToProp prop(const char* file, float x, float y, float sx = 1, float sy = 1, float rotation = 0,
                      float anchorX = 0.5f, bool dark = false) {
    return HowToProp{file, x, y, sx, sy, rotation, anchorX, dark};
}
inline HowToChange change(int prop, float x, float y, float sx = 1, float sy = 1, float rotation = 0) {
    return HowToChange{prop, x, y, sx, sy, rotation};
}
inline HowToBeat beat(float x, float y, float seconds, bool down, std::vector<HowToChange> changes = {}) {
    return HowToBeat{x, y, seconds, down, std::move(changes)};
}
// Bubbles and balls in the picture.
constexpr float kSmall = 0.6f;
} // namespace howto

// A game's demo, built once on first use.
using HowToDemoSource = const HowToDemo& (*)();

// One source a row of the game table, in game-index order.
void setHowToDemos(std::span<const HowToDemoSource> demos);
// Null before the demos are installed.
const HowToDemo* howToDemo(int gameIndex);

} // namespace tg
