/*
 * Exposes the compile-time game table and how-to texts through functions and two column pointers,
 * all reading constant data that lives as long as the program.
 */
#include "app/GameTable.h"

#include <array>
#include <cassert>

namespace tg {

namespace {
// Runs at compile time, so both columns are filled before any run-time initialiser could read
// them.
template <typename Column> constexpr std::array<const char*, kGameCount> columnOf(Column column) {
    std::array<const char*, kGameCount> out{};
    for (int i = 0; i < kGameCount; ++i) out[i] = column(kGameTable[i]);
    return out;
}
constexpr auto kNames = columnOf([](const GameRow& row) { return row.name; });
constexpr auto kLeaderboardIds = columnOf([](const GameRow& row) { return row.leaderboardId; });
} // namespace

const char* const* const g_szGameName = kNames.data();
const char* const* const g_szRankKey = kLeaderboardIds.data();

int gameCount() { return kGameCount; }

std::span<const GameRow> gameTable() { return kGameTable; }

const GameRow& gameRow(int index) {
    // A precondition on the caller, checked only in builds with asserts enabled.
    assert(index >= 0 && index < kGameCount);
    return kGameTable[index];
}

const HowToText& howToText(int gameIndex) {
    assert(gameIndex >= 0 && gameIndex < kGameCount);
    return kHowToTexts[gameIndex];
}

} // namespace tg
