#pragma once
// One scene factory a game, in game-index order (the rows of app/GameTable.h). A game adds its
// createScene here when it lands; null keeps its tile closed.

#include "ui/GameList.h"

namespace tg {

extern const GameSceneFactory kGameSceneFactories[kGameCount];

} // namespace tg
