/*
 * Rolls a chain of marbles along a track in whole steps and carries a shot from its hit to its
 * insertion or removal. While nothing is open, tick moves the indexes; openSlot sets inserting_,
 * which stops tick. From there the order is push, commit and findRun, then either insertShot or
 * removeRun, pull and finishRemoval. Stored indexes decide the play, while push and pull change
 * only the drawn ones. The caller takes the lock before openSlot, and insertShot or finishRemoval
 * releases it.
 */
#include "games/zumu/model/ZumuChain.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace tg {

ZumuChain::ZumuChain(int pointCount, Draw draw, int score)
    : n_(pointCount), draw_(std::move(draw)), scoreAtGain_(score) {
    assert(n_ >= 1 && "a chain needs a track");
    for (int k = 1; k <= kPictureCount; ++k) remaining_.push_back(k);
    for (int i = 0; i < kStartColours; ++i) {
        const int pick = draw_(static_cast<int>(remaining_.size()));
        active_.push_back(remaining_[pick]);
        remaining_.erase(remaining_.begin() + pick);
    }
}

const tagZumaInfo* ZumuChain::find(int id) const {
    auto it = marbles_.find(id);
    return it == marbles_.end() ? nullptr : &it->second;
}

tagZumaInfo* ZumuChain::at(int id) {
    auto it = marbles_.find(id);
    return it == marbles_.end() ? nullptr : &it->second;
}

int ZumuChain::maxIndex() const {
    int m = -1;
    for (auto& [id, z] : marbles_) m = std::max(m, z.index);
    return m;
}

int ZumuChain::randomColour() { return draw_(static_cast<int>(active_.size())); }

void ZumuChain::lockChain() {
    assert(!locked_ && "the chain lock is never asked for while it is held");
    locked_ = true;
}

bool ZumuChain::tryLockChain() {
    if (locked_) return false;
    locked_ = true;
    return true;
}

void ZumuChain::unlockChain() { locked_ = false; }

int ZumuChain::CreateZuma(int score) {
    // tick and removeRun call this with the lock already held, so only a lock taken here is
    // released here.
    const bool took = tryLockChain();
    if (static_cast<int>(active_.size()) < kMaxColours && score - scoreAtGain_ >= kColourGainPoints) {
        // The baseline becomes the current score, so one call adds at most one colour: from 0, a
        // gain at 6500 puts the next at 9500.
        scoreAtGain_ = score;
        const int pick = draw_(static_cast<int>(remaining_.size()));
        active_.push_back(remaining_[pick]);
        remaining_.erase(remaining_.begin() + pick);
    }
    tagZumaInfo z;
    z.colour = randomColour();
    // A last marble at 152 gives index 27; with none, the index stays 0. Either way drawn stays 0
    // until a step places the marble.
    if (const tagZumaInfo* last = find(last_)) z.index = std::max(last->index - kSpacing, 0);
    const int id = nextId_++;
    marbles_[id] = z;
    last_ = id;
    if (took) unlockChain();
    return id;
}

int ZumuChain::placeMarble(int colour, int index) {
    assert(index >= 0 && index < n_ && colour >= 0 && colour < static_cast<int>(active_.size()));
    const int id = nextId_++;
    marbles_[id] = {colour, index, index, true};
    lastAdvance_ = 0;
    const tagZumaInfo* last = find(last_);
    if (!last || index < last->index) last_ = id;
    return id;
}

ZumuChain::Tick ZumuChain::tick(float dt, int score) {
    Tick t;
    if (over_ || inserting_) return t;
    stepClock_ += dt;
    const int s = static_cast<int>(std::floor(stepClock_ * kStepsPerSecond));
    if (s > stepsDone_) {
        // A long frame catches up its steps in one go, but extraSpeed_ is added once: at the
        // start, 0.1 s gives 2 + 50 = 52 points.
        const int advance = s - stepsDone_ + extraSpeed_;
        stepsDone_ = s;
        lockChain();
        if (!marbles_.empty() && maxIndex() + advance >= n_) {
            unlockChain();
            over_ = true;
            t.ended = true;
            return t;
        }
        lastAdvance_ = advance;
        for (auto& [id, z] : marbles_) {
            z.index += advance;
            z.drawn = z.index;
            z.placed = true;
        }
        t.stepped = true;
        if (extraSpeed_ >= 3) {
            decay_ += dt * kSpeedDecayPerSecond;
            if (decay_ >= 1) {
                decay_ -= 1;
                --extraSpeed_;
            }
        }
        if (extraSpeed_ < 3) extraSpeed_ = kMinExtraSpeed;
        if (const tagZumaInfo* last = find(last_); last && last->index > kSpawnIndex)
            t.created.push_back(CreateZuma(score));
        unlockChain();
    }
    if (stepClock_ >= 1) {
        // The clock restarts after the step above, so the second's 25th step is still taken;
        // stepsDone_ must restart with it or the chain would stall.
        stepClock_ = 0;
        stepsDone_ = 0;
    }
    stepProgress_ = std::clamp(stepClock_ * kStepsPerSecond - static_cast<float>(stepsDone_), 0.0f, 1.0f);
    return t;
}

// Works back from the drawn point: drawn at 152 after a 52-point step, a quarter of the way to the
// next, it gives 152 - 0.75 * 52 = 113.
float ZumuChain::shownIndex(const tagZumaInfo& z) const {
    if (!z.placed || lastAdvance_ == 0 || inserting_ || over_) return static_cast<float>(z.drawn);
    return std::max(0.0f,
                    static_cast<float>(z.drawn) - (1 - stepProgress_) * static_cast<float>(lastAdvance_));
}

