// What must hold in a snake game at any frame: the soak test's check.

#include <cstdlib>
#include <sstream>

#include "engine/nodes/Sprite.h"
#include "games/snake/CSnakeLevel.h"
#include "tests/games/SoakTable.h"

namespace soak {

// Audits a live snake layer for the soak run and picks moves for its simple player. The audit
// reads the level's model, then its sprites, and gathers each broken rule into one string, so a
// failing frame reports its faults together; an empty string means the rules hold. The move picker
// returns a direction's name, or an empty string when it has nothing to say. Both take a plain
// node, cast it themselves and only read the game.
std::string checkSnake(eng::Node* node) {
    auto* level = dynamic_cast<tg::CSnakeLevel*>(node);
    if (!level) return "not a snake layer";
    const tg::SnakeModel& m = level->model();
    std::ostringstream err;

    // Snake, free cells and the food together are every cell exactly once.
    int seen[tg::SnakeModel::kCellCount + 1] = {};
    // Cells count from 1, so slot 0 stays unused. The range test comes first because a stray cell
    // would otherwise index outside the array.
    auto mark = [&](int cell, const char* what) {
        if (cell < 1 || cell > tg::SnakeModel::kCellCount)
            err << what << " cell " << cell << " is off the field; ";
        else if (++seen[cell] > 1)
            err << what << " cell " << cell << " is counted twice; ";
    };
    for (int c : m.cells()) mark(c, "snake");
    for (int c : m.freeCells()) mark(c, "free");
    if (m.food() != tg::SnakeModel::kNoCell) mark(m.food(), "food");
    for (int c = 1; c <= tg::SnakeModel::kCellCount; ++c)
        if (!seen[c]) err << "cell " << c << " is nowhere; ";

    // The snake is a chain of neighbours, its head where the last step put it.
    const auto& cells = m.cells();
    for (size_t i = 1; i < cells.size(); ++i) {
        const int a = cells[i - 1], b = cells[i];
        // A difference of 1 is not enough: the last cell of a row and the first of the next also
        // differ by 1 without touching.
        const bool sideBySide = std::abs(a - b) == 1 && tg::SnakeModel::row(a) == tg::SnakeModel::row(b);
        if (!sideBySide && std::abs(a - b) != tg::SnakeModel::kColumns)
            err << "segments " << i - 1 << " and " << i << " (" << a << ", " << b << ") do not touch; ";
    }
    const int expectedHead = m.lastStepHead() == tg::SnakeModel::kNoCell ? 114 : m.lastStepHead();
    if (m.head() != expectedHead)
        err << "head " << m.head() << " but the last step went to " << expectedHead << "; ";

    // The sprites follow the cells.
    const auto& segments = level->segments();
    if (segments.size() != cells.size())
        err << segments.size() << " sprites for " << cells.size() << " cells; ";
    // After a size mismatch the loop stops at the shorter list, so neither index runs out.
    for (size_t i = 0; i < segments.size() && i < cells.size(); ++i) {
        const tg::tagSnakeMove& s = segments[i];
        if (s.cell != cells[i])
            err << "segment " << i << " records cell " << s.cell << ", not " << cells[i] << "; ";
        if (!s.sprite || s.sprite->getParent() != level)
            err << "segment " << i << " has no sprite on the layer; ";
        else if (s.sprite->getPosition() != level->cellPosition(cells[i]))
            err << "segment " << i << " is drawn away from cell " << cells[i] << "; ";
    }
    eng::Sprite* food = level->foodSprite();
    // Both must exist or both be missing; only then may the position be compared with a real cell.
    if ((food != nullptr) != (m.food() != tg::SnakeModel::kNoCell))
        err << "food sprite and food cell disagree; ";
    else if (food && food->getPosition() != level->cellPosition(m.food()))
        err << "the candy is drawn away from cell " << m.food() << "; ";
    if (!food && !level->isGameOver()) err << "no candy while the game goes on; ";
    return err.str();
}

// Towards the candy: says nothing while going straight gets closer, else turns where the way is open.
std::string suggestSnake(eng::Node* node) {
    auto* level = dynamic_cast<tg::CSnakeLevel*>(node);
    if (!level || !level->isPlaying()) return {};
    const tg::SnakeModel& m = level->model();
    using M = tg::SnakeModel;
    // Without food the target is the head itself: dc and dr are 0, no option is closer, and the
    // last loop decides.
    const int h = m.head(), target = m.food() ? m.food() : h;
    const int dc = M::column(target) - M::column(h), dr = M::row(target) - M::row(h);
    struct Option {
        const char* name;
        // next is 0 where the step would leave the field; reverse is the heading this move would
        // double back on.
        int reverse, next;
        bool closer;
    };
    // Indexed by direction.
    const Option options[] = {
        {"left", tg::kMoveRight, M::column(h) > 0 ? h - 1 : 0, dc < 0},
        {"right", tg::kMoveLeft, M::column(h) < M::kColumns - 1 ? h + 1 : 0, dc > 0},
        {"up", tg::kMoveDown, M::row(h) < M::kRows - 1 ? h + M::kColumns : 0, dr > 0},
        {"down", tg::kMoveUp, M::row(h) > 0 ? h - M::kColumns : 0, dr < 0},
    };
    auto open = [&](int d) {
        const Option& o = options[d];
        if (o.next == 0 || m.direction() == o.reverse || (d == tg::kMoveLeft && m.startLocked()))
            return false;
        // The food's cell is not among the free ones, so it needs its own test.
        return m.isFree(o.next) || o.next == m.food();
    };
    // The not-started value is ruled out before the direction serves as an index.
    if (m.direction() != tg::kMoveNotStarted && options[m.direction()].closer && open(m.direction()))
        return {};
    // Table order breaks ties: with dc = -2 and dr = 3, "left" is tried before "up".
    for (int d = 0; d < 4; ++d)
        if (options[d].closer && open(d)) return options[d].name;
    // No closer way is open, so any open cell will do, even one leading away.
    for (int d = 0; d < 4; ++d)
        if (open(d)) return options[d].name;
    return {};
}

} // namespace soak
