#include "games/GameFactories.h"

#include <array>
#include <cstddef>

#include "app/GameTable.h"
#include "games/billiard/CBilliardLevel.h"
#include "games/bubble/CBubbleLevel.h"
#include "games/jigsaw/CJigsawLevel_0.h"
#include "games/line/CLineLevel.h"
#include "games/link/CLinkLevel.h"
#include "games/match/CMatchLevel.h"
#include "games/snake/CSnakeLevel.h"
#include "games/stick/CStickLevel.h"
#include "games/template/CTemplateLevel.h"
#include "games/tetris/CTetrisLevel.h"
#include "games/zumu/CZumuLevel.h"

namespace tg {

namespace {
struct FactoryRow {
    constexpr FactoryRow(int g, GameSceneFactory c) : game(g), create(c) {}
    FactoryRow(int, std::nullptr_t) = delete; // a row opens its game

    int game;
    GameSceneFactory create;
};

// clang-format off
constexpr FactoryRow kFactoryRows[] = {
    {kGameMatch,    &CMatchLevel::createScene},
    {kGameTetris,   &CTetrisLevel::createScene},
    {kGameLink,     &CLinkLevel::createScene},
    {kGameBubble,   &CBubbleLevel::createScene},
    {kGameZumu,     &CZumuLevel::createScene},
    {kGameLine,     &CLineLevel::createScene},
    {kGameSnake,    &CSnakeLevel::createScene},
    {kGameJigsaw,   &CJigsawLevel_0::createScene}, // the picture set-up screen
    {kGameStick,    &CStickLevel::createScene},
    {kGameBilliard, &CBilliardLevel::createScene},
#ifdef TENGAMES_TEMPLATE_GAME
    {kGameTemplate, &CTemplateLevel::createScene},
#endif
};
// clang-format on

static_assert(coversEveryGameOnce(std::span<const FactoryRow>(kFactoryRows),
                                  [](const FactoryRow& r) { return r.game; }),
              "one factory a row of the game table");

// In game-index order, as the game select asks.
constexpr std::array<GameSceneFactory, kGameCount> kFactories = [] {
    std::array<GameSceneFactory, kGameCount> out{};
    for (const FactoryRow& row : kFactoryRows) out[row.game] = row.create;
    return out;
}();
} // namespace

std::span<const GameSceneFactory> gameSceneFactories() { return kFactories; }

} // namespace tg
