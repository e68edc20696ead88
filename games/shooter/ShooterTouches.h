#pragma once
// How a shooter takes a finger: one put down off the shooter aims there and holds the aim guide up, a move
// aims, and the release fires - or swaps the two balls when it comes on the shooter (see SwapRule.h).
// Nothing turns or fires while the game is not being played; a release while the shooter is busy (a swap
// or a reload under way) does nothing.

#include <functional>
#include <memory>

#include "engine/core/Geometry.h"

namespace eng {
class EventListenerTouchOneByOne;
class Node;
} // namespace eng

namespace tg {

class AimGuide;

class ShooterTouches {
public:
    // What the routing asks of its game; points are in the layer's coordinates.
    struct Hooks {
        std::function<bool()> playing;
        std::function<bool()> busy; // a release does nothing now
        std::function<bool(const eng::Vec2&)> onShooter;
        std::function<void(const eng::Vec2&)> aimAt;
        std::function<void()> swap;
        std::function<void(const eng::Vec2&)> fire; // a release off the shooter
    };

    // Where the two games differ.
    struct Rules {
        // The listener takes every touch, also one begun while the game is not being played.
        bool claimAll = false;
        // A finger put down holds the guide only if it is still off the shooter (and its next ball) once
        // the shooter has turned towards it, rather than whenever it began off the shooter.
        bool holdOnlyIfOffAfterTurn = false;
    };

    ShooterTouches(AimGuide& guide, Hooks hooks, Rules rules)
        : guide_(guide), hooks_(std::move(hooks)), rules_(rules) {}

    // False (the touch is not taken) while the game is not being played.
    bool began(const eng::Vec2& p);
    void moved(const eng::Vec2& p);
    void ended(const eng::Vec2& p);
    void cancelled();

    // A listener that hands `layer`'s touches, in its coordinates, to these.
    std::unique_ptr<eng::EventListenerTouchOneByOne> listener(eng::Node* layer);

private:
    AimGuide& guide_;
    Hooks hooks_;
    Rules rules_;
};

} // namespace tg
