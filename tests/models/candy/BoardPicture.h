#pragma once
// Lays a candy board from a small picture of its bottom rows, for the match and the line game's rules.

#include <functional>
#include <string>
#include <vector>

#include "games/candy/model/CandyBoard.h"
#include "tests/models/candy/ScriptedDraws.h"

namespace candytest {

// The first six pictures go in play; the picture (top line first, a character a cell) gives the kinds of
// the bottom rows through `kindOf`, '.' leaving a cell empty; the rows above take `above(cell)`.
inline void layPicture(tg::candy::CandyBoard& board, const std::vector<std::string>& picture,
                       const std::function<int(char)>& kindOf, const std::function<int(int)>& above) {
    using namespace tg::candy;
    ScriptedDraws<> six{{0, 0, 0, 0, 0, 0}};
    board.pictures().chooseStart(std::ref(six));
    const int rows = static_cast<int>(picture.size());
    for (int cell = 1; cell <= kCellCount; ++cell) {
        if (row(cell) >= rows) {
            board.place(cell, above(cell));
            continue;
        }
        const char ch = picture[rows - 1 - row(cell)][column(cell) - 1];
        if (ch != '.') board.place(cell, kindOf(ch));
    }
}

} // namespace candytest
