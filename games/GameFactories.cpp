#include "games/GameFactories.h"

#include "games/billiard/CBilliardLevel.h"
#include "games/bubble/CBubbleLevel.h"
#include "games/jigsaw/CJigsawLevel_0.h"
#include "games/line/CLineLevel.h"
#include "games/link/CLinkLevel.h"
#include "games/match/CMatchLevel.h"
#include "games/snake/CSnakeLevel.h"
#include "games/stick/CStickLevel.h"
#include "games/tetris/CTetrisLevel.h"
#include "games/zumu/CZumuLevel.h"

namespace tg {

// clang-format off
const GameSceneFactory kGameSceneFactories[] = {
    &CMatchLevel::createScene,    // kGameMatch
    &CTetrisLevel::createScene,   // kGameTetris
    &CLinkLevel::createScene,     // kGameLink
    &CBubbleLevel::createScene,   // kGameBubble
    &CZumuLevel::createScene,     // kGameZumu
    &CLineLevel::createScene,     // kGameLine
    &CSnakeLevel::createScene,    // kGameSnake
    &CJigsawLevel_0::createScene, // kGameJigsaw
    &CStickLevel::createScene,    // kGameStick
    &CBilliardLevel::createScene, // kGameBilliard
};
// clang-format on
static_assert(sizeof kGameSceneFactories / sizeof kGameSceneFactories[0] == kGameCount,
              "one factory a row of the game table");

} // namespace tg
