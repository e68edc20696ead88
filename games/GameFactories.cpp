#include "games/GameFactories.h"

#include "games/billiard/CBilliardLevel.h"
#include "games/snake/CSnakeLevel.h"

namespace tg {

// clang-format off
const GameSceneFactory kGameSceneFactories[] = {
    nullptr,                  // kGameMatch
    nullptr,                  // kGameTetris
    nullptr,                  // kGameLink
    nullptr,                  // kGameBubble
    nullptr,                  // kGameZumu
    nullptr,                  // kGameLine
    &CSnakeLevel::createScene, // kGameSnake
    nullptr,                  // kGameJigsaw
    nullptr,                  // kGameStick
    &CBilliardLevel::createScene, // kGameBilliard
};
// clang-format on
static_assert(sizeof kGameSceneFactories / sizeof kGameSceneFactories[0] == kGameCount,
              "one factory a row of the game table");

} // namespace tg
