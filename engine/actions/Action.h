/*
 * Defines the actions that game code combines into a tree and hands to a node. Constructors only
 * store the wanted change; the starting value is read from the node in startWithTarget(), so an
 * action can be built well before it runs. Leaf intervals supply update(), instants supply
 * execute(), and both inherit their advance(). Sequence, Spawn, Repeat and RepeatForever own their
 * children through unique pointers and drive them by what each child's advance() returns.
 * ActionEase drives its inner interval through update() instead.
 */
#pragma once
// Actions change a node over time. Timing is exact to the frame: an action of d seconds ends on the frame
// where d seconds have elapsed since its first step, and what follows it in a sequence starts in that same
// frame with the time left over. The base, Action, is what a node runs: engine/core/NodeAction.h.

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/NodeAction.h"

namespace eng {

class Node;

// An action that spans a duration and maps progress t in [0, 1] to its effect.
class ActionInterval : public Action {
public:
    // A negative duration counts as 0, which makes the first step go straight to progress 1.
    explicit ActionInterval(float duration) : duration_(duration < 0 ? 0 : duration) {}
    void startWithTarget(Node* target) override;
    // Returns a negative value while the action still needs time, else the unused part of dt, at
    // least 0. Overrides must keep to this, as containers decide by the sign alone.
    float advance(float dt) override;
    float getDuration() const override { return duration_; }
    float getElapsed() const { return elapsed_; }
    // Sets the effect for progress t (0 at the start, 1 at the end; easing may go outside).
    virtual void update(float t) = 0;

protected:
    float duration_;
    // Seconds since the start. The update() of a container reads it to know how far an eased run
    // has come.
    float elapsed_ = 0;
    bool first_ = true;
};

// Fires once, on its first step.
class ActionInstant : public Action {
public:
    float advance(float dt) override;
    virtual void execute() = 0;
};

using ActionPtr = std::unique_ptr<Action>;
using IntervalPtr = std::unique_ptr<ActionInterval>;

// Moves to a fixed position from wherever the node stands when the action starts.
class MoveTo : public ActionInterval {
public:
    static std::unique_ptr<MoveTo> create(float d, const Vec2& to) { return std::make_unique<MoveTo>(d, to); }
    MoveTo(float d, const Vec2& to) : ActionInterval(d), end_(to) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Vec2 start_, end_;
};

// The start is captured anew at each run, so repeating a move of (10, 0) three times carries the
// node 30 units.
class MoveBy : public ActionInterval {
public:
    static std::unique_ptr<MoveBy> create(float d, const Vec2& by) { return std::make_unique<MoveBy>(d, by); }
    MoveBy(float d, const Vec2& by) : ActionInterval(d), delta_(by) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Vec2 start_, delta_;
};

// Scales the two axes independently. While one of the ambient flags is set, the scales on the way
// are rounded to pixel steps and only the end is exact.
class ScaleTo : public ActionInterval {
public:
    static std::unique_ptr<ScaleTo> create(float d, float s) { return std::make_unique<ScaleTo>(d, s, s); }
    static std::unique_ptr<ScaleTo> create(float d, float sx, float sy) {
        return std::make_unique<ScaleTo>(d, sx, sy);
    }
    ScaleTo(float d, float sx, float sy) : ActionInterval(d), endX_(sx), endY_(sy) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

protected:
    // Protected because ScaleBy writes the ends once the start is known.
    float startX_ = 1, startY_ = 1, endX_, endY_;
};

class ScaleBy : public ScaleTo {
public:
    static std::unique_ptr<ScaleBy> create(float d, float s) { return std::make_unique<ScaleBy>(d, s, s); }
    static std::unique_ptr<ScaleBy> create(float d, float sx, float sy) {
        return std::make_unique<ScaleBy>(d, sx, sy);
    }
    // The factors are also passed on as ends, but startWithTarget() replaces those before an
    // update can use them.
    ScaleBy(float d, float sx, float sy) : ScaleTo(d, sx, sy), byX_(sx), byY_(sy) {}
    void startWithTarget(Node* t) override;

private:
    float byX_, byY_;
};

// Turns to an angle in degrees. For a target within -180 to 180 the turn is at most 180 degrees in
// either direction.
class RotateTo : public ActionInterval {
public:
    static std::unique_ptr<RotateTo> create(float d, float deg) { return std::make_unique<RotateTo>(d, deg); }
    RotateTo(float d, float deg) : ActionInterval(d), end_(deg) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    // delta_ is the signed turn worked out at the start; start_ + delta_ may lie outside 0 to 360.
    float start_ = 0, end_, delta_ = 0;
};

// Turns by a signed amount without shortening it: from 0, a delta of 270 goes three quarters
// round, where RotateTo would go 90 degrees back.
class RotateBy : public ActionInterval {
public:
    static std::unique_ptr<RotateBy> create(float d, float deg) { return std::make_unique<RotateBy>(d, deg); }
    RotateBy(float d, float deg) : ActionInterval(d), delta_(deg) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    float start_ = 0, delta_;
};

class FadeTo : public ActionInterval {
public:
    static std::unique_ptr<FadeTo> create(float d, uint8_t o) { return std::make_unique<FadeTo>(d, o); }
    FadeTo(float d, uint8_t o) : ActionInterval(d), end_(o) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    uint8_t start_ = 255, end_;
};

// Fades from the opacity the node has at the start, not from 0. A node already at 255 shows no
// change, so set it to 0 first for a visible fade.
struct FadeIn {
    static std::unique_ptr<FadeTo> create(float d) { return std::make_unique<FadeTo>(d, 255); }
};
struct FadeOut {
    static std::unique_ptr<FadeTo> create(float d) { return std::make_unique<FadeTo>(d, 0); }
};

// Mixes red, green and blue separately and leaves the opacity alone.
class TintTo : public ActionInterval {
public:
    static std::unique_ptr<TintTo> create(float d, uint8_t r, uint8_t g, uint8_t b) {
        return std::make_unique<TintTo>(d, Color3B(r, g, b));
    }
    TintTo(float d, const Color3B& c) : ActionInterval(d), end_(c) {}
    void startWithTarget(Node* t) override;
    void update(float t) override;

private:
    Color3B start_, end_;
};

// Changes nothing on the node. The inherited advance() uses up the time, which holds back the next
// step of a sequence.
class DelayTime : public ActionInterval {
public:
    static std::unique_ptr<DelayTime> create(float d) { return std::make_unique<DelayTime>(d); }
    explicit DelayTime(float d) : ActionInterval(d) {}
    void update(float) override {}
};

// Runs a function as a step. Whatever it captures by reference or pointer must still live when the
// step fires, which may be many frames after create().
class CallFunc : public ActionInstant {
public:
    static std::unique_ptr<CallFunc> create(std::function<void()> fn) {
        return std::make_unique<CallFunc>(std::move(fn));
    }
    explicit CallFunc(std::function<void()> fn) : fn_(std::move(fn)) {}
    void execute() override {
        // An empty function is allowed and does nothing.
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

// Passes the node the action runs on, so the function need not capture it.
class CallFuncN : public ActionInstant {
public:
    static std::unique_ptr<CallFuncN> create(std::function<void(Node*)> fn) {
        return std::make_unique<CallFuncN>(std::move(fn));
    }
    explicit CallFuncN(std::function<void(Node*)> fn) : fn_(std::move(fn)) {}
    void execute() override {
        if (fn_) fn_(target_);
    }

private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    static std::unique_ptr<Show> create() { return std::make_unique<Show>(); }
    void execute() override;
};
class Hide : public ActionInstant {
public:
    static std::unique_ptr<Hide> create() { return std::make_unique<Hide>(); }
    void execute() override;
};
class Place : public ActionInstant {
public:
    static std::unique_ptr<Place> create(const Vec2& p) { return std::make_unique<Place>(p); }
    explicit Place(const Vec2& p) : pos_(p) {}
    void execute() override;

private:
    Vec2 pos_;
};
// Steps placed after this one in a sequence would act on a node that has left its parent.
class RemoveSelf : public ActionInstant {
public:
    static std::unique_ptr<RemoveSelf> create() { return std::make_unique<RemoveSelf>(); }
    void execute() override;
};

// Runs its actions one after another.
class Sequence : public ActionInterval {
public:
    // Takes ownership of each argument, so pass temporaries or moved pointers. They are pushed one
    // by one, left to right, because an initializer list would have to copy the unique pointers.
    template <class... A> static std::unique_ptr<Sequence> create(A&&... actions) {
        std::vector<ActionPtr> list;
        (list.push_back(std::forward<A>(actions)), ...);
        return std::make_unique<Sequence>(std::move(list));
    }
    explicit Sequence(std::vector<ActionPtr> actions);
    void startWithTarget(Node* t) override;
    float advance(float dt) override;
    // Serves easing only; a sequence run directly goes through advance().
    void update(float t) override;
    void stop() override;

private:
    std::vector<ActionPtr> actions_;
    // The child whose turn it is; equals the size of the list once all have ended.
    size_t index_ = 0;
    // Keeps the child at index_ from being started again on each frame it runs.
    bool currentStarted_ = false;
};

// Runs its actions at the same time; ends with the longest.
class Spawn : public ActionInterval {
public:
    template <class... A> static std::unique_ptr<Spawn> create(A&&... actions) {
        std::vector<ActionPtr> list;
        (list.push_back(std::forward<A>(actions)), ...);
        return std::make_unique<Spawn>(std::move(list));
    }
    explicit Spawn(std::vector<ActionPtr> actions);
    void startWithTarget(Node* t) override;
    float advance(float dt) override;
    void update(float t) override;
    void stop() override;

private:
    std::vector<ActionPtr> actions_;
    // One flag per child, reset at each start, so an ended child gets no further step and no
    // stop().
    std::vector<bool> finished_;
};

// Restarts the same instance for each round, so the inner action must set itself up fully in
// startWithTarget(). With 0 times it ends on its first step and passes dt on.
class Repeat : public ActionInterval {
public:
    static std::unique_ptr<Repeat> create(ActionPtr inner, unsigned times) {
        return std::make_unique<Repeat>(std::move(inner), times);
    }
    Repeat(ActionPtr inner, unsigned times);
    void startWithTarget(Node* t) override;
    float advance(float dt) override;
    void update(float t) override;
    void stop() override;

private:
    ActionPtr inner_;
    // count_ is the number of rounds finished since the start.
    unsigned times_, count_ = 0;
};

// Runs until stopped, so a sequence does not get past it by itself. It is not an ActionInterval
// and therefore cannot be put under ActionEase.
class RepeatForever : public Action {
public:
    static std::unique_ptr<RepeatForever> create(ActionPtr inner) {
        return std::make_unique<RepeatForever>(std::move(inner));
    }
    explicit RepeatForever(ActionPtr inner) : inner_(std::move(inner)) {}
    void startWithTarget(Node* t) override;
    float advance(float dt) override;
    bool isDone() const override { return done_; }
    void stop() override;

private:
    ActionPtr inner_;
};

// Easing wrapper: same duration as the inner interval, progress reshaped by a curve.
class ActionEase : public ActionInterval {
public:
    using Curve = float (*)(float);
    // The inner interval must not be null, as its duration is read here. The curve is a plain
    // function pointer, so a lambda with captures does not fit.
    ActionEase(IntervalPtr inner, Curve curve);
    void startWithTarget(Node* t) override;
    // The curve's result is passed on unclamped, so the inner action may see progress above 1.
    void update(float t) override;
    void stop() override;

private:
    // Started and stopped with the wrapper, but not advanced by it: the wrapper alone keeps the
    // time.
    IntervalPtr inner_;
    Curve curve_;
};

// These curves take progress from 0 to 1, start at 0 and end at 1; easeBackOut goes above 1 on the
// way.
float easeBounceOut(float t);
float easeBackOut(float t);
float easeSineIn(float t);
float easeSineOut(float t);
float easeSineInOut(float t);

// Takes over the interval it is given. Around a Sequence or Spawn, the backward swings of the
// bounce hold time still instead of reversing it.
struct EaseBounceOut {
    static std::unique_ptr<ActionEase> create(IntervalPtr a) {
        return std::make_unique<ActionEase>(std::move(a), easeBounceOut);
    }
};
// Around a container the part above 1 has no effect, since progress is clamped there.
struct EaseBackOut {
    static std::unique_ptr<ActionEase> create(IntervalPtr a) {
        return std::make_unique<ActionEase>(std::move(a), easeBackOut);
    }
};
// Starts slowly and is fastest at the end.
struct EaseSineIn {
    static std::unique_ptr<ActionEase> create(IntervalPtr a) {
        return std::make_unique<ActionEase>(std::move(a), easeSineIn);
    }
};
// Starts fast and slows to a gentle stop.
struct EaseSineOut {
    static std::unique_ptr<ActionEase> create(IntervalPtr a) {
        return std::make_unique<ActionEase>(std::move(a), easeSineOut);
    }
};
// Slow at both ends and fastest half way.
struct EaseSineInOut {
    static std::unique_ptr<ActionEase> create(IntervalPtr a) {
        return std::make_unique<ActionEase>(std::move(a), easeSineInOut);
    }
};

} // namespace eng
