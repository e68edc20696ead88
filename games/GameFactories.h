#pragma once
// One scene factory and one how-to picture a game, in game-index order (the rows of app/GameTable.h),
// checked against the table when it compiles: a game without them, or them without a row, does not build.

#include <span>

#include "ui/GameList.h"
#include "ui/HowToDemo.h"

namespace tg {

std::span<const GameSceneFactory> gameSceneFactories();
std::span<const HowToDemoSource> gameHowToDemos();

} // namespace tg
