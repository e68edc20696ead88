// What must hold in a falling-pieces game at any frame (the soak test's check), and a simple player that
// picks a landing place for each piece and steers it there.

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Sprite.h"
#include "games/tetris/CTetrisLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

namespace {

using tg::TetrisModel;

bool allFull(const TetrisModel& m, int r) {
    for (int c = 1; c <= TetrisModel::kColumns; ++c)
        if (!m.isLanded(TetrisModel::cellAt(c, r))) return false;
    return true;
}

} // namespace

std::string checkTetris(eng::Node* node) {
    auto* level = dynamic_cast<tg::CTetrisLevel*>(node);
    if (!level) return "not a tetris layer";
    const TetrisModel& m = level->model();
    std::ostringstream err;

    // The piece: none or four distinct cells on the well, none shared with the stack.
    const std::vector<int>& piece = m.piece();
    if (!piece.empty() && piece.size() != 4) err << "a piece of " << piece.size() << " cells; ";
    std::set<int> pieceCells(piece.begin(), piece.end());
    if (pieceCells.size() != piece.size()) err << "the piece covers a cell twice; ";
    for (int n : piece) {
        if (!TetrisModel::onWell(n)) err << "piece cell " << n << " is off the well; ";
        if (m.isLanded(n)) err << "piece cell " << n << " is also landed; ";
    }

    // Sprites follow the model.
    const auto& down = level->fallingPiece();
    if (down.size() != piece.size())
        err << down.size() << " piece sprites for " << piece.size() << " cells; ";
    for (size_t k = 0; k < down.size() && k < piece.size(); ++k) {
        if (down[k].cell != piece[k]) err << "piece sprite " << k << " records " << down[k].cell << "; ";
        if (!down[k].sprite || down[k].sprite->getParent() != level->well())
            err << "piece sprite " << k << " is not in the well; ";
        else if (down[k].sprite->getPosition() != level->cellPosition(piece[k]))
            err << "piece sprite " << k << " is drawn away from cell " << piece[k] << "; ";
    }
    const auto& sprites = level->landedSprites();
    if (sprites.size() != m.landed().size())
        err << sprites.size() << " landed sprites for " << m.landed().size() << " landed cells; ";
    for (auto [cell, sprite] : sprites) {
        if (!m.isLanded(cell)) err << "a sprite on free cell " << cell << "; ";
        if (!sprite || sprite->getParent() != level->well())
            err << "landed sprite " << cell << " not in the well; ";
    }

    if (!level->isSettling()) {
        // Settled: the well holds exactly the stack and the piece, each where its cell is; no full row.
        std::set<eng::Node*> expected;
        for (auto [cell, sprite] : sprites) {
            expected.insert(sprite);
            if (sprite->getPosition() != level->cellPosition(cell))
                err << "landed sprite " << cell << " is drawn away from its cell; ";
        }
        for (const auto& d : down) expected.insert(d.sprite);
        const auto& children = level->well()->getChildren();
        std::set<eng::Node*> present(children.begin(), children.end());
        if (present != expected)
            err << "the well shows " << children.size() << " sprites for " << expected.size() << " candies; ";
        for (int r = 1; r <= TetrisModel::kRows; ++r)
            if (allFull(m, r)) err << "row " << r << " is full after settling; ";
        if (!level->isGameOver() && piece.empty()) err << "no piece while the game goes on; ";
    }

    if (level->score() != level->awardedPoints())
        err << "score " << level->score() << " but rows awarded " << level->awardedPoints() << "; ";
    if (level->score() % 10 != 0) err << "score " << level->score() << " is no sum of row awards; ";
    return err.str();
}

namespace {

constexpr long kCarefulTicks = 15 * 60;

struct Plan {
    int turns = 0, shift = 0;
    double value = -1e18;
};

// How good a board is after a landing: cleared rows are worth much, height costs.
double valueOf(const TetrisModel& m, int cleared) {
    int heights[TetrisModel::kColumns + 1] = {};
    for (auto [cell, colour] : m.landed())
        heights[TetrisModel::column(cell)] =
            std::max(heights[TetrisModel::column(cell)], TetrisModel::row(cell));
    int total = 0, bumps = 0, highest = 0;
    for (int c = 1; c <= TetrisModel::kColumns; ++c) {
        total += heights[c];
        highest = std::max(highest, heights[c]);
        if (c > 1) bumps += std::abs(heights[c] - heights[c - 1]);
    }
    return 8.0 * cleared - 0.5 * total - 0.3 * bumps - 1.0 * highest;
}

} // namespace

// Turns, then steers, then drops the piece towards the best landing it can reach from where it is.
std::string suggestTetris(eng::Node* node) {
    auto* level = dynamic_cast<tg::CTetrisLevel*>(node);
    if (!level || !level->isPlaying() || !level->model().hasPiece()) return {};
    if (level->model().fastDrop()) return {};
    // Careful for the first 15 s of play, then impatient: every piece drops where it is born, so the
    // middle fills up and the game ends before the random input's "refresh" takes it away.
    if (level->gameTicks() >= kCarefulTicks) return "down";
    Plan best;
    for (int turns = 0; turns < 4; ++turns) {
        TetrisModel turned = level->model();
        bool ok = true;
        for (int t = 0; t < turns && ok; ++t) ok = turned.rotate();
        if (!ok) break;
        for (int dx : {-1, 1}) {
            TetrisModel shifted = turned;
            for (int shift = 0; shift == 0 || shifted.shift(dx); shift += dx) {
                if (shift == 0 && dx > 0) continue; // the unshifted landing is tried once
                TetrisModel landed = shifted;
                TetrisModel::Fall f;
                while ((f = landed.fall()).outcome == TetrisModel::FallOutcome::Moved) {
                }
                const std::vector<int> full = landed.fullRows(f.touchedRows);
                landed.clearRows(full);
                landed.dropRows(full);
                const double v = valueOf(landed, static_cast<int>(full.size()));
                if (v > best.value) best = {turns, shift, v};
            }
        }
    }
    if (best.turns > 0) return "rotate";
    if (best.shift < 0) return "left";
    if (best.shift > 0) return "right";
    return "down";
}

} // namespace soak
