// Joining the rectangles a changed frame redraws: far-apart changes stay apart, overlapping ones join,
// never more than the most passes allowed, and no changed pixel is ever left out.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/DamageRects.h"

namespace {

using eng::DamageRect;

struct JoinCase {
    const char* name;
    std::vector<DamageRect> in;
    eng::DamageCost cost;
    size_t rects; // how many are left
};

// Marbles along a track: small squares spread over a 450x800 frame.
std::vector<DamageRect> marbles(int count, int side, int spacing) {
    std::vector<DamageRect> out;
    for (int i = 0; i < count; ++i) {
        const int x = 10 + (i % 8) * spacing, y = 10 + (i / 8) * spacing;
        out.push_back({x, y, x + side, y + side});
        out.push_back({x + 2, y + 1, x + side + 2, y + side + 1}); // where it was
    }
    return out;
}

const JoinCase kJoins[] = {
    {"FarApartStayApart", {{0, 0, 20, 20}, {300, 500, 320, 520}}, {}, 2},
    {"OverlappingJoin", {{0, 0, 20, 20}, {10, 10, 30, 30}}, {}, 1},
    {"NeighboursCloserThanAPassJoin", {{0, 0, 40, 40}, {44, 0, 84, 40}}, {}, 1},
    {"EmptyOnesVanish", {{5, 5, 5, 9}, {0, 0, 10, 10}}, {}, 1},
    {"ManyMarblesStayMany", marbles(40, 30, 55), {256, 64}, 40},
    {"NoMoreThanTheMostPasses", marbles(40, 30, 55), {1024, 8}, 8},
    {"MoreThanCanBeComparedAreSnappedFirst", marbles(120, 6, 40), {256, 128}, 0},
};

class JoinDamage : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinDamage, KeepsEveryChangedPixelInFewRectangles) {
    const JoinCase& c = GetParam();
    const std::vector<DamageRect> out = eng::joinDamage(c.in, 450, 800, c.cost);
    if (c.rects) {
        EXPECT_EQ(out.size(), c.rects);
    }
    EXPECT_LE(out.size(), c.cost.maxRects);
    for (const DamageRect& r : c.in) {
        if (r.x0 >= r.x1 || r.y0 >= r.y1) continue;
        // Every pixel of every input lies in some output rectangle.
        for (int y = r.y0; y < r.y1; ++y)
            for (int x = r.x0; x < r.x1; ++x) {
                bool covered = false;
                for (const DamageRect& o : out)
                    covered = covered || (x >= o.x0 && x < o.x1 && y >= o.y0 && y < o.y1);
                ASSERT_TRUE(covered) << x << "," << y;
            }
    }
    long area = 0;
    for (const DamageRect& o : out) area += o.area();
    EXPECT_LT(area, 450L * 800 * 6 / 10) << "never one box over the frame";
}

INSTANTIATE_TEST_SUITE_P(Cases, JoinDamage, ::testing::ValuesIn(kJoins),
                         [](const ::testing::TestParamInfo<JoinCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace
