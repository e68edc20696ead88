#pragma once
// What the match and the line game draw alike: the board's clipping window "cai_jian" under the time bar
// and the checkerboard squares in it.

#include "engine/core/Geometry.h"
#include "games/candy/model/CandyGrid.h"

namespace eng {
class ClippingNode;
class Node;
} // namespace eng

namespace tg::candy {

inline eng::Vec2 toVec(Point p) { return {p.x, p.y}; }
inline Point toPoint(eng::Vec2 v) { return {v.x, v.y}; }

// The board's window ("cai_jian" = clipping), added to `layer` at z-order 1, centred in the space between
// the bottom of the screen and the time bar; everything on the board is its child, in board coordinates.
eng::ClippingNode* makeBoardWindow(eng::Node* layer, float panelHeight, float barHeight);

// The checkerboard: one dark square a cell at z-order 0 of the window ("Kuang" = box).
void CreateKuang(eng::Node* window);

} // namespace tg::candy
