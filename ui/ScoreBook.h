#pragma once
// The frame's score rules without nodes or the store: the points and their count-up, the elapsed time,
// the best score and the result at the end. The frame shows what this says and stores what it returns.

#include "app/GameRow.h"

namespace tg {

class ScoreBook {
public:
    // `storedBest` is the value under the game's key (the row's default when there is none).
    ScoreBook(const GameRow& row, int storedBest);

    // Points games: adds points (a penalty takes the score down to 0 at most) and restarts the count-up
    // from the old score. True when the best rose (the caller stores best() at once). A timed game has no
    // points: nothing changes, false.
    bool addPoints(int points);
    // Points games, every frame: advances the count-up so that any gain is covered in 0.5 s. True when
    // the displayed number moved.
    bool countUp(float dt);
    // Timed games: the clock.
    void addTime(float dt) { elapsed_ += dt; }

    struct Result {
        bool record = false; // "New Record" rather than "Challenge Failure"
        bool store = false;  // write `value` under the game's key
        int value = 0;
    };
    // The end of the game. A points best is never lowered (a score that fell after its best moment keeps
    // the best stored) and a time best never raised.
    Result result() const;

    bool timed() const { return timed_; }
    int score() const { return score_; }
    int best() const { return best_; }
    float displayed() const { return shown_; }
    // The displayed number has yet to reach the score.
    bool isCounting() const { return score_ != scoreStart_ || shown_ != static_cast<float>(score_); }
    float bestAtStart() const { return bestAtStart_; }
    // The panel's best: the best at the start until the displayed score passes it, then that score, so
    // a best beaten during play counts up with it (and stays when the score falls back).
    float shownBest() const { return shownBest_; }
    float elapsed() const { return elapsed_; }
    int elapsedWholeSeconds() const { return static_cast<int>(elapsed_); }
    void setElapsed(float seconds) { elapsed_ = seconds; }

private:
    bool timed_;
    bool countDown_;
    int score_ = 0;
    int best_;
    int scoreStart_ = 0; // the score when the running count-up started
    float step_ = 0;     // points still to count when the count-up started
    float shown_ = 0;
    float bestAtStart_;
    float shownBest_;
    float elapsed_ = 0;
};

} // namespace tg
