// What must hold in a picture puzzle at any frame, and a player that solves 3 x 3 deals by the shortest way.

#include <array>
#include <cstdint>
#include <deque>
#include <sstream>
#include <vector>

#include "engine/nodes/Sprite.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {

using tg::JigsawBoard;

// Rank of a 3 x 3 deal (the tile at each position) among the 9! orders.
int rank9(const JigsawBoard& b) {
    static constexpr int kFactorial[9] = {1, 1, 2, 6, 24, 120, 720, 5040, 40320};
    int rank = 0;
    bool used[10] = {};
    for (int p = 1; p <= 9; ++p) {
        const int k = b.tileAt(p);
        int smaller = 0;
        for (int j = 1; j < k; ++j) smaller += !used[j];
        used[k] = true;
        rank += smaller * kFactorial[9 - p];
    }
    return rank;
}

// Slides from every 3 x 3 deal to solved, counted once by a search back from the solved board.
const std::vector<uint8_t>& distancesToSolved() {
    static const std::vector<uint8_t> table = [] {
        constexpr uint8_t kUnseen = 255;
        std::vector<uint8_t> d(362880, kUnseen);
        std::deque<JigsawBoard> queue{JigsawBoard(3)};
        d[rank9(queue.front())] = 0;
        while (!queue.empty()) {
            JigsawBoard b = queue.front();
            queue.pop_front();
            const uint8_t next = d[rank9(b)] + 1;
            for (int dir = 0; dir < 4; ++dir) {
                JigsawBoard c = b;
                if (c.slide(static_cast<JigsawBoard::eMoveDirect>(dir)) == JigsawBoard::kNoTile) continue;
                uint8_t& slot = d[rank9(c)];
                if (slot != kUnseen) continue;
                slot = next;
                queue.push_back(c);
            }
        }
        return d;
    }();
    return table;
}

} // namespace

std::string checkJigsaw(eng::Node* node) {
    auto* level = dynamic_cast<tg::CJigsawLevel*>(node);
    if (!level) return "not a picture puzzle layer";
    const JigsawBoard& b = level->board();
    const int n = b.size(), cells = b.cellCount();
    std::ostringstream err;

    // The tiles are a permutation of the home positions with one gap, and the deal can be solved.
    std::vector<int> seen(cells + 1, 0);
    for (int p = 1; p <= cells; ++p) {
        const int k = b.tileAt(p);
        if (k < 1 || k > cells) {
            err << "position " << p << " holds tile " << k << "; ";
            continue;
        }
        if (++seen[k] > 1) err << "tile " << k << " stands twice; ";
        if (b.positionOf(k) != p)
            err << "tile " << k << " at " << p << " thinks it is at " << b.positionOf(k) << "; ";
    }
    if (!b.isSolvable()) err << "the deal cannot be solved:\n" << b.picture();
    if (b.isSolved() && !level->isCompleting() && !level->isGameOver()) err << "solved but still playing; ";
    if (level->isGameOver() && !b.isSolved() && level->elapsed() < tg::CLevelFrame::kMaxElapsedSeconds)
        err << "over before the picture was whole; ";

    // Every tile's sprite stands on its position (or is on its way there), only the hidden one unseen.
    const auto& tiles = level->tiles();
    if (static_cast<int>(tiles.size()) != cells) err << tiles.size() << " tile records for " << cells << "; ";
    for (const auto& [k, info] : tiles) {
        if (!info.sprite || !info.sprite->getParent() || info.sprite->getParent()->getName() != "split") {
            err << "tile " << k << " is not on the board; ";
            continue;
        }
        const bool hidden = k == b.hiddenTile();
        if (hidden && info.sprite->isVisible() && !level->isCompleting())
            err << "the hidden tile shows while playing; ";
        if (!hidden && !info.sprite->isVisible()) err << "tile " << k << " is hidden; ";
        if (info.sprite->getNumberOfRunningActions() == 0 &&
            info.sprite->getPosition() != level->positionCentre(b.positionOf(k)))
            err << "tile " << k << " is drawn away from position " << b.positionOf(k) << "; ";
    }
    if (n < tg::kMinGridSize || n > tg::kMaxGridSize) err << "grid size " << n << "; ";

    // The clock only goes forward, and stands still once the game is over.
    // (A new layer may come at the old one's address; its tick count starts again.)
    static const eng::Node* lastLevel = nullptr;
    static long lastTicks = 0;
    static float lastElapsed = 0;
    static bool lastOver = false;
    if (level == lastLevel && level->gameTicks() >= lastTicks) {
        if (level->elapsed() < lastElapsed) err << "the clock went back; ";
        if (lastOver && level->elapsed() != lastElapsed) err << "the clock ran after the end; ";
    }
    lastLevel = level;
    lastTicks = level->gameTicks();
    lastElapsed = level->elapsed();
    lastOver = level->isGameOver();
    return err.str();
}

// On 3 x 3 boards the slide that brings the deal one step closer to solved, every other one as a tap on the
// tile; larger boards are left to the random input.
std::string suggestJigsaw(eng::Node* node) {
    auto* level = dynamic_cast<tg::CJigsawLevel*>(node);
    if (!level || !level->isPlaying() || level->isCompleting() || level->gridSize() != 3) return {};
    const JigsawBoard& b = level->board();
    const auto& distance = distancesToSolved();
    const int now = distance[rank9(b)];
    for (int dir = 0; dir < 4; ++dir) {
        JigsawBoard c = b;
        const auto d = static_cast<JigsawBoard::eMoveDirect>(dir);
        const int from = c.slideSource(d);
        if (c.slide(d) == JigsawBoard::kNoTile || distance[rank9(c)] != now - 1) continue;
        return now % 2 ? tg::formatJigsawMove({false, d, 0}) : tg::formatJigsawMove({true, d, from});
    }
    return {};
}

} // namespace soak
