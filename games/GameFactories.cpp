#include "games/GameFactories.h"

#include "games/line/CLineLevel.h"
#include "games/match/CMatchLevel.h"
#include "games/snake/CSnakeLevel.h"

namespace tg {

// clang-format off
const GameSceneFactory kGameSceneFactories[] = {
    &CMatchLevel::createScene, // kGameMatch
    nullptr,                  // kGameTetris
    nullptr,                  // kGameLink
    nullptr,                  // kGameBubble
    nullptr,                  // kGameZumu
    &CLineLevel::createScene,  // kGameLine
    &CSnakeLevel::createScene, // kGameSnake
    nullptr,                  // kGameJigsaw
    nullptr,                  // kGameStick
    nullptr,                  // kGameBilliard
};
// clang-format on
static_assert(sizeof kGameSceneFactories / sizeof kGameSceneFactories[0] == kGameCount,
              "one factory a row of the game table");

} // namespace tg
