#pragma once
// The board cursor of keyboard play: a cell of a grid of columns x rows that the arrows move, drawn as the
// focus ring around that cell. The game turns Enter and Space on it into its own moves. It shows only
// while the player uses keys (eng::FocusRing::keyboardInUse), as the focus ring does.

#include "engine/core/Geometry.h"
#include "engine/events/Event.h"

namespace eng {
class DrawNode;
class Node;
} // namespace eng

namespace tg {

class BoardCursor {
public:
    // Column 0..columns-1 from the left, row 0..rows-1 from the bottom.
    BoardCursor(int columns, int rows, int column, int row)
        : columns_(columns), rows_(rows), column_(column), row_(row) {}

    // One step by an arrow key; false for other keys and at the edge.
    bool move(eng::KeyCode arrow);
    int column() const { return column_; }
    int row() const { return row_; }

    // Draws the cursor (node "cursor") on `parent`, around cells of `cell` size.
    void attach(eng::Node* parent, eng::Size cell, int z);
    // Puts it on the centre of its cell, in the parent's space.
    void show(eng::Vec2 centre);

private:
    int columns_, rows_, column_, row_;
    eng::Node* node_ = nullptr; // child of the game's board
};

} // namespace tg
