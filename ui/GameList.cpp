/*
 * Holds a pointer to the installed factory table, not a copy, so the table must outlive its use;
 * before installation createGameScene gives null.
 */
#include "ui/GameList.h"

#include <cassert>

namespace tg {

namespace {
const GameSceneFactory* g_factories = nullptr;
} // namespace

void setGameSceneFactories(const GameSceneFactory (&factories)[kGameCount]) { g_factories = factories; }

eng::Scene* createGameScene(int gameIndex) {
    assert(gameIndex >= 0 && gameIndex < kGameCount);
    if (!g_factories || !g_factories[gameIndex]) return nullptr;
    return g_factories[gameIndex]();
}

} // namespace tg
