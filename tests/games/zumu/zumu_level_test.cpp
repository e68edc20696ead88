// The marble game on its layer: the scene, aiming, swapping, shots and the chain, the ends.

#include "tests/ui/ShellFixture.h"

#include <cmath>

#include "engine/core/Director.h"
#include "engine/nodes/Sprite.h"
#include "games/zumu/CZumuLevel.h"
#include "tests/games/SoakTable.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;

class ZumuLevelTest : public ShellTest {
protected:
    tg::CZumuLevel* start(eng::Size frame = {450, 800}) {
        boot(frame);
        tg::g_ePlayType = tg::kGameZumu;
        eng::Director::getInstance()->replaceScene(tg::CZumuLevel::createScene());
        h->step(1);
        return level();
    }
    tg::CZumuLevel* level() { return dynamic_cast<tg::CZumuLevel*>(layer()); }
};

TEST_F(ZumuLevelTest, Debug) {
    auto* l = start();
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->chain(), nullptr);
    h->advance(3);
    std::printf("marbles %zu gameTicks %ld\n", l->chain()->marbles().size(), l->gameTicks());
    int f = 0;
    for (; f < 20000 && !l->isGameOver(); ++f) {
        if (f % 6 == 0) l->playMove(soak::suggestZumu(l));
        h->step(1);
    }
    std::printf("frames %d score %d marbles %zu\n", f, l->score(), l->chain()->marbles().size());
    std::printf("score %d trails %zu test %p\n", l->score(), l->trailCount(),
                (void*)l->getChildByName("test"));
}

} // namespace
