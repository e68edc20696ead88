/*
 * Keeps a view of the installed demo sources and asks one for its demo on request; the table must
 * outlive its use.
 */
#include "ui/HowToDemo.h"

#include <cassert>

#include "app/GameRow.h"

namespace tg {

namespace {
std::span<const HowToDemoSource> g_demos;
} // namespace

void setHowToDemos(std::span<const HowToDemoSource> demos) {
    assert(static_cast<int>(demos.size()) == gameCount());
    g_demos = demos;
}

const HowToDemo* howToDemo(int gameIndex) {
    assert(gameIndex >= 0 && gameIndex < gameCount());
    if (static_cast<size_t>(gameIndex) >= g_demos.size() || !g_demos[gameIndex]) return nullptr;
    // Hands out the address of the source's own object, so that object must live on after the
    // call.
    return &g_demos[gameIndex]();
}

} // namespace tg
