#include "games/GameFactories.h"

#include "games/snake/CSnakeLevel.h"
#include "games/tetris/CTetrisLevel.h"

namespace tg {

// clang-format off
const GameSceneFactory kGameSceneFactories[] = {
    nullptr,                  // kGameMatch
    &CTetrisLevel::createScene, // kGameTetris
    nullptr,                  // kGameLink
    nullptr,                  // kGameBubble
    nullptr,                  // kGameZumu
    nullptr,                  // kGameLine
    &CSnakeLevel::createScene, // kGameSnake
    nullptr,                  // kGameJigsaw
    nullptr,                  // kGameStick
    nullptr,                  // kGameBilliard
};
// clang-format on
static_assert(sizeof kGameSceneFactories / sizeof kGameSceneFactories[0] == kGameCount,
              "one factory a row of the game table");

} // namespace tg
