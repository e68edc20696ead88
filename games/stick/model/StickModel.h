#pragma once
// The rules of the stick bridge, without nodes: two pillars standing on the bottom of the screen, a stick
// that grows upward from its pivot on the left pillar's top, its fall onto the right pillar, the landing test
// and the slide that makes the right pillar the left one.
//
// All x values are layer x in design units; the pillar tops are at y = kPillarHeight. The stick's pivot is
// its bottom centre; the walker stands on its top, its centre `walkerHalf` above the stick's end.

#include <string_view>

namespace tg {

// Where the game is laid out: the left edge and width of the design area, the visible size and the
// walker's height.
struct StickLayout {
    float designLeft = 0;
    float designWidth = 450;
    float viewWidth = 450;
    float viewHeight = 800;
    float walkerHeight = 50;
};

struct StickRange {
    float lo = 0;
    float hi = 0;
    bool contains(float v) const { return v >= lo && v <= hi; }
    float clamp(float v) const { return v < lo ? lo : v > hi ? hi : v; }
};

struct StickPillar {
    float centre = 0;
    float width = 0;
    float leftEdge() const { return centre - width / 2; }
    float rightEdge() const { return centre + width / 2; }
    // Strictly inside: landing exactly on an edge falls off.
    bool holds(float x) const { return x > leftEdge() && x < rightEdge(); }
};

// The angle the stick turns to (degrees, clockwise from upright) so that the walker's centre, at distance
// walkerHalf + height from the pivot, comes down exactly walkerHalf above the pillar tops.
float stickFallAngle(float height, float walkerHalf);
// The angle it swings on to when it misses: hanging down into the gap, the walker below the pillar tops.
float stickHangAngle(float height, float walkerHalf);
// How far right of the pivot the walker's centre comes down after that fall.
float stickReach(float height, float walkerHalf);
// The stick height whose fall puts the walker's centre `distance` right of the pivot (inverse of the reach).
float stickHeightFor(float distance, float walkerHalf);

// Pillar widths: [20, (design width - 40 - 20) / 2].
StickRange pillarWidthRange(float designWidth);
// Centres for a right pillar of width w2 next to a left pillar of width w1 standing 20 from the design
// area's left edge: a gap of at least 20, and 20 to spare before the right edge.
StickRange rightPillarRange(const StickLayout& layout, float w1, float w2);

// The moves, as text: "hold" (a finger goes down: the stick grows), "release" (the finger lifts: the
// stick falls), "stick LEN" (a stick of LEN units at once, then the fall).
struct StickMove {
    enum class Kind { None, Hold, Release, Stick };
    Kind kind = Kind::None;
    float length = 0; // Stick
};
// Kind::None for anything else (unknown words, missing, negative or non-finite lengths, trailing text).
StickMove parseStickMove(std::string_view text);

// The game's touch state: the growing flag and the touch lock.
struct StickInput {
    bool growing = false; // a touch holds the stick growing
    bool locked = false;  // from a release until the next pillar is in place, or for good at the end

    // A finger goes down: true when it is taken (the stick grows). A finger that was cancelled leaves the
    // stick growing; the next one takes over.
    bool begin() {
        if (locked) return false;
        growing = true;
        return true;
    }
    // The finger lifts: true when the stick is to fall now.
    bool end() {
        if (locked || !growing) return false;
        growing = false;
        locked = true;
        return true;
    }
    // The pause took the screen while the stick grew: its finger's release will not count, so the stick
    // stops where it is and the next finger grows it on.
    void letGo() { growing = false; }
    bool idle() const { return !growing && !locked; }
};

class StickModel {
public:
    static constexpr float kPillarHeight = 200;
    static constexpr float kMinPillarWidth = 20;
    static constexpr float kEdgeMargin = 20; // between the pillars and the design area's edges
    static constexpr float kMinGap = 20;
    static constexpr float kStickWidth = 6;
    static constexpr float kStartHeight = 1;
    static constexpr float kGrowthPerSecond = 300;
    static constexpr float kHeadroom = 150; // kept free under the top of the screen
    static constexpr float kOffScreen = 10; // a new right pillar starts this far right of the screen
    static constexpr int kPointsPerCrossing = 10;

    // Set-up: the left pillar of width w1 standing 20 from the left, the right one of width w2 at x2 (in
    // rightPillarRange), the stick at the left pillar's right edge.
    StickModel(const StickLayout& layout, float w1, float w2, float x2);

    const StickLayout& layout() const { return layout_; }
    const StickPillar& left() const { return left_; }
    const StickPillar& right() const { return right_; }
    float stickX() const { return stickX_; }
    float stickHeight() const { return height_; }
    float walkerHalf() const { return layout_.walkerHeight / 2; }
    int crossings() const { return crossings_; }

    // The stick still grows while pillar, stick and walker stay under the headroom.
    bool canGrow() const;
    // Grows the stick by dt of growth when it still can; false at its limit.
    bool grow(float dt);
    // The tallest stick that still fits under the headroom.
    float heightLimit() const;
    // A stick of exactly this height (at least the start height, at most the limit).
    void setHeight(float height);

    float fallAngle() const { return stickFallAngle(height_, walkerHalf()); }
    float hangAngle() const { return stickHangAngle(height_, walkerHalf()); }
    // Where the walker's centre comes down, and whether the right pillar holds it there.
    float landingX() const { return stickX_ + stickReach(height_, walkerHalf()); }
    bool holds(float walkerX) const { return right_.holds(walkerX); }

    // A crossing that landed at walkerX: the right pillar becomes the left one and moves to stand 20 from
    // the left, the stick restarts at the landing point and moves with it, and the new right pillar (width
    // w2, centre x2 in rightPillarRange for the new left width) takes its place. Returns the distance the
    // scene slides (negative: to the left).
    float cross(float walkerX, float w2, float x2);
    // Where a new right pillar of width w waits off-screen before it slides in.
    float entryCentre(float w) const { return layout_.viewWidth + kOffScreen + w / 2; }
    // Centre of the left pillar once it stands in its place.
    float leftHome(float w) const { return layout_.designLeft + kEdgeMargin + w / 2; }

private:
    StickLayout layout_;
    StickPillar left_, right_;
    float stickX_ = 0;
    float height_ = kStartHeight;
    int crossings_ = 0;
};

} // namespace tg
