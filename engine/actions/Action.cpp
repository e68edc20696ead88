/*
 * Advances timed and instant effects on a node, one frame step at a time. startWithTarget()
 * captures the node's state, then advance(dt) returns a negative value while more time is needed,
 * or the unused time once the action ends. Plain intervals turn elapsed time into progress and
 * pass it to update(); containers override advance() to hand dt to their children. Under an easing
 * wrapper the flow turns round: a container's update() converts progress back to seconds and calls
 * its own advance(). A callback may stop its container mid-step, so containers test done_ after
 * each child step.
 */
#include "engine/actions/Action.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Frame times are sums of float dts; this absorbs their rounding so that 30 frames of 1/60 s end a 0.5 s
// action on the 30th frame.
constexpr float kTimeEpsilon = 1e-4f;
} // namespace

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
    elapsed_ = 0;
    first_ = true;
}

float ActionInterval::advance(float dt) {
    if (done_) return 0;
    first_ = false;
    elapsed_ += dt;
    // The end is applied with progress of exactly 1, so the last frame lands on the end value. A
    // 0.5 s action whose elapsed time reaches 0.52 s returns 0.02. A zero duration ends here on
    // its first step, so the division below never sees zero.
    if (elapsed_ >= duration_ - kTimeEpsilon) {
        update(1.0f);
        done_ = true;
        // Within the epsilon the difference can be just below zero, and a negative result would
        // mean still running.
        return std::max(0.0f, elapsed_ - duration_);
    }
    update(elapsed_ / duration_);
    return -1;
}

// Uses no time, so the whole dt goes back for whatever follows. done_ is set before execute(), so
// a nested advance() from inside it cannot fire the effect twice.
float ActionInstant::advance(float dt) {
    if (done_) return dt;
    done_ = true;
    execute();
    return dt;
}

void MoveTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getPosition();
}
void MoveTo::update(float t) { target_->setPosition(start_ + (end_ - start_) * t); }

void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getPosition();
}
// Works from the captured start, not from the last frame, so rounding does not build up.
void MoveBy::update(float t) { target_->setPosition(start_ + delta_ * t); }

void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    startX_ = t->getScaleX();
    startY_ = t->getScaleY();
}
namespace {

// An ambient scale moves the node's edges in whole frame pixels (both edges of a centred node move, so
// its size in steps of two), so a slow pulse changes the picture only when a pixel would change.
float snappedScale(float scale, float contentUnits, float parentPixelsPerUnit) {
    const float pixels = contentUnits * parentPixelsPerUnit;
    // Below two pixels the scale is left as it is, which also keeps a zero size out of the
    // division.
    if (pixels < 2) return scale;
    // With 100 pixels, a scale of 1.013 means 101.3 pixels, which rounds to 102 and gives 1.02.
    return std::round(scale * pixels / 2) * 2 / pixels;
}

} // namespace

void ScaleTo::update(float t) {
    float sx = startX_ + (endX_ - startX_) * t, sy = startY_ + (endY_ - startY_) * t;
    // Skipped at t = 1, so the action ends on the exact scale asked for, not on a rounded one.
    if ((ambient_ || steppingAmbient_) && t < 1) {
        const Node* parent = target_->getParent();
        const Vec2 ppu = parent ? parent->getFramePixelsPerUnit() : Vec2(1, 1);
        Size size = target_->getContentSize();
        // A holder of no size of its own (a slider's thumb) pulses the pictures it holds.
        if (size.width <= 0 && size.height <= 0)
            for (const Node* c : target_->getChildren()) {
                // Width and height are compared separately, so they may come from different
                // children.
                const Rect box = c->getBoundingBox();
                size.width = std::max(size.width, box.size.width);
                size.height = std::max(size.height, box.size.height);
            }
        sx = snappedScale(sx, size.width, ppu.x);
        sy = snappedScale(sy, size.height, ppu.y);
    }
    target_->setScale(sx, sy);
}

