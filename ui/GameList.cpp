/*
 * Keeps a view of the installed factory table and calls the entry for a game; the span owns
 * nothing, so the table must outlive its use.
 */
#include "ui/GameList.h"

#include <cassert>

namespace tg {

namespace {
std::span<const GameSceneFactory> g_factories;
} // namespace

void setGameSceneFactories(std::span<const GameSceneFactory> factories) {
    assert(static_cast<int>(factories.size()) == gameCount());
    g_factories = factories;
}

eng::Scene* createGameScene(int gameIndex) {
    assert(gameIndex >= 0 && gameIndex < gameCount());
    // Covers an empty table and a null entry alike.
    if (static_cast<size_t>(gameIndex) >= g_factories.size() || !g_factories[gameIndex]) return nullptr;
    return g_factories[gameIndex]();
}

} // namespace tg
