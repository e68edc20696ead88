// The template game's rules: its move text and one tap.

#include <gtest/gtest.h>

#include "games/template/model/TemplateModel.h"

namespace {

TEST(TemplateModelTest, MoveTextIsTapAndACellInRange) {
    EXPECT_EQ(tg::parseTemplateMove("tap 3")->cell, 3);
    // The refused texts cover a missing number, both sides of the range (6 and -1), text trailing
    // a valid number, and another verb.
    for (const char* bad : {"", "tap", "tap ", "tap 6", "tap -1", "tap 2x", "swap 1"})
        EXPECT_FALSE(tg::parseTemplateMove(bad)) << bad;
}

TEST(TemplateModelTest, ALitCellScoresAndLightsTheNextAMissScoresNothing) {
    tg::TemplateModel model(2);
    EXPECT_EQ(model.apply({2}, 5), tg::TemplateModel::kPointsPerHit);
    EXPECT_EQ(model.lit(), 5);
    // Cell 5 is lit, so cell 1 misses and the offered next cell 0 is ignored.
    EXPECT_EQ(model.apply({1}, 0), 0);
    EXPECT_EQ(model.lit(), 5);
}

} // namespace
