#pragma once
// The 8 x 10 candy board that the match and the line game share: cell numbers, cell centres, spawn points,
// the checkerboard and which cell a touch names. Plain geometry in board coordinates (origin at the board
// centre), no engine include.
//
// Cells are numbered row x 8 + column, column 1..8 from the left and row 0..9 from the bottom: 1..8 is the
// bottom row, 73..80 the top row.

#include <optional>
#include <string_view>
#include <vector>

namespace tg::candy {

constexpr int kColumns = 8;
constexpr int kRows = 10;
constexpr int kCellCount = kColumns * kRows;
constexpr int kNoCell = 0;
constexpr float kPitch = 56.25f;
constexpr float kBoardWidth = kPitch * kColumns; // 450
constexpr float kBoardHeight = kPitch * kRows;   // 562.5
constexpr int kTouchDivisor = 56;                // touch to cell divides by 56, not by the pitch

struct Point {
    float x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

constexpr bool onBoard(int cell) { return cell >= 1 && cell <= kCellCount; }
// Column 1..8 of a cell (index mod 8, where 0 means column 8).
constexpr int column(int cell) { return cell % kColumns == 0 ? kColumns : cell % kColumns; }
// Row 0..9 of a cell.
constexpr int row(int cell) { return (cell - 1) / kColumns; }
constexpr int cellAt(int row, int column) { return row * kColumns + column; }

constexpr Point cellCentre(int cell) {
    return {-kBoardWidth / 2 + kPitch / 2 + kPitch * (column(cell) - 1),
            -kBoardHeight / 2 + kPitch / 2 + kPitch * row(cell)};
}
// Where a new candy of the cell's column starts: one pitch above the top row, outside the window.
constexpr Point spawnPoint(int cell) { return {cellCentre(cell).x, cellCentre(kCellCount).y + kPitch}; }

// Alpha of the cell's checkerboard square: 64 in the bottom-left corner, alternating with 32.
constexpr int checkerAlpha(int cell) { return (row(cell) + column(cell)) % 2 == 1 ? 64 : 32; }

// The cell under a point given relative to the board centre, or kNoCell when the point names none of the
// 80 cells. The rows come from the board's rule (divisor 56, so the top 1.5 units name row 10); a column
// outside 1..8 would name a cell of a neighbouring row, so such points pick nothing.
int touchToCell(Point boardPoint);

// A move's text "WORD C1 C2 ...": the cells after `word`, each a board cell, separated by spaces. Nullopt
// when the word differs, a cell is not a number of 1..80 or something else follows.
std::optional<std::vector<int>> parseCellMove(std::string_view text, std::string_view word);

} // namespace tg::candy
