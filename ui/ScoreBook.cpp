/*
 * Keeps a game's score and best, and lets the displayed number run after the real one. addPoints()
 * changes the score at once, countUp() moves the display each frame, and result() judges the
 * round.
 */
#include "ui/ScoreBook.h"

#include <algorithm>

namespace tg {

ScoreBook::ScoreBook(const GameRow& row, int storedBest)
    : timed_(row.timed()), countDown_(row.countDown), best_(storedBest),
      bestAtStart_(static_cast<float>(storedBest)), shownBest_(bestAtStart_) {}

bool ScoreBook::addPoints(int points) {
    if (timed_) return false;
    scoreStart_ = score_;
    shown_ = static_cast<float>(score_);
    score_ = std::max(0, score_ + points); // a penalty never takes the score below 0
    if (best_ >= score_) return false;
    best_ = score_;
    return true;
}

bool ScoreBook::countUp(float dt) {
    if (score_ != scoreStart_) {
        scoreStart_ = score_;
        // The whole difference is covered in half a second: from 10 to 30 the step is 20, so a dt
        // of 0.1 adds 4.
        step_ = score_ - shown_;
    }
    const float target = static_cast<float>(score_);
    if (step_ > 0 && shown_ < target) {
        shown_ = std::min(target, shown_ + 2 * dt * step_);
        shownBest_ = std::max(shownBest_, shown_);
        return true;
    }
    if (countDown_ && step_ < 0 && shown_ > target) {
        shown_ = std::max(target, shown_ + 2 * dt * step_);
        return true;
    }
    return false;
}

ScoreBook::Result ScoreBook::result() const {
    Result r;
    if (timed_) {
        if (elapsed_ < static_cast<float>(best_)) r = {true, true, elapsedWholeSeconds()};
        return r;
    }
    // Compared with the best at the start, because addPoints() has already raised best_.
    if (static_cast<float>(score_) > bestAtStart_) r = {true, true, std::max(score_, best_)};
    return r;
}

} // namespace tg
