#pragma once
// The dotted aim guide of the bubble and the marble shooter ("aim_guide"): dots along the shot's path from
// the shooter, through a bounce, to an outline of the shot where it first touches something. It shows while
// the player aims: a finger held down, or an aim that has just turned some other way (keys), until a shot
// goes. It is redrawn only when its path changes, so a still aim leaves a still screen.

#include "games/shooter/model/ShotPath.h"

namespace eng {
class DrawNode;
class Node;
} // namespace eng

namespace tg {

class AimGuide {
public:
    static constexpr const char* kNodeName = "aim_guide";
    static constexpr float kDotSpacing = 16;
    static constexpr float kDotRadius = 2.5f;
    static constexpr float kLingerSeconds = 1; // an aim turned without a finger stays shown this long

    // Adds the (hidden) drawing to `parent`, in whose coordinates paths are given.
    void attach(eng::Node* parent, int zOrder);

    // A finger is down for aiming, or has let go.
    void setHeld(bool held) { held_ = held; }
    // One frame: `aim` is the shooter's aim now and `trace` gives the path for it. Shows the guide while
    // held or while an aim turned without a finger lingers.
    template <class Trace> void update(float dt, float aim, Trace&& trace, float shotRadius) {
        if (aim != lastAim_ && !held_) linger_ = kLingerSeconds;
        lastAim_ = aim;
        linger_ = linger_ > dt ? linger_ - dt : 0;
        if (held_ || linger_ > 0)
            show(trace(), shotRadius);
        else
            hide();
    }
    // A shot has gone along `aim`: the guide goes until the player aims again.
    void shotFired(float aim);

    bool visible() const;
    const ShotPath& path() const { return path_; }
    eng::DrawNode* node() const { return node_; }

private:
    void show(const ShotPath& path, float shotRadius);
    void hide();

    eng::DrawNode* node_ = nullptr;
    ShotPath path_;
    float shownRadius_ = 0;
    bool drawn_ = false;
    bool held_ = false;
    float lastAim_ = 0;
    float linger_ = 0;
};

} // namespace tg