void ScaleBy::startWithTarget(Node* t) {
    ScaleTo::startWithTarget(t);
    // Replaces the ends set by the constructor, using the scale just captured. Restarted with a
    // factor of 2, a node at 1 goes to 2, then to 4.
    endX_ = startX_ * byX_;
    endY_ = startY_ * byY_;
}

void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Drops full turns, so a node at 725 degrees starts from 5.
    start_ = std::fmod(t->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, which becomes +20, so the node ends at 370, the same
    // heading as 10.
    delta_ = end_ - start_;
    // The shortest way round.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}
void RotateTo::update(float t) { target_->setRotation(start_ + delta_ * t); }

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Full turns are kept here, unlike in RotateTo.
    start_ = t->getRotation();
}
void RotateBy::update(float t) { target_->setRotation(start_ + delta_ * t); }

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getOpacity();
}
void FadeTo::update(float t) {
    float v = start_ + (float(end_) - float(start_)) * t;
    // Clamped before narrowing because an overshooting curve can leave the range: 0 to 255 at t =
    // 1.1 gives 281, which would wrap to 25.
    target_->setOpacity(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
}

void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    start_ = t->getColor();
}
void TintTo::update(float t) {
    auto mix = [t](uint8_t a, uint8_t b) {
        return uint8_t(std::clamp(std::lround(a + (float(b) - float(a)) * t), 0L, 255L));
    };
    target_->setColor(Color3B(mix(start_.r, end_.r), mix(start_.g, end_.g), mix(start_.b, end_.b)));
}

void Show::execute() { target_->setVisible(true); }
void Hide::execute() { target_->setVisible(false); }
void Place::execute() { target_->setPosition(pos_); }
void RemoveSelf::execute() { target_->removeFromParent(); }

// Entries must not be null; an empty list sums to 0.
static float sumDurations(const std::vector<ActionPtr>& list) {
    float d = 0;
    for (auto& a : list) d += a->getDuration();
    return d;
}
static float maxDuration(const std::vector<ActionPtr>& list) {
    float d = 0;
    for (auto& a : list) d = std::max(d, a->getDuration());
    return d;
}

// The base is initialised before actions_, so the durations are read while the list still holds
// its actions.
Sequence::Sequence(std::vector<ActionPtr> actions)
    : ActionInterval(sumDurations(actions)), actions_(std::move(actions)) {}

// Starts no child yet. Each is started when its turn comes, so a MoveTo captures the position its
// predecessor left.
void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    index_ = 0;
    currentStarted_ = false;
}

float Sequence::advance(float dt) {
    if (done_) return 0;
    elapsed_ += dt;
    // With children of 0.1 s and 0.2 s, a step of 0.12 s ends the first and gives the second the
    // remaining 0.02 s. An empty sequence returns dt whole.
    while (index_ < actions_.size()) {
        Action* a = actions_[index_].get();
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        float left = a->advance(dt);
        if (done_) return 0; // a step of ours stopped the whole sequence
        if (left < 0) return -1;
        dt = left;
        ++index_;
        currentStarted_ = false;
    }
    done_ = true;
    return dt;
}

void Sequence::update(float t) {
    // Only reached under an easing wrapper: seek forward to the eased time.
    float target = std::clamp(t, 0.0f, 1.0f) * duration_;
    float before = elapsed_;
    // In a 2 s sequence, t = 0.3 means 0.6 s, so from 0.5 s this advances by 0.1 s. A curve that
    // swings back gives an earlier target, which is ignored.
    if (target > before) advance(target - before);
    elapsed_ = std::max(before, target);
}

void Sequence::stop() {
    // Only the current child can be running: earlier ones have ended and later ones have not been
    // started.
    if (index_ < actions_.size() && currentStarted_) actions_[index_]->stop();
    Action::stop();
}

Spawn::Spawn(std::vector<ActionPtr> actions)
    : ActionInterval(maxDuration(actions)), actions_(std::move(actions)) {}

void Spawn::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    finished_.assign(actions_.size(), false);
    // All children start at the same moment, before any of them has changed the node through a
    // step.
    for (auto& a : actions_) a->startWithTarget(t);
}

