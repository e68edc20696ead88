// The stick bridge's rules: the fall angle and reach, the pillar ranges, the strict landing test, growth
// to its limit, the crossing, the touch state and the move text.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

#include "games/stick/model/StickModel.h"

namespace {

using tg::StickModel;

// The angles under test are in degrees, while std::sin and std::cos take radians.
constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;

// GoogleTest accepts only letters, digits and underscores in test names. The cast matters because
// std::isalnum is undefined for negative char values.
std::string caseName(std::string name) {
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

struct FallCase {
    const char* name;
    float height, walkerHalf;
    float angle; // degrees
    float reach;
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class StickFall : public ::testing::TestWithParam<FallCase> {};

TEST_P(StickFall, BringsTheWalkerDownOnThePillarTops) {
    const FallCase& c = GetParam();
    // The angle follows from r * cos(angle) = walkerHalf with r = walkerHalf + height. For height
    // 75 and half 25 that is acos(25 / 100) = 75.5225 degrees, and the reach is sqrt(100 * 100 -
    // 25 * 25) = 96.8246.
    const float angle = tg::stickFallAngle(c.height, c.walkerHalf);
    EXPECT_NEAR(angle, c.angle, 1e-3);
    EXPECT_NEAR(tg::stickReach(c.height, c.walkerHalf), c.reach, 1e-3);
    // The walker's centre, walkerHalf + height from the pivot, turned clockwise by the angle.
    const float r = c.walkerHalf + c.height;
    EXPECT_NEAR(r * std::cos(angle * kRadiansPerDegree), c.walkerHalf, 1e-3) << "just above the tops";
    EXPECT_NEAR(r * std::sin(angle * kRadiansPerDegree), c.reach, 1e-2);
    // A miss swings on to hang down: the walker walkerHalf right of the pivot, below the tops.
    const float hang = tg::stickHangAngle(c.height, c.walkerHalf);
    EXPECT_NEAR(hang - angle, 90, 1e-3) << "a quarter turn on";
    // A quarter turn further the sine takes the value the cosine had, so the sideways distance is
    // walkerHalf again, and the negative cosine below puts the walker under the tops.
    EXPECT_NEAR(r * std::sin(hang * kRadiansPerDegree), c.walkerHalf, 1e-3);
    EXPECT_LT(r * std::cos(hang * kRadiansPerDegree), 0);
    // The inverse is sqrt(reach * reach + walkerHalf * walkerHalf) - walkerHalf, so a reach of
    // 96.8246 leads back to a height of 75. Later tests use it to aim the stick at a chosen x.
    EXPECT_NEAR(tg::stickHeightFor(c.reach, c.walkerHalf), c.height, 1e-2) << "the inverse of the reach";
}

INSTANTIATE_TEST_SUITE_P(Heights, StickFall,
                         ::testing::Values(FallCase{"ReleasedAtOnceComesDownAFewUnitsOut", 1, 25, 15.9424f,
                                                    7.14143f},
                                           FallCase{"QuarterOfTheRadius", 75, 25, 75.5225f, 96.8246f},
                                           FallCase{"TallestOnATallScreen", 400, 25, 86.6276f, 424.264f},
                                           FallCase{"NoWalkerFallsFlat", 120, 0, 90, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

// lo and hi bound the centre of the right pillar and not one of its edges, which is why half of w2
// enters both.
struct RangeCase {
    const char* name;
    float designLeft, w1, w2;
    float lo, hi;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RightPillarRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RightPillarRange, LeavesTheGapAndTheRightMargin) {
    const RangeCase& c = GetParam();
    tg::StickLayout layout;
    layout.designLeft = c.designLeft;
    const tg::StickRange r = tg::rightPillarRange(layout, c.w1, c.w2);
    EXPECT_FLOAT_EQ(r.lo, c.lo);
    EXPECT_FLOAT_EQ(r.hi, c.hi);
    // The left pillar ends at designLeft + 20 + w1. For widths of 20 the lowest centre is 20 + 20
    // + 20 + 10 = 70 and the highest 430 - 10 = 420.
    EXPECT_FLOAT_EQ(r.lo - c.w2 / 2 - (c.designLeft + 20 + c.w1), 20) << "the narrowest gap";
    EXPECT_FLOAT_EQ(r.hi + c.w2 / 2, c.designLeft + 430) << "20 before the right edge";
    // The range must not turn inside out. With both pillars 195 wide it shrinks to the single
    // place 332.5, so any wider pair would leave no room.
    EXPECT_LE(r.lo, r.hi);
}

INSTANTIATE_TEST_SUITE_P(Pillars, RightPillarRange,
                         ::testing::Values(RangeCase{"Narrowest", 0, 20, 20, 70, 420},
                                           RangeCase{"WidestLeaveOnePlace", 0, 195, 195, 332.5f, 332.5f},
                                           RangeCase{"WiderScreenShiftsByTheDesignLeft", 100, 50, 100, 240,
                                                     480}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StickPillars, WidthsRunFromTwentyToHalfOfWhatTheMarginsAndGapLeave) {
    const tg::StickRange w = tg::pillarWidthRange(450);
    EXPECT_FLOAT_EQ(w.lo, 20);
    // Two margins and the narrowest gap take 60 of the 450, and half of the remaining 390 is 195.
    EXPECT_FLOAT_EQ(w.hi, 195);
    EXPECT_FLOAT_EQ(w.clamp(19), 20);
    EXPECT_FLOAT_EQ(w.clamp(196), 195);
}

struct LandingCase {
    float walkerX;
    bool holds;
};

void PrintTo(const LandingCase& c, std::ostream* os) { *os << "x " << c.walkerX; }

class StickLanding : public ::testing::TestWithParam<LandingCase> {};

TEST_P(StickLanding, CountsOnlyStrictlyInsideTheRightPillar) {
    // The pillar is given by its centre and width. Touching an edge at 250 or 350 counts as a
    // miss.
    const tg::StickPillar pillar{300, 100}; // spans 250 to 350
    EXPECT_EQ(pillar.holds(GetParam().walkerX), GetParam().holds);
}

INSTANTIATE_TEST_SUITE_P(Edges, StickLanding,
                         ::testing::Values(LandingCase{200, false}, LandingCase{250, false},
                                           LandingCase{250.01f, true}, LandingCase{300, true},
                                           LandingCase{349.99f, true}, LandingCase{350, false},
                                           LandingCase{420, false}),
                         [](const auto& info) {
                             return caseName("At" + std::to_string(info.param.walkerX));
                         });

// The 450 wide design sits in the middle of the view with designLeft free on both sides. x2 is
// given in design units and shifted here. With the defaults the left pillar spans 20 to 120, the
// right one 260 to 340, and the pivot is at 117.
StickModel modelOn(float designLeft, float viewHeight, float w1 = 100, float w2 = 80, float x2 = 300) {
    tg::StickLayout layout;
    layout.designLeft = designLeft;
    layout.viewWidth = 450 + 2 * designLeft;
    layout.viewHeight = viewHeight;
    layout.walkerHeight = 50;
    return StickModel(layout, w1, w2, designLeft + x2);
}

TEST(StickModel, StartsWithTheStickAtTheLeftPillarsEdge) {
    const StickModel m = modelOn(37.5f, 800, 120, 60, 250);
    EXPECT_FLOAT_EQ(m.left().leftEdge(), 37.5f + 20);
    EXPECT_FLOAT_EQ(m.left().width, 120);
    EXPECT_FLOAT_EQ(m.stickX(), m.left().rightEdge() - 3) << "centred on a 6 wide stick inside the edge";
    EXPECT_FLOAT_EQ(m.stickHeight(), 1);
    EXPECT_EQ(m.crossings(), 0);
    // A new pillar of width 60 starts fully out of sight: the view is 450 + 75 wide, followed by
    // 10 of clearance and half the pillar's width.
    EXPECT_FLOAT_EQ(m.entryCentre(60), 450 + 75 + 10 + 30) << "off the visible right edge";
}

TEST(StickModel, GrowsAtThreeHundredAFrameAtATimeUntilPillarStickAndWalkerReachTheHeadroom) {
    for (float viewHeight : {800.0f, 1000.0f}) {
        StickModel m = modelOn(0, viewHeight);
        // The limit is the view height less 150 of headroom, 200 for the pillar and 50 for the
        // walker: 400 for a view of 800 and 600 for one of 1000.
        const float limit = viewHeight - 150 - 200 - 50;
        EXPECT_FLOAT_EQ(m.heightLimit(), limit);
        ASSERT_TRUE(m.grow(1.0f / 60));
        // One frame adds 300 / 60 = 5 to the starting height of 1.
        EXPECT_FLOAT_EQ(m.stickHeight(), 6);
        int frames = 1;
        while (m.grow(1.0f / 60)) ++frames;
        EXPECT_GE(m.stickHeight(), limit);
        EXPECT_LT(m.stickHeight(), limit + 5) << "the last step may pass it by one frame's growth";
        EXPECT_FALSE(m.canGrow());
        // For a limit of 400 the stick needs 80 steps, ending at 401, and the formula gives 80.8.
        // The tolerance of one covers that fraction and the rounding of repeated float additions.
        EXPECT_NEAR(frames, (limit - 1) / 5 + 1, 1);
    }
    StickModel m = modelOn(0, 800);
    m.setHeight(400);
    EXPECT_FALSE(m.canGrow()) << "200 + 400 + 50 is not below 800 - 150";
    m.setHeight(399.9f);
    EXPECT_TRUE(m.canGrow());
    m.setHeight(1000);
    EXPECT_FLOAT_EQ(m.stickHeight(), 400) << "a set stick is capped at the limit";
    m.setHeight(0);
    EXPECT_FLOAT_EQ(m.stickHeight(), 1);
}

TEST(StickModel, ACrossingMovesTheRightPillarLeftAndRestartsTheStickWhereTheWalkerLanded) {
    StickModel m = modelOn(0, 800); // left 20..120, right 260..340
    // The stick is aimed at 335, a reach of 218 from the pivot at 117, so that the walker lands
    // off centre and the restart position can be told apart from the pillar's edge.
    m.setHeight(tg::stickHeightFor(335 - m.stickX(), m.walkerHalf()));
    ASSERT_NEAR(m.landingX(), 335, 1e-3);
    ASSERT_TRUE(m.holds(m.landingX()));
    // The landing x goes in with the old coordinates, followed by the width and centre of the next
    // right pillar, which are already in the shifted ones. Everything moves by -240, so 335
    // becomes the new stick position 95.
    const float shift = m.cross(335, 50, 150);
    EXPECT_FLOAT_EQ(shift, 60 - 300) << "the old right pillar's centre comes to 20 + 80 / 2";
    EXPECT_FLOAT_EQ(m.left().centre, 60);
    EXPECT_FLOAT_EQ(m.left().width, 80);
    EXPECT_FLOAT_EQ(m.stickX(), 95) << "landed 5 short of the far edge: the next gap is 5 shorter";
    EXPECT_FLOAT_EQ(m.left().rightEdge() - m.stickX(), 5);
    EXPECT_FLOAT_EQ(m.stickHeight(), 1);
    EXPECT_FLOAT_EQ(m.right().centre, 150);
    EXPECT_FLOAT_EQ(m.right().width, 50);
    EXPECT_EQ(m.crossings(), 1);
}

TEST(StickModel, TooShortAndTooLongSticksBothMiss) {
    StickModel m = modelOn(0, 800); // right 260..340, pivot at 117
    // A stick of height 1 reaches about 7, so the walker lands near 124, in the gap before 260.
    EXPECT_FALSE(m.holds(m.landingX())) << "released at once";
    // The height for 340 alone would land on the edge itself; the extra 1 puts the walker clearly
    // beyond it, free of rounding.
    m.setHeight(tg::stickHeightFor(340 - m.stickX(), m.walkerHalf()) + 1);
    EXPECT_FALSE(m.holds(m.landingX())) << "past the far edge";
    m.setHeight(tg::stickHeightFor(300 - m.stickX(), m.walkerHalf()));
    EXPECT_TRUE(m.holds(m.landingX()));
}

TEST(StickInput, GrowsWhileAFingerIsDownAndLocksFromItsReleaseUntilUnlocked) {
    tg::StickInput in;
    EXPECT_FALSE(in.end()) << "no finger down";
    EXPECT_TRUE(in.begin());
    // A second begin without an end in between is accepted, so a touch that was cancelled cannot
    // leave the input stuck.
    EXPECT_TRUE(in.begin()) << "after a cancelled finger the next one takes over";
    EXPECT_TRUE(in.growing);
    EXPECT_FALSE(in.idle());
    EXPECT_TRUE(in.end());
    EXPECT_TRUE(in.locked);
    EXPECT_FALSE(in.growing);
    // The lock is set by end and is not released by the input itself: whoever runs the fall and
    // the slide has to clear it, as the test does below.
    EXPECT_FALSE(in.begin()) << "locked through the fall and the slide";
    EXPECT_FALSE(in.end());
    in.locked = false;
    EXPECT_TRUE(in.idle());
    EXPECT_TRUE(in.begin());
}

// For texts without a length, and for refused ones, the expected length is 0.
struct MoveCase {
    const char* text;
    tg::StickMove::Kind kind;
    float length;
};

void PrintTo(const MoveCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class StickMoveText : public ::testing::TestWithParam<MoveCase> {};

TEST_P(StickMoveText, ParsesOrRefuses) {
    const tg::StickMove m = tg::parseStickMove(GetParam().text);
    EXPECT_EQ(m.kind, GetParam().kind);
    EXPECT_FLOAT_EQ(m.length, GetParam().length);
}

using K = tg::StickMove::Kind;
// A length is a plain decimal of zero or more, with an optional exponent and spaces around it.
// Signs, hexadecimal, half an exponent, trailing characters and a second number are refused. 1e99
// is well formed but does not fit a float, so it is refused like inf.
INSTANTIATE_TEST_SUITE_P(
    Texts, StickMoveText,
    ::testing::Values(MoveCase{"hold", K::Hold, 0}, MoveCase{"release", K::Release, 0},
                      MoveCase{"stick 123.5", K::Stick, 123.5f}, MoveCase{"  stick 7  ", K::Stick, 7},
                      MoveCase{"stick 0", K::Stick, 0}, MoveCase{"stick", K::None, 0},
                      MoveCase{"stick -4", K::None, 0}, MoveCase{"stick nan", K::None, 0},
                      MoveCase{"stick inf", K::None, 0}, MoveCase{"stick 1e99", K::None, 0},
                      MoveCase{"stick 12x", K::None, 0}, MoveCase{"stick 1 2", K::None, 0},
                      MoveCase{"stick 1.5e2", K::Stick, 150}, MoveCase{"stick +5", K::None, 0},
                      MoveCase{"stick 0x10", K::None, 0}, MoveCase{"stick 1e", K::None, 0},
                      MoveCase{"holdx", K::None, 0}, MoveCase{"", K::None, 0}),
    [](const auto& info) {
        // The index keeps the names unique even where caseName turns different characters into the
        // same underscore, and the empty text gets a readable word instead of nothing.
        return caseName(std::to_string(info.index) + "_" + (info.param.text[0] ? info.param.text : "empty"));
    });

} // namespace
