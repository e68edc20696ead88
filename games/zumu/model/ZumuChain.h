#pragma once
// The marble chain, without nodes: marbles at whole indexes of the track's N points, rolling towards the
// end in 25 whole steps a second, a new marble entering 125 points behind the last one, the slot a shot
// opens, the run of one colour it removes and the gap that closes behind it. A marble index reaching N
// ends the game.
//
// Marbles are numbered in creation order (ids from 0); the table is ordered by id, so a seeded game is
// the same on every run. Every marble has a stored index and a drawn index: they differ only while a slot
// opens (the ones ahead are drawn pushed forward), while a gap closes (the ones beyond are drawn pulled
// back) and for a new marble, which is drawn at point 0 until the next step places it.
//
// Random choices come from the `Draw` function given at construction: draw(n) is uniform in 0..n-1.
//
// The chain lock guards the chain from the moment a shot hits it until its insertion or removal ends.
// Everything runs on one thread; the game relies on the lock never being asked for while it is held.

#include <functional>
#include <map>
#include <vector>

namespace tg {

// One marble of the chain.
struct tagZumaInfo {
    int colour = 0;      // index in the active colour list
    int index = 0;       // position along the track, 0..N-1
    int drawn = 0;       // the point it is drawn at now
    bool placed = false; // a chain step (or an insertion) has put it at its index
};

class ZumuChain {
public:
    static constexpr int kNone = -1;
    static constexpr int kSpacing = 125;    // points between neighbouring marbles
    static constexpr int kHalfSpacing = 62; // marbles this far behind a slot are pushed too
    static constexpr int kStepsPerSecond = 25;
    static constexpr int kStartExtraSpeed = 50; // points added to every step at first ...
    static constexpr int kMinExtraSpeed = 2;    // ... falling to this
    static constexpr float kSpeedDecayPerSecond = 30;
    static constexpr int kSpawnIndex = 124; // a new marble enters once the last one is beyond this
    static constexpr float kPushSeconds = 0.2f;
    static constexpr int kPictureCount = 10; // marble pictures 1..10
    static constexpr int kStartColours = 4;
    static constexpr int kMaxColours = 7;
    static constexpr int kColourGainPoints = 3000;

    using Draw = std::function<int(int count)>;

    // A chain on a track of `pointCount` (at least 1) points, with 4 colours drawn; no marble yet.
    ZumuChain(int pointCount, Draw draw, int score = 0);

    int pointCount() const { return n_; }
    const std::map<int, tagZumaInfo>& marbles() const { return marbles_; }
    const tagZumaInfo* find(int id) const;
    // The marble nearest the start, behind which the next one enters (may be the shot while a slot opens).
    int lastMarble() const { return last_; }
    int extraSpeed() const { return extraSpeed_; }
    bool inserting() const { return inserting_; }
    bool over() const { return over_; }
    // Picture numbers (1..10) of the colours in play, and of those not yet in play.
    const std::vector<int>& activeColours() const { return active_; }
    const std::vector<int>& remainingColours() const { return remaining_; }
    // A colour of the active list, drawn.
    int randomColour();

    void lockChain();
    bool tryLockChain();
    void unlockChain();
    bool chainLocked() const { return locked_; }

    // Adds a marble behind the last one (at 0 when there is none); first, after 3000 more points, one more
    // colour joins (up to 7). Returns its id.
    int CreateZuma(int score);

    // Puts a marble of `colour` at `index`, placed (a chain laid out by a test or a replay); the one
    // nearest the start is the last marble. Returns its id.
    int placeMarble(int colour, int index);

    struct Tick {
        bool stepped = false;
        bool ended = false;       // this tick ended the game
        std::vector<int> created; // marbles that entered
    };
    // Moves the chain (nothing while a slot or a gap is open, or once the game is over).
    Tick tick(float dt, int score);

    // Where a marble is shown along the track, in points: while the chain rolls, the marbles moved by the
    // last step are shown on their way from the step before, as far as the time since that step has come
    // towards the next one, so their motion is even between the steps. Otherwise the drawn point. Only the
    // picture follows this; the marble's body and everything played stay at the drawn point.
    float shownIndex(const tagZumaInfo& z) const;

    // A shot hit marble `hitId`; it will enter at index `x`. The caller holds the lock. Returns the id the
    // shot will have, or kNone when refused (the game is over, or the hit marble is gone).
    int openSlot(int hitId, int x);
    int shotId() const { return shot_; }
    int slotIndex() const { return slot_; }
    // The push animation: the marbles ahead are drawn `elapsed` seconds into their 0.2 s push. True when
    // this push ended the game.
    bool push(float dt);

    enum class Commit { Done, Ended, Refused };
    // The shot has arrived: the marbles ahead take their new indexes. Ended: that took one past the end
    // (the lock is released); Refused: nothing was open, or the game ended already during the push.
    Commit commit();
    // Marbles of `colour` at x ± 125, x ± 250 ... up to the first one missing on each side.
    std::vector<int> findRun(int x, int colour) const;
    // Nothing matched: the shot joins the chain at its slot with `colour`. Releases the lock.
    int insertShot(int colour);
    // The run (and the shot) go; the marbles beyond it will close the gap. Returns a marble made at
    // index 0 when nothing is left to be the last one, else kNone.
    int removeRun(const std::vector<int>& run, int score);
    // The pull-back animation of the marbles beyond. True once it has stopped because a marble would be
    // drawn before point 0 (the marbles stay where they are drawn until the removal finishes).
    bool pull(float dt);
    // The gap is closed: the run is erased (its ids are returned), the marbles beyond land. Releases the
    // lock.
    std::vector<int> finishRemoval();

    const std::vector<int>& ahead() const { return ahead_; }
    const std::vector<int>& beyond() const { return beyond_; }
    const std::vector<int>& removing() const { return removed_; }
    int gap() const { return gap_; }

private:
    tagZumaInfo* at(int id);
    int maxIndex() const;

    int n_;
    Draw draw_;
    std::map<int, tagZumaInfo> marbles_;
    int nextId_ = 0;
    int last_ = kNone;
    int extraSpeed_ = kStartExtraSpeed;
    float stepClock_ = 0;
    int stepsDone_ = 0;
    float decay_ = 0;
    int lastAdvance_ = 0;    // points the last step moved the chain; 0 once anything else moved it
    float stepProgress_ = 0; // 0..1 of the way from the last step to the next
    bool inserting_ = false;
    bool over_ = false;
    bool locked_ = false;
    int shot_ = kNone;
    int slot_ = 0;
    std::vector<int> ahead_;
    float pushClock_ = 0;
    std::vector<int> beyond_;
    std::vector<int> removed_;
    int gap_ = 0;
    float pullClock_ = 0;
    bool pullStopped_ = false;
    std::vector<int> remaining_;
    std::vector<int> active_;
    int scoreAtGain_;
};

} // namespace tg
