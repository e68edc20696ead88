/*
 * Maps a game index to a new scene; indices without a case give null.
 */
#include "ui/GameScenes.h"

#include "app/AppGlobals.h"
#include "games/snake/CSnakeLevel.h"

namespace tg {

eng::Scene* createGameScene(int gameIndex) {
    switch (gameIndex) {
    case kGameSnake: return CSnakeLevel::createScene();
    default: return nullptr;
    }
}

} // namespace tg