float Spawn::advance(float dt) {
    if (done_) return 0;
    elapsed_ += dt;
    bool all = true;
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        float left = actions_[i]->advance(dt);
        if (done_) return 0;
        if (left >= 0)
            finished_[i] = true;
        else
            all = false;
    }
    if (!all) return -1;
    done_ = true;
    // Every child got the same dt, so the leftover is counted from the longest one.
    return std::max(0.0f, elapsed_ - duration_);
}

void Spawn::update(float t) {
    float target = std::clamp(t, 0.0f, 1.0f) * duration_;
    float before = elapsed_;
    if (target > before) advance(target - before);
    elapsed_ = std::max(before, target);
}

void Spawn::stop() {
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    Action::stop();
}

Repeat::Repeat(ActionPtr inner, unsigned times)
    : ActionInterval(inner->getDuration() * times), inner_(std::move(inner)), times_(times) {}

void Repeat::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    count_ = 0;
    inner_->startWithTarget(t);
}

float Repeat::advance(float dt) {
    if (done_) return 0;
    if (times_ == 0) {
        done_ = true;
        return dt;
    }
    // A step of 0.25 s over an inner action of 0.1 s completes two rounds and puts about 0.05 s
    // into the third. A zero-length inner action fires all its rounds in one step, and count_ ends
    // the loop.
    while (true) {
        float left = inner_->advance(dt);
        if (done_) return 0;
        if (left < 0) return -1;
        if (++count_ >= times_) {
            done_ = true;
            return left;
        }
        inner_->startWithTarget(target_);
        dt = left;
    }
}

void Repeat::update(float t) {
    float target = std::clamp(t, 0.0f, 1.0f) * duration_;
    if (target > elapsed_) {
        float d = target - elapsed_;
        // Set by hand because advance() leaves elapsed_ alone here, unlike in Sequence and Spawn.
        elapsed_ = target;
        advance(d);
    }
}

void Repeat::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::startWithTarget(Node* t) {
    Action::startWithTarget(t);
    done_ = false;
    inner_->startWithTarget(t);
}

float RepeatForever::advance(float dt) {
    if (done_) return 0;
    // A zero-length inner action runs once per frame instead of spinning.
    bool instant = inner_->getDuration() <= 0;
    while (true) {
        float left = inner_->advance(dt);
        if (done_) return 0;
        if (left < 0) return -1;
        // Restarted before the early return, so the next frame finds the inner action ready to
        // run.
        inner_->startWithTarget(target_);
        if (instant) return -1;
        // The leftover goes into the next round, so a long-running cycle does not fall behind.
        dt = left;
    }
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

ActionEase::ActionEase(IntervalPtr inner, Curve curve)
    : ActionInterval(inner->getDuration()), inner_(std::move(inner)), curve_(curve) {}

void ActionEase::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    inner_->startWithTarget(t);
}
void ActionEase::update(float t) { inner_->update(curve_(t)); }
void ActionEase::stop() {
    inner_->stop();
    Action::stop();
}

// Four arcs of one parabola. The first reaches 1 at t = 1 / 2.75, as 7.5625 is 2.75 squared; the
// later ones dip to 0.75, 0.9375 and 0.984375 and come back to 1.
float easeBounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Rises past the target to about 1.1 near t = 0.58, then settles back to 1.
float easeBackOut(float t) {
    if (t >= 1) return 1;
    constexpr float kOvershoot = 1.70158f;
    t -= 1;
    return t * t * ((kOvershoot + 1) * t + kOvershoot) + 1;
}

// The end is returned without the cosine, so it is exactly 1 whatever the rounding. Half way gives
// about 0.29, against 0.71 for easeSineOut and 0.5 for easeSineInOut.
float easeSineIn(float t) { return t >= 1 ? 1 : 1 - std::cos(t * kPi / 2); }
float easeSineOut(float t) { return t >= 1 ? 1 : std::sin(t * kPi / 2); }
float easeSineInOut(float t) { return t >= 1 ? 1 : -0.5f * (std::cos(kPi * t) - 1); }

} // namespace eng
