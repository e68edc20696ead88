#pragma once
// The keyboard focus of our screens: the popup dialog traps it while open (not while sliding away), and
// each screen and dialog kind names its first focus.

#include <functional>
#include <string>
#include <vector>

#include "engine/widgets/FocusRing.h"

namespace tg {

using FirstFocus = std::function<eng::Widget*(const std::vector<eng::Widget*>& order)>;

// The control of that name in the order, or null.
eng::Widget* focusNamed(const std::vector<eng::Widget*>& order, const std::string& name);

// Puts the focus ring on `screen`. `first` picks the screen's first focus (null: the first of the order).
eng::FocusRing* attachScreenFocus(eng::Node* screen, eng::FocusRing::Scope scope, FirstFocus first = nullptr);

} // namespace tg
