#pragma once
// A flying shot's trail ("tuo_wei"): a streak in shifting colours that follows its shot, kept in a table
// shot -> trail until the shot comes to rest or leaves.

#include <cstddef>
#include <functional>
#include <map>

#include "engine/core/Geometry.h"

namespace eng {
class MotionStreak;
class Node;
class Sprite;
} // namespace eng

namespace tg {

class ShotTrails {
public:
    using Table = std::map<eng::Sprite*, eng::MotionStreak*, std::less<>>;
    static constexpr const char* kPicture = "my/btn/tuo_wei.png";
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr float kMinSegment = 3;
    static constexpr float kStroke = 32;
    static constexpr float kTintSeconds = 0.2f; // each of the seven tints, round and round

    // A new trail at `pos`, a child of `layer` at `zOrder`.
    static eng::MotionStreak* make(eng::Node* layer, const eng::Vec2& pos, int zOrder);

    void add(eng::Sprite* shot, eng::MotionStreak* trail) { table_[shot] = trail; }
    // Every trail onto its shot (once a frame).
    void follow() const;
    // The shot's trail leaves the screen and the table; nothing when it has none.
    void remove(const eng::Node* shot);

    const Table& table() const { return table_; }
    std::size_t size() const { return table_.size(); }

private:
    Table table_;
};

} // namespace tg
