// The headless runtime and the test harness, on whatever application the build links.

#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "tests/support/Harness.h"

namespace {

TEST(RuntimeTest, LaunchesTheApplicationOnTheChosenFrame) {
    tgtest::Harness h({{1080, 2340}, 7, ""});
    h.launch();
    ASSERT_NE(h.scene(), nullptr);
    // The width is fixed at 450 units, so the height follows from the frame: 2340 * 450 / 1080 =
    // 975.
    EXPECT_EQ(eng::Director::getInstance()->getVisibleSize(), eng::Size(450, 975));
    EXPECT_EQ(eng::UserDefault::getInstance().getFilePath(), h.storePath());
    h.advance(1.0f);
    EXPECT_EQ(eng::Director::getInstance()->getTotalFrames() > 0, true);
}

TEST(RuntimeTest, EachHarnessStartsFromAFreshStoreAndScene) {
    {
        // The inner scope destroys the first harness before the second is made, so the two never
        // exist together.
        tgtest::Harness h;
        h.launch();
        eng::UserDefault::getInstance().setIntegerForKey("probe", 3);
    }
    tgtest::Harness h;
    h.launch();
    // The default of 0 comes back only if the 3 written under the first harness is gone.
    EXPECT_EQ(eng::UserDefault::getInstance().getIntegerForKey("probe", 0), 0);
}

} // namespace