int ZumuChain::openSlot(int hitId, int x) {
    assert(locked_ && "a slot opens under the chain lock");
    const tagZumaInfo* hit = find(hitId);
    if (over_ || inserting_ || !hit) return kNone;
    // The id is reserved now, though the marble enters the table only in insertShot; last_ may
    // name it meanwhile, and find then returns null.
    shot_ = nextId_++;
    if (last_ == hitId && x != hit->index + kSpacing) last_ = shot_;
    ahead_.clear();
    // With x at 500, marbles from 438 up are pushed: one at 500 goes ahead, its neighbour at 375
    // stays.
    for (auto& [id, z] : marbles_)
        if (z.index >= x - kHalfSpacing) {
            ahead_.push_back(id);
            if (id == last_) last_ = shot_;
        }
    slot_ = x;
    pushClock_ = 0;
    inserting_ = true;
    lastAdvance_ = 0;
    return shot_;
}

// Offsets are taken from the stored index, not added up: 0.1 s gives 62 of the 125 points. Ending
// the game here keeps the lock, which commit then releases.
bool ZumuChain::push(float dt) {
    if (!inserting_ || over_) return false;
    pushClock_ += dt;
    const int k = std::min(kSpacing, static_cast<int>(std::floor(pushClock_ * kSpacing / kPushSeconds)));
    for (int id : ahead_)
        if (const tagZumaInfo* z = find(id); z && z->index + k >= n_) {
            over_ = true;
            return true;
        }
    for (int id : ahead_)
        if (tagZumaInfo* z = at(id)) z->drawn = z->index + k;
    return false;
}

ZumuChain::Commit ZumuChain::commit() {
    if (!inserting_) return Commit::Refused;
    if (over_) {
        unlockChain();
        return Commit::Refused;
    }
    for (int id : ahead_)
        if (const tagZumaInfo* z = find(id); z && z->index + kSpacing >= n_) {
            unlockChain();
            over_ = true;
            return Commit::Ended;
        }
    for (int id : ahead_)
        if (tagZumaInfo* z = at(id)) {
            z->index += kSpacing;
            z->drawn = z->index;
        }
    return Commit::Done;
}

// Needs the indexes as commit leaves them, since it matches exact multiples of 125 from x. With x
// at 500 and the colour at 375, 625 and 750, it returns the marbles at 625, 750 and 375, without
// the shot.
std::vector<int> ZumuChain::findRun(int x, int colour) const {
    std::vector<int> run;
    auto marbleAt = [&](int j) {
        for (auto& [id, z] : marbles_)
            if (z.index == j && z.colour == colour) return id;
        return kNone;
    };
    for (int j = x + kSpacing; j < n_; j += kSpacing) {
        const int id = marbleAt(j);
        if (id == kNone) break;
        run.push_back(id);
    }
    for (int j = x - kSpacing; j >= 0; j -= kSpacing) {
        const int id = marbleAt(j);
        if (id == kNone) break;
        run.push_back(id);
    }
    return run;
}

int ZumuChain::insertShot(int colour) {
    assert(inserting_ && shot_ != kNone);
    tagZumaInfo z;
    z.colour = colour;
    z.index = z.drawn = slot_;
    z.placed = true;
    const int id = shot_;
    marbles_[id] = z;
    ahead_.clear();
    shot_ = kNone;
    inserting_ = false;
    unlockChain();
    return id;
}

int ZumuChain::removeRun(const std::vector<int>& run, int score) {
    assert(inserting_ && !run.empty());
    removed_ = run;
    auto inRun = [&](int id) { return std::find(run.begin(), run.end(), id) != run.end(); };
    if (last_ == shot_ || inRun(last_)) last_ = kNone;
    int top = -1;
    for (int id : run)
        if (const tagZumaInfo* z = find(id)) top = std::max(top, z->index);
    beyond_.clear();
    for (auto& [id, z] : marbles_)
        if (!inRun(id) && z.index > top) beyond_.push_back(id);
    if (last_ == kNone && !beyond_.empty())
        last_ = *std::min_element(beyond_.begin(), beyond_.end(),
                                  [&](int a, int b) { return find(a)->index < find(b)->index; });
    int created = kNone;
    if (last_ == kNone) {
        created = CreateZuma(score);
    }
    // The extra one is the shot, which has a slot but no table entry: a run at 250 and 375 with
    // the shot at 500 gives 375, so a marble at 625 lands at 250.
    gap_ = kSpacing * (static_cast<int>(run.size()) + 1);
    pullClock_ = 0;
    pullStopped_ = false;
    return created;
}

bool ZumuChain::pull(float dt) {
    if (gap_ == 0 || pullStopped_) return pullStopped_;
    pullClock_ += dt;
    // The whole gap takes half a second whatever its length: of 375 points, 187 are covered after
    // 0.25 s.
    const int k = std::min(gap_, static_cast<int>(std::floor(2 * pullClock_ * gap_)));
    // Checked before any marble moves, as the other ends of an animation are.
    for (int id : beyond_)
        if (const tagZumaInfo* z = find(id); z && z->index - k < 0) return pullStopped_ = true;
    for (int id : beyond_)
        if (tagZumaInfo* z = at(id)) z->drawn = z->index - k;
    return false;
}

std::vector<int> ZumuChain::finishRemoval() {
    std::vector<int> erased;
    for (int id : removed_)
        if (marbles_.erase(id)) erased.push_back(id);
    // Landing takes the full gap from the stored index, however far pull drew the marble, and
    // stops at 0.
    for (int id : beyond_)
        if (tagZumaInfo* z = at(id)) z->index = z->drawn = std::max(0, z->index - gap_);
    removed_.clear();
    beyond_.clear();
    ahead_.clear();
    gap_ = 0;
    pullClock_ = 0;
    pullStopped_ = false;
    shot_ = kNone;
    inserting_ = false;
    unlockChain();
    return erased;
}

} // namespace tg
