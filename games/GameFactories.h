#pragma once
// One scene factory a game, in game-index order (the rows of app/GameTable.h), checked against the table
// when it compiles: a game without a factory, or a factory without a row, does not build.

#include <span>

#include "ui/GameList.h"

namespace tg {

std::span<const GameSceneFactory> gameSceneFactories();

} // namespace tg
