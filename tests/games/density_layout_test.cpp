// On a window of three pixels a design unit the 3x art is drawn, and not one layout number moves: every
// node of the menu, the dialog and each game has the same size and place as with the 1x art.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "engine/core/Director.h"
#include "engine/core/Texture.h"
#include "engine/nodes/Sprite.h"
#include "tests/games/SoakTable.h"

namespace {

using namespace shelltest;

constexpr eng::Size kFrame{1350, 2400};

// Every node's kind, name, content size and world rectangle, one line each; `density` is the largest pixels
// per unit among the sprites' pictures, to show which art was drawn.
void describe(const eng::Node* n, std::string& out, float& density) {
    const eng::Rect box =
        n->getNodeToWorldTransform().applyToRect(eng::Rect(eng::Vec2(0, 0), n->getContentSize()));
    char line[200];
    std::snprintf(line, sizeof line, "%s %s %.3f %.3f | %.3f %.3f %.3f %.3f\n", n->getTypeName(),
                  n->getName().c_str(), n->getContentSize().width, n->getContentSize().height, box.origin.x,
                  box.origin.y, box.size.width, box.size.height);
    out += line;
    if (auto* sprite = dynamic_cast<const eng::Sprite*>(n); sprite && sprite->getTexture())
        density = std::max(density, sprite->getTexture()->getPixelsPerUnit());
    for (const eng::Node* c : n->getChildren()) describe(c, out, density);
}

class DensityLayout : public ShellTest {
protected:
    void TearDown() override {
        eng::TextureCache::getInstance().setMaxVariant(eng::TextureCache::kMaxVariant);
        ShellTest::TearDown();
    }

    // The running scene after `show` with the art held at `maxVariant`.
    std::string layoutWith(int maxVariant, void (*show)(tgtest::Harness&), float* density) {
        eng::TextureCache::getInstance().setMaxVariant(maxVariant);
        boot(kFrame);
        show(*h);
        std::string out;
        describe(h->scene(), out, *density);
        return out;
    }
};

struct Screen {
    const char* name;
    void (*show)(tgtest::Harness&);
};
void PrintTo(const Screen& s, std::ostream* os) { *os << s.name; }

void openGame(tgtest::Harness& h, int gameIndex) {
    for (const soak::SoakGame& g : soak::kSoakGames)
        if (g.gameIndex == gameIndex) {
            tg::g_ePlayType = g.gameIndex;
            eng::Director::getInstance()->replaceScene(g.createScene());
        }
    h.advance(1);
    h.key(6); // the pause dialog over the board
    h.advance(1);
}

const Screen kScreens[] = {
    {"MenuAndExitDialog",
     [](tgtest::Harness& h) {
         h.advance(1);
         h.key(6);
         h.advance(1);
     }},
    {"Snake", [](tgtest::Harness& h) { openGame(h, tg::kGameSnake); }},
    {"Link", [](tgtest::Harness& h) { openGame(h, tg::kGameLink); }},
    {"Bubble", [](tgtest::Harness& h) { openGame(h, tg::kGameBubble); }},
    {"Tetris", [](tgtest::Harness& h) { openGame(h, tg::kGameTetris); }},
    {"Zumu", [](tgtest::Harness& h) { openGame(h, tg::kGameZumu); }},
    {"Jigsaw", [](tgtest::Harness& h) { openGame(h, tg::kGameJigsaw); }},
};

class DensityLayoutTest : public DensityLayout, public ::testing::WithParamInterface<Screen> {};

TEST_P(DensityLayoutTest, The3xArtLeavesEveryNodeWhereThe1xArtPutsIt) {
    float art1 = 0, art3 = 0;
    const std::string with1x = layoutWith(1, GetParam().show, &art1);
    const std::string with3x = layoutWith(3, GetParam().show, &art3);
    EXPECT_EQ(art1, 1);
    EXPECT_EQ(art3, 3) << "the 3x art was not loaded";
    EXPECT_GT(with1x.size(), 200u);
    EXPECT_EQ(with1x, with3x);
}

INSTANTIATE_TEST_SUITE_P(Screens, DensityLayoutTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
