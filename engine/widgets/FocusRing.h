#pragma once
// Keyboard focus of a screen, and the ring that shows it. Every enabled, visible button (push or radio) of
// the screen that listens for touches is in the focus order by itself; an open dialog traps the focus among
// its own buttons. The order is by position: page of a page view first, then rows from the top, left to right
// in a row. Tab and Shift+Tab walk the order (wrapping), the arrows move to the nearest button that way
// (tiles on the neighbouring page of a page view count, so the arrows cross pages at the ends), Enter and
// Space press the focused button as a release inside it would. Keys act on release, as every screen's keys
// do.
//
// The ring is hidden until a key is used and hidden again by a touch: a player who only touches never sees
// it. Its box (node "focus") surrounds the focused button, in design units, so it is as thick at every
// density as the buttons' own outlines.

#include <functional>
#include <set>
#include <vector>

#include "engine/core/Node.h"
#include "engine/events/Event.h"

namespace eng {

class Widget;
class DrawNode;

class FocusRing : public Node {
public:
    static constexpr float kMarginUnits = 6;
    static constexpr float kLineUnits = 4;
    static constexpr int kZOrder = 100000; // above every dialog, so it hears keys first

    // Inside a game the board takes the keys: there the ring only serves dialogs.
    enum class Scope { Screen, DialogsOnly };

    struct Rules {
        // A dialog: its buttons trap the focus while it is open.
        std::function<bool(const Node*)> isDialog;
        // A dialog on its way out: none of its buttons takes the focus.
        std::function<bool(const Node*)> isLeaving;
        // The first focus of a screen (null root: the screen) or a dialog, from its focus order; null
        // picks the first of the order.
        std::function<Widget*(const Node* dialog, const std::vector<Widget*>& order)> first;
    };

    // The ring's picture on `drawing`, around a box of `size` from its origin (board cursors look the same).
    static void drawRing(DrawNode* drawing, const Size& size);

    // Puts a ring named "focus" on `screen`.
    static FocusRing* attachTo(Node* screen, Scope scope, Rules rules);
    // The ring of the running scene, if it has one.
    static FocusRing* running();

    // Whether the player uses keys (shared by every screen): the ring shows only then.
    static bool keyboardInUse();
    static void setKeyboardInUse(bool on);

    const char* getTypeName() const override { return "FocusRing"; }
    void update(float dt) override;
    bool isFrameWorkIdle() const override;

    // The focus order of what holds the focus now (the open dialog, else the screen).
    std::vector<Widget*> focusOrder() const;
    // Null when nothing can take the focus.
    Widget* focused();
    // Moves the focus (false: `button` is not in the order).
    bool focus(Widget* button);
    // Called after the focus moved by a key (a screen follows it: the game select turns its dots).
    void setOnFocusMoved(std::function<void(Widget*)> fn) { onMoved_ = std::move(fn); }

    // One key, as the keyboard listener hears it; true when the ring used it (it goes no further).
    bool keyPressed(KeyCode code);
    bool keyReleased(KeyCode code);

    FocusRing(Node* screen, Scope scope, Rules rules);
    bool init() override;

private:
    // The ring's rectangle around `b`, in the parent's space.
    Rect boxAround(const Widget* b) const;
    const Node* openDialog() const;
    void collect(Node* node, const Node* dialog, std::vector<Widget*>& out) const;
    bool active() const;
    Widget* moveBy(KeyCode arrow);
    void moved(Widget* to);
    void redraw();

    Node* screen_;
    Scope scope_;
    Rules rules_;
    DrawNode* drawing_ = nullptr;
    const void* focused_ = nullptr; // compared only, never followed: the button may be gone
    const void* holder_ = nullptr;  // the dialog (or null: the screen) the focus belongs to
    bool shift_ = false;
    std::set<int> gameHeld_; // pressed while the screen had the keys
    Rect drawn_;
    std::function<void(Widget*)> onMoved_;
};

} // namespace eng
