#pragma once
// The rules of the billiards game, without nodes: the table's geometry (cushions, pockets, backstops), the
// rack, the aim (the cue angle toward a touch, where the cue ball will first touch a ball or a cushion),
// the power bar, the settling rule and the move text.
//
// All points are table coordinates: origin at the bottom-left corner of the table picture (343 x 640),
// y up. Angles are degrees measured clockwise from straight up: the cue ball leaves along (sin a, cos a).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tg {

struct TablePoint {
    float x = 0, y = 0;
    constexpr bool operator==(const TablePoint&) const = default;
};

namespace billiard {

constexpr float kTableWidth = 343;
constexpr float kTableHeight = 640;
constexpr float kBallRadius = 17.5f; // a 50-unit picture drawn at 0.7
constexpr float kBallDiameter = 2 * kBallRadius;
constexpr float kBallScale = 0.7f;
// The inner cushion lines the aim runs to.
constexpr float kInnerLeft = 40, kInnerRight = 302, kInnerBottom = 46, kInnerTop = 599;

constexpr int kRackSize = 15;
constexpr int kBallPictures = 10;
constexpr float kCueBallStartY = 182;
constexpr float kRackApexY = 420;
constexpr float kRackRowRise = 30.310888f; // 35 x sin 60
constexpr float kPocketRadius = 8;
constexpr float kBackstopRadius = 30;

// Cushion quadrilaterals, corners in order.
struct Cushion {
    TablePoint corners[4];
};
// clang-format off
inline constexpr Cushion kCushions[6] = {
    {{{40, 570}, {0, 614}, {0, 325}, {40, 353}}},     // left, upper
    {{{40, 286}, {0, 320}, {0, 30}, {40, 70}}},       // left, lower
    {{{302, 570}, {343, 614}, {343, 325}, {302, 353}}}, // right, upper
    {{{302, 288}, {343, 320}, {343, 30}, {302, 70}}}, // right, lower
    {{{27, 640}, {309, 640}, {274, 599}, {68, 599}}}, // top
    {{{69, 46}, {273, 46}, {313, 3}, {26, 3}}},       // bottom
};
// clang-format on
inline constexpr TablePoint kPockets[6] = {{34, 604}, {23, 322}, {34, 41}, {304, 604}, {316, 322}, {305, 41}};
// One behind each pocket, outside the cushion line.
inline constexpr TablePoint kBackstops[6] = {{9, 633},  {332, 634}, {355, 324},
                                             {336, 11}, {5, 14},    {-13, 325}};

// Rack ball i (0..14): rows of 1 to 5 balls 35 apart, the apex at (width / 2, 420), opening upward.
TablePoint rackPosition(int i, float tableWidth = kTableWidth);
// Its picture number, 1..10 (balls 10..14 repeat pictures 1..5).
constexpr int rackPicture(int i) { return i % kBallPictures + 1; }

// The cue angle that points from the cue ball toward `touch`: 0 straight up, 90 to the right; in
// [-90, 270).
float cueAngleToward(TablePoint cue, TablePoint touch);
// Any angle brought into [-90, 270).
float normalizeAngle(float degrees);

// The cushion line the aim meets first.
enum WallCode { kWallLeft = 0, kWallTop = 1, kWallRight = 2, kWallBottom = 3, kWallNone = 4 };

struct AimRay {
    int wall = kWallNone;
    TablePoint end; // on the cushion line
};
// Where the ray from the cue ball along `angle` leaves the inner cushion rectangle. Exactly level aims
// (+-90) meet the side they point to. A cue ball outside the rectangle (in a pocket mouth) gets an end at
// its own centre for the walls it is already past.
AimRay aimRay(TablePoint cue, float angle);

struct AimLine {
    int wall = kWallNone; // the cushion line the ray meets (also when a ball is in the way)
    int target = -1;      // index into the balls, -1 when the cushion comes first
    float lateral = 0;    // the target's signed distance from the aim line, positive to its left
    TablePoint ghost;     // the cue ball's centre where it first touches the target or the cushion
};
// The first ball in the way (its centre less than two radii off the line, its foot on the line between
// the cue ball and the cushion, nearest by centre distance, the earlier on a tie) and where the cue ball
// touches it; without one, the point on the ray one radius before the cushion, slid back along the aim
// near a corner so that the outline touches both lines instead of crossing one.
AimLine aimLine(TablePoint cue, float angle, const std::vector<TablePoint>& balls);

// The power bar's fill sweeps up and down at 800 units per second between 10 and the bar's height while
// the shoot button is held; the shot's speed is proportional to the fill.
class PowerBar {
public:
    static constexpr float kMinFill = 10;
    static constexpr float kSweepPerSecond = 800;
    static constexpr float kFullSpeed = 2000;

    explicit PowerBar(float height = 538) : height_(height) {}

    float fill() const { return fill_; }
    float height() const { return height_; }
    bool rising() const { return rising_; }
    bool charging() const { return charging_; }
    void setCharging(bool on) { charging_ = on; }
    // Moves the fill while charging.
    void tick(float dt);
    // Units per second for the fill as it is: from 2000 x 10 / height up to 2000.
    float shotSpeed() const { return fill_ * kFullSpeed / height_; }
    // Back to its start after a shot (the direction of the sweep is kept).
    void reset() { fill_ = kMinFill; }
    // The fill at `power` of the way from its lowest to full (clamped to 0..1).
    void setPower(float power);

private:
    float height_;
    float fill_ = kMinFill;
    bool rising_ = true;
    bool charging_ = false; // the shoot button is held
};

// The settling check, every 0.05 s while balls roll: the cue ball and each ball in list order are compared
// with the position recorded at the last check; the first that moved more than 3 units on either axis is
// recorded again and the check says "still moving". Balls at rest are then stopped outright.
class RestWatch {
public:
    static constexpr float kIntervalSeconds = 0.05f;
    static constexpr float kTolerance = 3;

    RestWatch() = default;
    RestWatch(TablePoint cue, std::vector<TablePoint> balls) : cue_(cue), balls_(std::move(balls)) {}

    // `balls` in list order, as many as are recorded. True when nothing moved.
    bool check(TablePoint cue, const std::vector<TablePoint>& balls);
    // Ball `index` has left the list.
    void remove(int index);
    TablePoint cue() const { return cue_; }
    const std::vector<TablePoint>& balls() const { return balls_; }

private:
    static bool moved(TablePoint now, TablePoint seen);
    TablePoint cue_;
    std::vector<TablePoint> balls_;
};

// The game's moves as text:
//   "aim A"       turn the cue to A degrees (clockwise from up), as a touch in that direction does;
//   "shoot A P"   aim at A and strike with power P from 0 (the bar's lowest fill) to 1 (full).
struct BilliardMove {
    enum class Kind { Aim, Shoot };
    Kind kind = Kind::Aim;
    float angle = 0;
    float power = 0;
};
// Nothing for text that is not a move (unknown word, missing or extra numbers, not finite, power outside
// 0..1).
std::optional<BilliardMove> parseBilliardMove(std::string_view text);
std::string formatBilliardMove(const BilliardMove& move);

} // namespace billiard
} // namespace tg
