// A finger on the shooter or on the next ball beside it means a swap, wherever the shooter aims and
// wherever its layer sits; the two games differ only in how big the next ball counts while it changes size.

#include <gtest/gtest.h>

#include "engine/core/Node.h"
#include "games/shooter/NextBall.h"
#include "games/shooter/SwapRule.h"
#include "tests/engine/core/SceneFixture.h"

namespace {

using tg::SwapSpot;

constexpr float kAim = 40;
const eng::Vec2 kShooterAt{200, 100};
const eng::Vec2 kBeside{78, -18};  // so the next ball's centre shows at (278, 82) in the layer
constexpr float kRestScale = 0.6f; // a 60-unit ball: 36 across at rest

class SwapRuleTest : public coretest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        layer = eng::Node::create();
        layer->setPosition(30, 40); // layer and screen coordinates differ
        scene->addChild(layer);
        shooter = eng::Node::create();
        shooter->setContentSize({90, 90});
        shooter->setAnchorPoint({0.5f, 0.5f});
        shooter->setPosition(kShooterAt);
        shooter->setRotation(kAim);
        layer->addChild(shooter);
        next = eng::Node::create();
        next->setContentSize({60, 60});
        next->setAnchorPoint({0.5f, 0.5f});
        next->setScale(kRestScale);
        shooter->addChild(next, -1, "next_ball");
        tg::placeNextBall(shooter, next, kBeside, kAim);
    }

    bool on(eng::Vec2 p, SwapSpot::NextBox box) const {
        return tg::onShooterOrNext(layer, shooter, p, {"next_ball", box, kRestScale});
    }

    eng::Node* layer = nullptr;
    eng::Node* shooter = nullptr;
    eng::Node* next = nullptr;
};

TEST_F(SwapRuleTest, AFingerOnTheShooterOrItsNextBallSwapsAndOneBesideThemDoesNot) {
    const struct {
        const char* what;
        eng::Vec2 p;
        float nextScale; // the next ball's scale at the moment
        bool asDrawn, atRest;
    } cases[] = {
        {"the shooter's centre", kShooterAt, kRestScale, true, true},
        {"the next ball's centre", {278, 82}, kRestScale, true, true},
        {"the next ball's right edge", {278 + 17, 82}, kRestScale, true, true},
        {"just right of the next ball", {278 + 20, 82}, kRestScale, false, false},
        {"just below the next ball", {278, 82 - 20}, kRestScale, false, false},
        {"far above", {200, 400}, kRestScale, false, false},
        {"mid-swap, where the shrunk ball is", {278, 82}, 0.1f, true, true},
        {"mid-swap, where the ball is at rest", {278 + 10, 82}, 0.1f, false, true},
    };
    for (const auto& c : cases) {
        next->setScale(c.nextScale);
        EXPECT_EQ(on(c.p, SwapSpot::NextBox::AsDrawn), c.asDrawn) << c.what << ", as drawn";
        EXPECT_EQ(on(c.p, SwapSpot::NextBox::AtRest), c.atRest) << c.what << ", at rest";
    }
}

TEST_F(SwapRuleTest, WithoutANextBallOnlyTheShooterCountsAndWithoutAShooterNothing) {
    next->removeFromParent();
    EXPECT_TRUE(on(kShooterAt, SwapSpot::NextBox::AsDrawn));
    EXPECT_FALSE(on({278, 82}, SwapSpot::NextBox::AsDrawn));
    EXPECT_FALSE(tg::onShooterOrNext(layer, nullptr, kShooterAt, {}));
}

} // namespace
