#pragma once
// The games the soak test and the games benchmark play, one row a game: how to open it, what must hold
// while it runs and a simple player. A new game adds its check and player
// (tests/games/<game>/<game>_soak.cpp) and one row here; a game of the table without a row here, or a
// row twice, does not compile.

#include <ostream>
#include <string>

#include "app/AppGlobals.h"
#include "app/GameTable.h"
#include "games/billiard/CBilliardLevel.h"
#include "games/bubble/CBubbleLevel.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/line/CLineLevel.h"
#include "games/link/CLinkLevel.h"
#include "games/match/CMatchLevel.h"
#include "games/snake/CSnakeLevel.h"
#include "games/stick/CStickLevel.h"
#include "games/template/CTemplateLevel.h"
#include "games/tetris/CTetrisLevel.h"
#include "games/zumu/CZumuLevel.h"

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

// tests/games/link/link_soak.cpp
std::string checkLink(eng::Node* layer);
std::string suggestLink(eng::Node* layer);
// tests/games/bubble/bubble_soak.cpp
std::string checkBubble(eng::Node* layer);
std::string suggestBubble(eng::Node* layer);
// tests/games/match/match_soak.cpp
// A match game whose bar fills in 15 s and is not pushed back by points, so the soak sees several ends.
eng::Scene* soakMatchScene();
std::string checkMatch(eng::Node* layer);
std::string suggestMatch(eng::Node* layer);

// tests/games/line/line_soak.cpp
// A line game whose bar fills in 15 s and is not pushed back by points, so the soak sees several ends.
eng::Scene* soakLineScene();
std::string checkLine(eng::Node* layer);
std::string suggestLine(eng::Node* layer);
// tests/games/tetris/tetris_soak.cpp
std::string checkTetris(eng::Node* layer);
std::string suggestTetris(eng::Node* layer);

// tests/games/snake/snake_soak.cpp
std::string checkSnake(eng::Node* layer);
std::string suggestSnake(eng::Node* layer);
// tests/games/stick/stick_soak.cpp
std::string checkStick(eng::Node* layer);
std::string suggestStick(eng::Node* layer);

// tests/games/jigsaw/jigsaw_soak.cpp
std::string checkJigsaw(eng::Node* layer);
std::string suggestJigsaw(eng::Node* layer);
// tests/games/zumu/zumu_soak.cpp
std::string checkZumu(eng::Node* layer);
std::string suggestZumu(eng::Node* layer);
eng::Scene* createZumuSoakScene(); // the game on a shorter track
// tests/games/billiard/billiard_soak.cpp
std::string checkBilliard(eng::Node* layer);
std::string suggestBilliard(eng::Node* layer);
eng::Scene* createBilliardSoakScene();
// tests/games/template/template_soak.cpp
std::string checkTemplate(eng::Node* layer);
std::string suggestTemplate(eng::Node* layer);

// Internal linkage: the eleventh-game test build has a row more.
constexpr SoakGame kSoakGames[] = {
    {"Link", tg::kGameLink, &tg::CLinkLevel::createScene, &checkLink, &suggestLink},
    {"Bubble", tg::kGameBubble, &tg::CBubbleLevel::createScene, &checkBubble, &suggestBubble},
    {"Match", tg::kGameMatch, &soakMatchScene, &checkMatch, &suggestMatch},
    {"Line", tg::kGameLine, &soakLineScene, &checkLine, &suggestLine},
    {"Tetris", tg::kGameTetris, &tg::CTetrisLevel::createScene, &checkTetris, &suggestTetris},
    {"Snake", tg::kGameSnake, &tg::CSnakeLevel::createScene, &checkSnake, &suggestSnake},
    {"Stick", tg::kGameStick, &tg::CStickLevel::createScene, &checkStick, &suggestStick},
    {"Jigsaw", tg::kGameJigsaw, &tg::CJigsawLevel::createScene, &checkJigsaw, &suggestJigsaw},
    {"Zumu", tg::kGameZumu, &createZumuSoakScene, &checkZumu, &suggestZumu},
    {"Billiard", tg::kGameBilliard, &createBilliardSoakScene, &checkBilliard, &suggestBilliard},
#ifdef TENGAMES_TEMPLATE_GAME
    {"Template", tg::kGameTemplate, &tg::CTemplateLevel::createScene, &checkTemplate, &suggestTemplate},
#endif
};
static_assert(tg::coversEveryGameOnce(std::span<const SoakGame>(kSoakGames),
                                      [](const SoakGame& g) { return g.gameIndex; }),
              "one soak row a row of the game table");

} // namespace soak
