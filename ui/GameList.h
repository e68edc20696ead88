#pragma once
// The scenes that open the games. The screens do not know the games: the composition root installs the
// games' factory table (games/GameFactories.h) at start, and the game select asks here.

#include <span>

#include "app/GameRow.h"

namespace eng {
class Scene;
}

namespace tg {

// A new scene that opens a game (for the picture puzzle its set-up screen).
using GameSceneFactory = eng::Scene* (*)();

// One factory a row of the game table, in game-index order.
void setGameSceneFactories(std::span<const GameSceneFactory> factories);
// Null before the factories are installed.
eng::Scene* createGameScene(int gameIndex);

} // namespace tg
