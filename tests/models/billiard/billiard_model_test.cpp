// The billiards rules without nodes: the rack and cushion tables, the cue angle, the aim line, the power
// bar, the settling rule and the move text.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "games/billiard/model/BilliardModel.h"

namespace {

using tg::TablePoint;
using namespace tg::billiard;

// Calls the billiard model directly and compares it with positions and angles worked out by hand.
// The rack and cushion tables come first because the aim tests build on them: fullRack() feeds
// aimLine(), whose target is an index into the list it was given. Angles run clockwise from
// straight up. Most functions keep no state; PowerBar and RestWatch do, so their tests are
// sequences in which each tick or check starts from what the last one left. The tolerance leaves
// room for float rounding at coordinates in the hundreds.
constexpr float kNear = 1e-3f;
// Shares its x with the apex ball, so an aim of 0 meets that ball head on.
const TablePoint kCueStart{171.5f, 182};

// The loop that runs once makes both checks a single statement, so the macro also works after an
// if without braces. p is evaluated twice.
#define EXPECT_POINT_NEAR(p, X, Y, tol)                                                                      \
    do {                                                                                                     \
        EXPECT_NEAR((p).x, X, tol);                                                                          \
        EXPECT_NEAR((p).y, Y, tol);                                                                          \
    } while (0)

// Keeps ball order, so a target index from aimLine() is also the ball's number.
std::vector<TablePoint> fullRack() {
    std::vector<TablePoint> out;
    for (int i = 0; i < kRackSize; ++i) out.push_back(rackPosition(i));
    return out;
}

// --- the rack ---

struct RackRow {
    int ball;
    float x, y;
    // The pictures start over after ten: ball 9 has 10, ball 10 has 1 again and ball 14 has 5.
    int picture;
};
class RackTable : public ::testing::TestWithParam<RackRow> {};

TEST_P(RackTable, BallStandsInItsRowWithItsPicture) {
    const RackRow& r = GetParam();
    EXPECT_POINT_NEAR(rackPosition(r.ball), r.x, r.y, kNear);
    EXPECT_EQ(rackPicture(r.ball), r.picture);
}

// Each row is half a diameter, 17.5, wider to either side and 35 sin 60 = 30.310888 further up.
// Ball 5 ends the third row: x = 171.5 + 2 * 17.5 = 206.5, y = 420 + 2 * 30.310888 = 480.621776.
INSTANTIATE_TEST_SUITE_P(Rows, RackTable,
                         ::testing::Values(RackRow{0, 171.5f, 420, 1}, RackRow{1, 154, 450.310888f, 2},
                                           RackRow{2, 189, 450.310888f, 3},
                                           RackRow{3, 136.5f, 480.621776f, 4},
                                           RackRow{5, 206.5f, 480.621776f, 6},
                                           RackRow{6, 119, 510.932664f, 7}, RackRow{9, 224, 510.932664f, 10},
                                           RackRow{10, 101.5f, 541.243552f, 1},
                                           RackRow{14, 241.5f, 541.243552f, 5}),
                         [](const auto& info) { return "Ball" + std::to_string(info.param.ball); });

// Compares each pair once. Touching balls are exactly one diameter apart on paper, so rounding may
// put them slightly below it, which the tolerance allows.
TEST(Rack, NeighboursTouchAndNoBallOverlapsAnother) {
    const std::vector<TablePoint> rack = fullRack();
    for (size_t i = 0; i < rack.size(); ++i)
        for (size_t j = i + 1; j < rack.size(); ++j) {
            const float d = std::hypot(rack[i].x - rack[j].x, rack[i].y - rack[j].y);
            EXPECT_GE(d, kBallDiameter - kNear) << i << " and " << j;
        }
    // Ball 5 (the right end of row 3) touches ball 2 above it and ball 9 below it.
    EXPECT_NEAR(std::hypot(rack[5].x - rack[2].x, rack[5].y - rack[2].y), kBallDiameter, 1e-3);
    EXPECT_NEAR(std::hypot(rack[9].x - rack[5].x, rack[9].y - rack[5].y), kBallDiameter, 1e-3);
}

// --- the cushions: their inner edges are the lines the aim runs to ---

struct CushionRow {
    const char* name;
    int index;
    // These two lie on the inner line; the test expects the remaining corners strictly outside it.
    int innerA, innerB; // corner indices on the inner line
    bool vertical;      // the inner line is x = value (else y = value)
    float value;
};
class CushionTable : public ::testing::TestWithParam<CushionRow> {};

// The inner corners are compared exactly, without a tolerance, so the cushion table and the aim
// rectangle cannot drift apart unnoticed.
TEST_P(CushionTable, InnerEdgeLiesOnTheAimLine) {
    const CushionRow& r = GetParam();
    const Cushion& c = kCushions[r.index];
    for (int k : {r.innerA, r.innerB}) EXPECT_EQ(r.vertical ? c.corners[k].x : c.corners[k].y, r.value);
    for (int k = 0; k < 4; ++k) { // the others lie outside the rectangle
        if (k == r.innerA || k == r.innerB) continue;
        const float v = r.vertical ? c.corners[k].x : c.corners[k].y;
        // For the left and bottom lines, outside means a smaller coordinate; for the right and top
        // lines, a larger one.
        const bool low = r.value == kInnerLeft || r.value == kInnerBottom;
        EXPECT_TRUE(low ? v < r.value : v > r.value) << "corner " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Cushions, CushionTable,
                         ::testing::Values(CushionRow{"LeftUpper", 0, 0, 3, true, kInnerLeft},
                                           CushionRow{"LeftLower", 1, 0, 3, true, kInnerLeft},
                                           CushionRow{"RightUpper", 2, 0, 3, true, kInnerRight},
                                           CushionRow{"RightLower", 3, 0, 3, true, kInnerRight},
                                           CushionRow{"Top", 4, 2, 3, false, kInnerTop},
                                           CushionRow{"Bottom", 5, 0, 1, false, kInnerBottom}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the cue angle ---

struct AngleRow {
    const char* name;
    TablePoint touch;
    float angle;
};
class CueAngle : public ::testing::TestWithParam<AngleRow> {};

// The cue stands at (100, 100), so each row's touch gives its direction by its offset from there.
TEST_P(CueAngle, PointsClockwiseFromUpTowardTheTouch) {
    EXPECT_NEAR(cueAngleToward({100, 100}, GetParam().touch), GetParam().angle, 1e-4);
}

// The range runs from -90 up to, but not including, 270. Down and left is therefore 225 and not
// -135, while up and left is -45.
INSTANTIATE_TEST_SUITE_P(Directions, CueAngle,
                         ::testing::Values(AngleRow{"Up", {100, 300}, 0}, AngleRow{"Right", {250, 100}, 90},
                                           AngleRow{"Down", {100, 0}, 180}, AngleRow{"Left", {0, 100}, -90},
                                           AngleRow{"DownLeft", {50, 50}, 225},
                                           AngleRow{"UpLeft", {50, 150}, -45}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whole turns are added or taken off: 765 - 720 = 45 and -100 + 360 = 260. 270 itself wraps to
// -90, and a value that is not a number becomes 0.
TEST(CueAngle, AnyAngleIsBroughtIntoItsRange) {
    EXPECT_FLOAT_EQ(normalizeAngle(270), -90);
    EXPECT_FLOAT_EQ(normalizeAngle(-100), 260);
    EXPECT_FLOAT_EQ(normalizeAngle(765), 45);
    EXPECT_FLOAT_EQ(normalizeAngle(NAN), 0);
}

// --- the aim line ---

TEST(AimLine, AtTheStartItRunsStraightUpToTouchTheApexBall) {
    // The ghost is the cue ball's place at contact, one diameter short of the apex ball: 420 - 35
    // = 385. The wall is still the one behind the ball, as it belongs to the ray and not to the
    // target.
    const AimLine line = aimLine(kCueStart, 0, fullRack());
    EXPECT_EQ(line.wall, kWallTop);
    EXPECT_EQ(line.target, 0);
    EXPECT_POINT_NEAR(line.ghost, 171.5f, 385, kNear);
}

TEST(AimLine, FortyFiveDegreesMeetsTheRightLineAndStopsOneRadiusBefore) {
    const AimRay ray = aimRay(kCueStart, 45);
    EXPECT_EQ(ray.wall, kWallRight);
    // The right line is 302 - 171.5 = 130.5 away, and at 45 degrees the ray rises as much: 182 +
    // 130.5 = 312.5.
    EXPECT_POINT_NEAR(ray.end, 302, 312.5f, kNear);
    const AimLine line = aimLine(kCueStart, 45, fullRack());
    EXPECT_EQ(line.target, -1);
    // The radius is measured square to the wall, so the centre stops at x = 302 - 17.5 = 284.5.
    // Along the slope y drops by 17.5 as well, to 295.
    EXPECT_POINT_NEAR(line.ghost, 284.5f, 295, kNear);
}

struct WallRow {
    const char* name;
    float angle;
    int wall;
    TablePoint ghost;
};
class AimWall : public ::testing::TestWithParam<WallRow> {};

// Exactly level aims end on the side the cue points to (a tangent there would put them on the other).
TEST_P(AimWall, EmptyTableGhostOneRadiusFromTheWallItPointsAt) {
    const WallRow& r = GetParam();
    // An empty ball list leaves only the walls to stop the ghost.
    const AimLine line = aimLine(kCueStart, r.angle, {});
    EXPECT_EQ(line.wall, r.wall);
    EXPECT_POINT_NEAR(line.ghost, r.ghost.x, r.ghost.y, 1e-2f);
}

INSTANTIATE_TEST_SUITE_P(Walls, AimWall,
                         ::testing::Values(WallRow{"Up", 0, kWallTop, {171.5f, 581.5f}},
                                           WallRow{"LevelRight", 90, kWallRight, {284.5f, 182}},
                                           WallRow{"LevelLeft", -90, kWallLeft, {57.5f, 182}},
                                           WallRow{"LevelLeftFromAbove", 270, kWallLeft, {57.5f, 182}},
                                           WallRow{"Down", 180, kWallBottom, {171.5f, 63.5f}},
                                           WallRow{"DownLeft", 225, kWallLeft, {57.5f, 68}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Near a corner, stopping one radius from the wall the ray meets could leave the ball over the
// other line. The wall itself is not checked, as a ray into the corner may meet either.
TEST(AimLine, IntoACornerTheOutlineTouchesOneLineAndCrossesNone) {
    for (TablePoint corner :
         {TablePoint{302, 599}, TablePoint{40, 599}, TablePoint{40, 46}, TablePoint{302, 46}}) {
        const AimLine line = aimLine(kCueStart, cueAngleToward(kCueStart, corner), {});
        const TablePoint g = line.ghost;
        EXPECT_GE(g.x - kBallRadius, kInnerLeft - kNear);
        EXPECT_LE(g.x + kBallRadius, kInnerRight + kNear);
        EXPECT_GE(g.y - kBallRadius, kInnerBottom - kNear);
        EXPECT_LE(g.y + kBallRadius, kInnerTop + kNear);
        // The smallest of the four distances to the lines. The checks above keep it from going
        // negative; that it is zero shows the ghost did not stop short.
        const float gap = std::min({g.x - kBallRadius - kInnerLeft, kInnerRight - g.x - kBallRadius,
                                    g.y - kBallRadius - kInnerBottom, kInnerTop - g.y - kBallRadius});
        EXPECT_NEAR(gap, 0, 1e-2) << "toward (" << corner.x << ", " << corner.y << ")";
    }
}

TEST(AimLine, ABallIsInTheWayOnlyWhenItsCentreIsLessThanTwoRadiiOff) {
    // At 34.9 to the side the balls meet sqrt(35 * 35 - 34.9 * 34.9), about 2.64, before they are
    // level, so the ghost is near y = 397.36.
    const std::vector<TablePoint> near{{171.5f + 34.9f, 400}};
    const AimLine hit = aimLine(kCueStart, 0, near);
    EXPECT_EQ(hit.target, 0);
    EXPECT_NEAR(hit.lateral, -34.9f, kNear) << "to the right of the aim";
    EXPECT_NEAR(std::hypot(hit.ghost.x - near[0].x, hit.ghost.y - near[0].y), kBallDiameter, 1e-2);
    EXPECT_NEAR(hit.ghost.x, kCueStart.x, kNear) << "on the aim line";
    // At exactly 35 the outlines would only brush, and that does not count as a hit. The limit is
    // strict on both sides.
    EXPECT_EQ(aimLine(kCueStart, 0, {{171.5f + 35, 400}}).target, -1);
    EXPECT_EQ(aimLine(kCueStart, 0, {{171.5f - 35, 400}}).target, -1);
}

TEST(AimLine, TheNearestBallAheadWinsAndATieKeepsTheEarlier) {
    // Behind the cue ball, then two at the same distance ahead, then a nearer one.
    const std::vector<TablePoint> balls{{171.5f, 120}, {181.5f, 300}, {161.5f, 300}};
    // Balls 1 and 2 are equally far, 10 to either side, so a later ball has to be strictly nearer
    // to take over. Ball 0 is behind the cue ball and is passed over.
    EXPECT_EQ(aimLine(kCueStart, 0, balls).target, 1);
    std::vector<TablePoint> more = balls;
    more.push_back({171.5f, 260});
    // The added ball is last in the list but nearest along the aim, so position in the list
    // decides ties only.
    EXPECT_EQ(aimLine(kCueStart, 0, more).target, 3);
    EXPECT_EQ(aimLine(kCueStart, 180, balls).target, 0) << "aiming down finds the one below";
}

TEST(AimLine, ACueBallInAPocketMouthStaysFinite) {
    // This cue ball is already left of the inner line at 40 and aims further left, so no room lies
    // ahead. The ghost stays on the ball instead of landing behind it.
    const AimLine line = aimLine({30, 322}, -90, fullRack());
    EXPECT_TRUE(std::isfinite(line.ghost.x) && std::isfinite(line.ghost.y));
    EXPECT_POINT_NEAR(line.ghost, 30, 322, kNear);
}

// --- the power bar ---

TEST(PowerBar, SweepsUpAndDownBetweenItsLowestAndFullOnlyWhileCharging) {
    // The fill moves 800 a second: half a second takes it from 10 to 410. The next half would
    // reach 810, but it stops at 538 and turns. What is left over is dropped, not carried into the
    // way down.
    PowerBar bar(538);
    bar.tick(1);
    EXPECT_EQ(bar.fill(), 10) << "not charging";
    bar.setCharging(true);
    bar.tick(0.5f);
    EXPECT_FLOAT_EQ(bar.fill(), 410);
    bar.tick(0.5f);
    EXPECT_FLOAT_EQ(bar.fill(), 538);
    EXPECT_FALSE(bar.rising());
    bar.tick(0.25f);
    EXPECT_FLOAT_EQ(bar.fill(), 338);
    // From 338 a full second would go far below zero; the fill stops at 10 and the bar turns
    // upward again.
    bar.tick(1);
    EXPECT_FLOAT_EQ(bar.fill(), 10);
    EXPECT_TRUE(bar.rising());
    // Speed is 2000 times the fill's share of full: 2000 * 10 / 538 = 37.17. As the fill does not
    // drop below 10, a shot always has some speed.
    EXPECT_NEAR(bar.shotSpeed(), 37.17f, 0.01f) << "the weakest shot";
}

TEST(PowerBar, SpeedIsProportionalToTheFillAndResetKeepsTheDirection) {
    PowerBar bar(538);
    bar.setPower(1);
    EXPECT_FLOAT_EQ(bar.shotSpeed(), 2000);
    bar.setPower(2);
    EXPECT_FLOAT_EQ(bar.fill(), 538) << "clamped";
    bar.setCharging(true);
    // The bar is already full and still rising, so this tick only turns it round.
    bar.tick(0.1f);
    EXPECT_FALSE(bar.rising());
    // Puts the fill back to its lowest but leaves the bar falling; a caller must not expect a
    // fresh upward sweep.
    bar.reset();
    EXPECT_EQ(bar.fill(), 10);
    EXPECT_FALSE(bar.rising());
}

// --- settling ---

TEST(RestWatch, TheFirstMoverIsRecordedAndRestNeedsNoAxisToMoveMoreThanThree) {
    // check() compares positions with the last recorded ones, not with those of the previous call.
    // A ball more than 3 off on an axis is recorded anew and the answer is "not at rest".
    RestWatch w({100, 100}, {{200, 200}, {300, 300}});
    EXPECT_FALSE(w.check({103.5f, 100}, {{200, 200}, {300, 300}}));
    EXPECT_EQ(w.cue(), (TablePoint{103.5f, 100}));
    // Both balls moved: only the first is recorded per check, the cue ball first of all.
    EXPECT_FALSE(w.check({103.5f, 100}, {{210, 200}, {300, 310}}));
    EXPECT_EQ(w.balls()[0], (TablePoint{210, 200}));
    EXPECT_EQ(w.balls()[1], (TablePoint{300, 300}));
    // Nothing has moved since the last call, yet it still says no: ball 1 was off its record and
    // is caught up only now. Several moved balls thus need several checks.
    EXPECT_FALSE(w.check({103.5f, 100}, {{210, 200}, {300, 310}}));
    EXPECT_EQ(w.balls()[1], (TablePoint{300, 310}));
    // The cue ball is off by 3 and 2.5, ball 0 by 3 and 3. Each axis is judged alone, so ball 0
    // passes although it is about 4.24 away in a straight line.
    EXPECT_TRUE(w.check({106.5f, 97.5f}, {{207, 203}, {300, 310}})) << "3 on an axis is rest";
}

TEST(RestWatch, AVeryWeakShotIsOverAtTheFirstCheck) {
    RestWatch w(kCueStart, fullRack());
    // Less than the limit of 3 on an axis, so the check takes a ball that is still creeping for
    // one at rest.
    const float travel = PowerBar(538).shotSpeed() * RestWatch::kIntervalSeconds; // under 2 units
    EXPECT_TRUE(w.check({kCueStart.x, kCueStart.y + travel}, fullRack()));
}

// Removing a record moves the later ones down, so (3, 3) goes from index 2 to 1. The list passed
// to check() has to lose the same ball, or positions would be compared with the wrong records.
TEST(RestWatch, APottedBallLeavesTheRecords) {
    RestWatch w({0, 0}, {{1, 1}, {2, 2}, {3, 3}});
    w.remove(1);
    ASSERT_EQ(w.balls().size(), 2u);
    EXPECT_EQ(w.balls()[1], (TablePoint{3, 3}));
    EXPECT_TRUE(w.check({0, 0}, {{1, 1}, {3, 3}}));
}

// --- moves ---

struct MoveRow {
    const char* name;
    const char* text;
    bool valid;
    // This and the numbers below are read only for valid rows; the test returns before them
    // otherwise.
    BilliardMove::Kind kind;
    float angle, power;
};
class MoveText : public ::testing::TestWithParam<MoveRow> {};

TEST_P(MoveText, ParsesOnlyWellFormedMoves) {
    const MoveRow& r = GetParam();
    const auto move = parseBilliardMove(r.text);
    ASSERT_EQ(move.has_value(), r.valid);
    if (!move) return;
    EXPECT_EQ(move->kind, r.kind);
    EXPECT_FLOAT_EQ(move->angle, r.angle);
    EXPECT_FLOAT_EQ(move->power, r.power);
    // Formats the move and parses it again; only the angle is compared, not the power.
    EXPECT_EQ(parseBilliardMove(formatBilliardMove(*move))->angle, move->angle) << "round trip";
}

using K = BilliardMove::Kind;
// Angles are brought into the cue's range, so 300 becomes -60. Power has to lie from 0 to 1 and is
// refused outside that, not clamped as in PowerBar::setPower(). Extra spaces and tabs are fine,
// but a missing, extra or half-numeric word makes the whole move invalid.
INSTANTIATE_TEST_SUITE_P(Texts, MoveText,
                         ::testing::Values(MoveRow{"Aim", "aim 35.5", true, K::Aim, 35.5f, 0},
                                           MoveRow{"AimWrapped", "aim 300", true, K::Aim, -60, 0},
                                           MoveRow{"Shoot", "shoot -45 0.75", true, K::Shoot, -45, 0.75f},
                                           MoveRow{"ShootSpaced", "  shoot\t90   1 ", true, K::Shoot, 90, 1},
                                           MoveRow{"PowerTooHigh", "shoot 0 1.5", false, K::Shoot, 0, 0},
                                           MoveRow{"PowerNegative", "shoot 0 -0.1", false, K::Shoot, 0, 0},
                                           MoveRow{"MissingPower", "shoot 10", false, K::Shoot, 0, 0},
                                           MoveRow{"ExtraWord", "aim 10 20", false, K::Aim, 0, 0},
                                           MoveRow{"NotANumber", "aim left", false, K::Aim, 0, 0},
                                           MoveRow{"TrailingJunk", "aim 10x", false, K::Aim, 0, 0},
                                           MoveRow{"Infinite", "aim inf", false, K::Aim, 0, 0},
                                           MoveRow{"NotFinitePower", "shoot 0 nan", false, K::Shoot, 0, 0},
                                           MoveRow{"Unknown", "tap 1 2", false, K::Aim, 0, 0},
                                           MoveRow{"Empty", "", false, K::Aim, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
