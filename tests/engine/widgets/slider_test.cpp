/*
 * Checks a slider built from a 200x10 bar and a round thumb: the percent is kept within 0 to 100,
 * the progress picture and thumb follow it, and touches on the bar set it. The bar covers x 125 to
 * 325, so a touch at x gives (x - 125) / 200 of the range. Two tests take the slider's listeners
 * away through the dispatcher and expect touches to have no effect from then on.
 */
#include "engine/widgets/Slider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/actions/Action.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "tests/engine/widgets/WidgetFixture.h"
#include "tests/support/ParamName.h"

using namespace eng;

namespace {

class SliderTest : public widgettest::WidgetFixture {
protected:
    // The time bar's build: track and progress from one picture, a thumb; 200x10 centred at (225, 700).
    Slider* addBar() {
        Slider* s = Slider::create();
        s->loadBarTexture("bar.png");
        s->loadProgressBarTexture("bar.png");
        s->loadSlidBallTextures("ball.png");
        s->setPosition(225, 700);
        scene->addChild(s);
        step();
        return s;
    }
};

struct PercentCase {
    float in, out;
};

class SliderPercentTest : public SliderTest, public ::testing::WithParamInterface<PercentCase> {};

TEST_P(SliderPercentTest, ClampsToTheRange) {
    Slider* s = addBar();
    s->setPercent(GetParam().in);
    EXPECT_FLOAT_EQ(s->getPercent(), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Values, SliderPercentTest,
                         ::testing::Values(PercentCase{-5, 0}, PercentCase{0, 0},
                                           PercentCase{0.0093f, 0.0093f}, PercentCase{42.5f, 42.5f},
                                           PercentCase{100, 100}, PercentCase{150, 100},
                                           PercentCase{std::numeric_limits<float>::quiet_NaN(), 0}),
                         [](const auto& info) {
                             // Each case needs a valid test name of its own, so NaN is named apart
                             // from the ordinary numbers.
                             return std::isnan(info.param.in) ? std::string("nan")
                                                              : tgtest::numberName(info.param.in);
                         });

// At 0 the progress picture is hidden. At 25 percent it shows the left 50 of 200 pixels, cut off
// and not squeezed, and the thumb's centre is at the same x, halfway up the bar at y 5.
TEST_F(SliderTest, ProgressAndThumbFollowThePercent) {
    Slider* s = addBar();
    EXPECT_EQ(s->getContentSize(), Size(200, 10));
    EXPECT_FALSE(s->getProgressBarRenderer()->isVisible());
    s->setPercent(25);
    EXPECT_EQ(s->getProgressBarRenderer()->getTextureRect(), Rect(0, 0, 50, 10));
    EXPECT_EQ(s->getSlidBallRenderer()->getPosition(), Vec2(50, 5));
    s->setPercent(100);
    EXPECT_EQ(s->getSlidBallRenderer()->getPosition(), Vec2(200, 5));
}

TEST_F(SliderTest, ThumbRunsActionsThatCanBePaused) {
    Slider* s = addBar();
    Node* thumb = s->getSlidBallRenderer();
    thumb->runAction(ScaleTo::create(1, 0.9f, 1.1f));
    // About half of the one-second action, so the x scale is halfway from 1 to 0.9.
    step(31);
    EXPECT_NEAR(thumb->getScaleX(), 0.95f, 0.01f);
    thumb->pauseActions();
    // Unpaused, these steps would bring the scale to about 0.9, outside the tolerance.
    step(30);
    EXPECT_NEAR(thumb->getScaleX(), 0.95f, 0.01f);
}

// The press at 175 gives 50 / 200 = 25 percent. The move to 400 is past the bar's end, but the
// touch still belongs to the slider and gives 100. Press and move each count as one change, the
// release as none. After the removal a tap at 150 would have meant 12.5, so an unchanged 100 shows
// it was not heard.
TEST_F(SliderTest, DragSetsThePercentUntilTheListenerIsRemoved) {
    Slider* s = addBar();
    int changes = 0;
    s->addEventListener([&changes](Node*, Slider::EventType t) {
        if (t == Slider::EventType::ON_PERCENTAGE_CHANGED) ++changes;
    });
    // The bar spans x 125..325.
    touch(TouchPhase::Began, 175, 700);
    EXPECT_FLOAT_EQ(s->getPercent(), 25);
    touch(TouchPhase::Moved, 400, 700);
    EXPECT_FLOAT_EQ(s->getPercent(), 100);
    touch(TouchPhase::Ended, 400, 700);
    EXPECT_EQ(changes, 2);

    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(s);
    EXPECT_FALSE(s->isTouchEnabled());
    tap(150, 700);
    EXPECT_FLOAT_EQ(s->getPercent(), 100);
}

// Here the listener is removed before the slider enters the scene, so being added must not
// register it again.
TEST_F(SliderTest, ListenerRemovedBeforeTheBarIsAddedStaysRemoved) {
    Slider* s = Slider::create("bar.png", "ball.png");
    Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(s);
    s->setPosition(225, 700);
    scene->addChild(s);
    step();
    tap(150, 700);
    EXPECT_FLOAT_EQ(s->getPercent(), 0);
}

TEST_F(SliderTest, InspectReportsThePercent) {
    Slider* s = addBar();
    // 12.5 is exact in both float and double, so it can be compared exactly after the conversion.
    s->setPercent(12.5f);
    struct : NodeInspector {
        double percent = -1;
        void text(const char*, const std::string&) override {}
        void number(const char* k, double v) override {
            if (std::string(k) == "percent") percent = v;
        }
        void boolean(const char*, bool) override {}
    } r;
    s->inspect(r);
    EXPECT_DOUBLE_EQ(r.percent, 12.5);
    EXPECT_STREQ(s->getTypeName(), "Slider");
}

} // namespace
