/*
 * Ties a game's index to the function that opens its scene and the one that supplies its how-to
 * picture. kFactoryRows is the single hand-written table: a compile-time check holds it against
 * the game list, then two lambdas, also run at compile time, spread its rows into arrays indexed
 * by game. The accessors return views of those arrays, which have static lifetime, so a caller may
 * keep the span.
 */
#include "games/GameFactories.h"

#include <array>
#include <cstddef>

#include "app/GameTable.h"
#include "games/billiard/BilliardHowTo.h"
#include "games/billiard/CBilliardLevel.h"
#include "games/bubble/BubbleHowTo.h"
#include "games/bubble/CBubbleLevel.h"
#include "games/jigsaw/CJigsawLevel_0.h"
#include "games/jigsaw/JigsawHowTo.h"
#include "games/line/CLineLevel.h"
#include "games/line/LineHowTo.h"
#include "games/link/CLinkLevel.h"
#include "games/link/LinkHowTo.h"
#include "games/match/CMatchLevel.h"
#include "games/match/MatchHowTo.h"
#include "games/snake/CSnakeLevel.h"
#include "games/snake/SnakeHowTo.h"
#include "games/stick/CStickLevel.h"
#include "games/stick/StickHowTo.h"
#include "games/template/CTemplateLevel.h"
#include "games/template/TemplateHowTo.h"
#include "games/tetris/CTetrisLevel.h"
#include "games/tetris/TetrisHowTo.h"
#include "games/zumu/CZumuLevel.h"
#include "games/zumu/ZumuHowTo.h"

namespace tg {

namespace {
// The constructor makes a row give all three values. In a plain aggregate a forgotten last entry
// would quietly become null; here it does not compile.
struct FactoryRow {
    constexpr FactoryRow(int g, GameSceneFactory c, HowToDemoSource d) : game(g), create(c), demo(d) {}
    // A row opens its game and shows its how-to picture.
    FactoryRow(int, std::nullptr_t, HowToDemoSource) = delete;
    // A literal nullptr fits this overload better than the function parameter, so the row is
    // rejected at compile time instead of failing when the picture is asked for.
    FactoryRow(int, GameSceneFactory, std::nullptr_t) = delete;

    int game;
    GameSceneFactory create;
    HowToDemoSource demo;
};

// clang-format off
constexpr FactoryRow kFactoryRows[] = {
    {kGameMatch,    &CMatchLevel::createScene,    &matchHowTo},
    {kGameTetris,   &CTetrisLevel::createScene,   &tetrisHowTo},
    {kGameLink,     &CLinkLevel::createScene,     &linkHowTo},
    {kGameBubble,   &CBubbleLevel::createScene,   &bubbleHowTo},
    {kGameZumu,     &CZumuLevel::createScene,     &zumuHowTo},
    {kGameLine,     &CLineLevel::createScene,     &lineHowTo},
    {kGameSnake,    &CSnakeLevel::createScene,    &snakeHowTo},
    {kGameJigsaw,   &CJigsawLevel_0::createScene, &jigsawHowTo}, // the picture set-up screen
    {kGameStick,    &CStickLevel::createScene,    &stickHowTo},
    {kGameBilliard, &CBilliardLevel::createScene, &billiardHowTo},
#ifdef TENGAMES_TEMPLATE_GAME
    {kGameTemplate, &CTemplateLevel::createScene, &templateHowTo},
#endif
};
// clang-format on

static_assert(coversEveryGameOnce(std::span<const FactoryRow>(kFactoryRows),
                                  [](const FactoryRow& r) { return r.game; }),
              "one factory and how-to picture a row of the game table");

// In game-index order, as the game select asks.
constexpr std::array<GameSceneFactory, kGameCount> kFactories = [] {
    std::array<GameSceneFactory, kGameCount> out{};
    // The game index picks the slot, so the order of rows in kFactoryRows does not matter. An
    // index outside the array would stop the build, since constant evaluation does not allow it.
    for (const FactoryRow& row : kFactoryRows) out[row.game] = row.create;
    return out;
}();
constexpr std::array<HowToDemoSource, kGameCount> kDemos = [] {
    std::array<HowToDemoSource, kGameCount> out{};
    for (const FactoryRow& row : kFactoryRows) out[row.game] = row.demo;
    return out;
}();
} // namespace

std::span<const GameSceneFactory> gameSceneFactories() { return kFactories; }

std::span<const HowToDemoSource> gameHowToDemos() { return kDemos; }

} // namespace tg
