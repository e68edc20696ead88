#pragma once
// The games the soak test and the games benchmark play, one row a game: how to open it, what must hold
// while it runs and a simple player. A new game adds its check and player
// (tests/games/<game>/<game>_soak.cpp) and one row here.

#include <ostream>
#include <string>

#include "app/AppGlobals.h"
#include "games/billiard/CBilliardLevel.h"
#include "games/snake/CSnakeLevel.h"

namespace eng {
class Node;
class Scene;
} // namespace eng

namespace soak {

struct SoakGame {
    const char* name; // the test's name
    int gameIndex;    // g_ePlayType while it runs; its layer's frame settings carry the same index
    eng::Scene* (*createScene)();
    // Empty while the layer's state is consistent, otherwise what is wrong with it.
    std::string (*check)(eng::Node* layer);
    // Optional: the move a simple player would make now, in the game's move text (CLevelFrame::playMove);
    // empty or null: none, it leaves the game alone.
    std::string (*suggest)(eng::Node* layer);
};

// Names the row in test output.
inline void PrintTo(const SoakGame& game, std::ostream* os) { *os << game.name; }

// tests/games/snake/snake_soak.cpp
std::string checkSnake(eng::Node* layer);
std::string suggestSnake(eng::Node* layer);
// tests/games/billiard/billiard_soak.cpp
std::string checkBilliard(eng::Node* layer);
std::string suggestBilliard(eng::Node* layer);
eng::Scene* createBilliardSoakScene();

inline const SoakGame kSoakGames[] = {
    {"Snake", tg::kGameSnake, &tg::CSnakeLevel::createScene, &checkSnake, &suggestSnake},
    {"Billiard", tg::kGameBilliard, &createBilliardSoakScene, &checkBilliard, &suggestBilliard},
};

} // namespace soak
