// The flight of a shot without the engine: straight to the first circle it touches, off a side wall, up to
// the ceiling, and where the path gives up.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "games/shooter/model/ShotPath.h"

namespace {

using tg::ShotField;
using tg::ShotPath;
using tg::ShotPoint;

// A 100-wide room with walls at 0 and 100, the ceiling at 200, a shot of radius 5 from (50, 0).
ShotField room(std::vector<tg::ShotTarget> targets, bool ceiling = true) {
    ShotField f;
    f.shotRadius = 5;
    f.targets = std::move(targets);
    f.walls = true;
    f.leftWall = 0, f.rightWall = 100;
    f.ceiling = ceiling;
    f.ceilingY = 200;
    f.minX = -10, f.minY = -10, f.maxX = 110, f.maxY = 210;
    return f;
}

struct PathCase {
    const char* name;
    ShotField field;
    float aim;
    ShotPath::End end;
    int target;
    int bounces;
    ShotPoint at; // the shot's centre at the end
};

class ShotPaths : public ::testing::TestWithParam<PathCase> {};

TEST_P(ShotPaths, EndWhereTheShotFirstTouches) {
    const PathCase& c = GetParam();
    const ShotPath p = tg::traceShot({50, 0}, c.aim, c.field);
    EXPECT_EQ(p.end, c.end);
    EXPECT_EQ(p.target, c.target);
    EXPECT_EQ(static_cast<int>(p.points.size()) - 2, c.bounces);
    EXPECT_NEAR(p.endPoint().x, c.at.x, 1e-3);
    EXPECT_NEAR(p.endPoint().y, c.at.y, 1e-3);
}

// 45 degrees to the right meets the right wall at x = 95 (its face less the radius) after 45 up.
INSTANTIATE_TEST_SUITE_P(
    All, ShotPaths,
    ::testing::
        Values(PathCase{"StraightUpToTheNearerOfTwo",
                        room({{{50, 150}, 5}, {{50, 100}, 5}}),
                        0,
                        ShotPath::End::Target,
                        1,
                        0,
                        {50, 90}},
               PathCase{"ATargetOffToTheSideIsPassed",
                        room({{{70, 100}, 5}}),
                        0,
                        ShotPath::End::Ceiling,
                        -1,
                        0,
                        {50, 195}},
               PathCase{"GrazingCountsAsTouching",
                        room({{{60, 100}, 5}}),
                        0,
                        ShotPath::End::Target,
                        0,
                        0,
                        {50, 100}},
               // Back along (-1, 1): at (95 - s, 45 + s) it comes within 10 of (50, 95) for s = (95 - sqrt
               // 175) / 2.
               PathCase{"OffTheRightWallOnceToATarget",
                        room({{{50, 95}, 5}}),
                        45,
                        ShotPath::End::Target,
                        0,
                        1,
                        {95 - (95 - std::sqrt(175.0f)) / 2, 45 + (95 - std::sqrt(175.0f)) / 2}},
               PathCase{"OffTheLeftWallToTheCeiling",
                        room({}),
                        -20,
                        ShotPath::End::Ceiling,
                        -1,
                        1,
                        {5 + (195 - 45 / std::tan(20 * 3.14159265f / 180)) * std::tan(20 * 3.14159265f / 180),
                         195}},
               PathCase{"TheSecondWallEndsIt",
                        room({}, false),
                        60,
                        ShotPath::End::Wall,
                        -1,
                        1,
                        {5, (45 + 90) / std::tan(60 * 3.14159265f / 180)}},
               PathCase{
                   "NothingAheadLeavesTheBox",
                   [] {
                       ShotField f = room({{{50, -50}, 5}}, false);
                       f.walls = false;
                       return f;
                   }(),
                   0,
                   ShotPath::End::Away,
                   -1,
                   0,
                   {50, 210}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShotPath, AShotStartingOnATargetTouchesItAtOnce) {
    const ShotPath p = tg::traceShot({50, 0}, 0, room({{{50, 8}, 5}}));
    EXPECT_EQ(p.end, ShotPath::End::Target);
    EXPECT_EQ(p.endPoint().y, 0);
}

TEST(ShotPath, TheLaunchPointTurnsWithTheShooter) {
    // 40 above the centre in the shooter's axes: along the aim, wherever it points.
    for (float aim : {0.0f, 30.0f, -85.0f, 200.0f}) {
        const ShotPoint p = tg::launchPoint({100, 100}, {0, 40}, aim);
        const ShotPoint d = tg::shotDirection(aim);
        EXPECT_NEAR(p.x, 100 + 40 * d.x, 1e-4) << aim;
        EXPECT_NEAR(p.y, 100 + 40 * d.y, 1e-4) << aim;
    }
    // Off to the side, it turns clockwise: the right hand side points down at 90.
    const ShotPoint side = tg::launchPoint({0, 0}, {10, 0}, 90);
    EXPECT_NEAR(side.x, 0, 1e-4);
    EXPECT_NEAR(side.y, -10, 1e-4);
}

} // namespace
