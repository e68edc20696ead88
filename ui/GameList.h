#pragma once
// The scenes that open the games. The screens do not know the games: the composition root installs the
// games' factory table (games/GameFactories.h) at start, and the game select asks here.

#include "app/GameTable.h"

namespace eng {
class Scene;
}

namespace tg {

// A new scene that opens a game (for the picture puzzle its set-up screen).
using GameSceneFactory = eng::Scene* (*)();

void setGameSceneFactories(const GameSceneFactory (&factories)[kGameCount]);
// Null for a game that is not in this build yet (its factory is null).
eng::Scene* createGameScene(int gameIndex);

} // namespace tg
