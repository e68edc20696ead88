#pragma once
// The candy board the match and the line game play on: the 80 cells with their candies and kinds, the
// pictures in play, the busy list of the cells whose candies are animated, and the falling pass that fills
// the empty cells. Plain code; the games add their own rules on top.
//
// Candies are numbered by the board (ids from 1, never reused); a layer keeps a sprite per id.

#include <functional>
#include <vector>

#include "games/candy/model/CandyGrid.h"
#include "games/candy/model/CandyPictures.h"

namespace tg::candy {

class CandyBoard {
public:
    // One cell: its candy (an id, 0 when empty), its centre and its kind (kept when the candy goes).
    struct tagPPInfo {
        int candy = 0;
        Point position;
        int kind = 0; // index into the pictures in play; the match game's specials are negative
    };
    // One candy of a fall: it moved from `from` to `to`, or (from == kNoCell) it is new.
    struct Fall {
        int to = kNoCell;
        int from = kNoCell;
        int candy = 0;
        int kind = 0;
    };

    CandyBoard();

    CandyPictures& pictures() { return pictures_; }
    const CandyPictures& pictures() const { return pictures_; }
    const tagPPInfo& cell(int cell) const;
    bool hasCandy(int cell) const { return this->cell(cell).candy != 0; }
    int kind(int cell) const { return this->cell(cell).kind; }
    // The cell holding a candy, kNoCell when it is on no cell.
    int cellOf(int candy) const;

    // Puts a new candy of `kind` in an empty cell; returns its id.
    int place(int cell, int kind);
    // Takes the candy out of a cell (its kind stays); returns its id.
    int take(int cell);

    // Cells whose candies are animated; a cell may be listed more than once.
    const std::vector<int>& busy() const { return busy_; }
    void addBusy(int cell) { busy_.push_back(cell); }
    void removeBusy(int cell); // the first occurrence
    bool isBusy(int cell) const;
    // A touch can take the cell: on the board, not busy, holding a candy.
    bool isFree(int cell) const { return onBoard(cell) && !isBusy(cell) && hasCandy(cell); }

    // The falling pass: column by column, each column from the bottom up, every empty cell takes the
    // nearest candy above it, or a new candy of `spawnKind()` when there is none. The moved cells (target,
    // then source) and the new ones join the busy list; a source emptied by a move is filled in its turn.
    std::vector<Fall> fall(const std::function<int()>& spawnKind);

protected:
    tagPPInfo& at(int cell);

private:
    std::vector<tagPPInfo> cells_; // index 0 unused
    CandyPictures pictures_;
    std::vector<int> busy_;
    int nextCandy_ = 1;
};

} // namespace tg::candy
