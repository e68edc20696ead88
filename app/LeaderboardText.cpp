/*
 * Turns the stored bests into display text, one line for each row of the game table, with "-"
 * where there is no result.
 */
#include "app/LeaderboardText.h"

#include <cstdio>

#include "app/AppGlobals.h"
#include "app/StoredBest.h"

namespace tg {

std::string formatSeconds(int seconds) {
    char buf[32];
    // 125 s gives "2:05"; minutes do not roll over into hours, so 3600 s gives "60:00".
    std::snprintf(buf, sizeof buf, "%d:%02d", seconds / 60, seconds % 60);
    return buf;
}

std::string bestResultText(int game) {
    const GameRow& row = gameRow(game);
    if (row.key == KeyPattern::GameAndGrid) {
        // The shortest time of any grid size, with its size.
        std::string best = "-";
        int bestTime = kNoTimeYet;
        for (int n = kMinGridSize; n <= kMaxGridSize; ++n) {
            int t = storedBest(game, n);
            // Strictly less, so a size never finished (99999) leaves the "-" and a tie keeps the
            // smaller grid.
            if (t < bestTime) {
                bestTime = t;
                best = formatSeconds(t) + " (" + std::to_string(n) + "x" + std::to_string(n) + ")";
            }
        }
        return best;
    }
    if (row.timed()) {
        int t = storedBest(game);
        return t >= kNoTimeYet ? "-" : formatSeconds(t);
    }
    int points = storedBest(game);
    // Zero is also the default best, so it shows as no result.
    return points <= 0 ? "-" : std::to_string(points);
}

std::string leaderboardText() {
    std::string text;
    for (const GameRow& row : gameTable())
        text += std::string(row.name) + ": " + bestResultText(row.index) + "\n";
    return text;
}

} // namespace tg
