#include "games/candy/model/CandyGrid.h"

namespace tg::candy {

namespace {
// 1-based index along one axis: 0 for [0, 1), then one per 56 units, the boundary going to the lower one.
int stepsOf(float distance) {
    // A distance of 56 gives step 1 and 57 gives step 2; a small negative one truncates to 0,
    // which touchToCell refuses.
    const int whole = static_cast<int>(distance); // toward zero
    return whole / kTouchDivisor + (whole % kTouchDivisor > 0 ? 1 : 0);
}
} // namespace

int touchToCell(Point p) {
    const float fx = kBoardWidth / 2 + p.x;  // from the left edge
    const float fy = kBoardHeight / 2 + p.y; // from the bottom edge
    const int col = stepsOf(fx);
    const int r = stepsOf(fy) - 1;
    // Column 9 of row 0 would otherwise name cell 9, the first of row 1.
    if (col < 1 || col > kColumns) return kNoCell;
    const int cell = cellAt(r, col);
    return onBoard(cell) && r >= 0 ? cell : kNoCell;
}

std::optional<std::vector<int>> parseCellMove(std::string_view text, std::string_view word) {
    if (text.substr(0, word.size()) != word) return std::nullopt;
    text.remove_prefix(word.size());
    std::vector<int> cells;
    while (!text.empty()) {
        if (text.front() != ' ') return std::nullopt;
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        // Trailing spaces are accepted. The word alone yields an empty list, not nullopt, so
        // callers must check the count.
        if (text.empty()) break;
        int value = 0, digits = 0;
        // Three digits cover 80 and keep value small; a fourth is left in the text and fails the
        // check below.
        while (!text.empty() && text.front() >= '0' && text.front() <= '9' && digits < 3) {
            value = value * 10 + (text.front() - '0');
            text.remove_prefix(1);
            ++digits;
        }
        if (digits == 0 || !onBoard(value) || (!text.empty() && text.front() != ' ')) return std::nullopt;
        cells.push_back(value);
    }
    return cells;
}

} // namespace tg::candy
