#pragma once
// The frame every game layer repeats, written once: pause and game-over flags, the score panel that counts
// up, the best score under the game's key, the pause dialog on the back key, the result dialog at the end,
// the dialog's buttons and the advertisement check every 5 seconds. What differs between games is their
// row of the game table (app/GameTable.h).
//
// A game derives from it and
//   - builds its own play in buildGame(), after the background and the panel exist;
//   - does its per-tick work in gameTick(dt), which runs only while playing (not paused, not over);
//   - takes its keys in gameKey(code) (released) and gameKeyDown(code) (pressed), only while playing;
//   - registers its own touch and key listeners with addGameListener(), behind the frame's guard;
//   - may speak its moves as text in applyMove() (the driver's `play`, the soak player, replays);
//   - scores with AddScoreAction(points) and ends with endGame(reason).
//
// Beside the back key the panel has a "pause" button, the pause dialog "resume" and "howto", and the first
// time a game is opened its how-to card shows; while the card is up the game counts as paused. At the end
// the play area shrinks into the space above the result dialog, so the last state stays in sight.

#include <limits>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "app/GameRow.h"
#include "app/Strings.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/nodes/Layer.h"
#include "ui/CPopDlg.h"
#include "ui/ScoreBook.h"
#include "ui/ScreenUtil.h"

namespace eng {
class EventListenerKeyboard;
class Label;
class EventListenerTouchOneByOne;
class Slider;
} // namespace eng

namespace tg {

class CLevelFrame : public eng::Layer {
public:
    static constexpr float kAdCheckSeconds = 5;
    static constexpr float kTimeBarSeconds = 180;
    static constexpr float kMaxElapsedSeconds = 99999;
    // The dark inset of the panel picture the score sits on, in the panel's units from its bottom.
    static constexpr float kScoreInsetBottom = 16, kScoreInsetTop = 70;

    // `gameIndex` names the game's row; it must be the game being played (g_ePlayType). `gridSize` is
    // the picture puzzle's, for its key "score_%d_%d".
    explicit CLevelFrame(int gameIndex, int gridSize = 0);
    bool init() override;

    void PopBtnCallback(eng::Node* node);
    // Opens the pause or result dialog for the flags as they are, or forgets the dialog.
    void popupLayer();
    // Pauses a game in play as the back key does (its dialog opens); nothing otherwise. The application
    // going to the background calls it.
    void pauseGame();
    // Adds points (points games; a timed game ignores them).
    void AddScoreAction(int points);
    void UpdateScore(float dt);
    void update(float dt) override; // the frame tick

    // The game is over: the result dialog opens (a pause dialog still open slides away first) and says
    // why. Only the first call of a game does anything.
    void endGame(EndReason reason = EndReason::None);
    // What the back key does while playing or paused, after its click: pause, or resume.
    void togglePause();
    // The how-to card over the game (from the pause dialog's "?", or the first time); the game stands
    // still until its button is pressed.
    void showHowTo();
    // A move in the game's own text form; false when the game does not know it or refuses it now. Moves
    // are taken only while playing.
    bool playMove(std::string_view move);

    // The game layer of the running scene; null outside a game and while a scene change is under way.
    static CLevelFrame* running();

    const GameRow& row() const { return row_; }
    int gameIndex() const { return row_.index; }
    bool isPaused() const { return paused_; }
    bool isGameOver() const { return gameOver_; }
    bool isPlaying() const { return !paused_ && !gameOver_ && !howToShown_; }
    bool isShowingHowTo() const { return howToShown_; }
    EndReason endReason() const { return endReason_; }
    // The play area's scale: 1 while playing, less once it has moved above the result dialog.
    float playAreaScale() const { return getScale(); }
    // Paused or over, with the score counted up and the play area moved into place, the frame's tick only
    // counts time towards the ad check: nothing it draws moves.
    bool isFrameWorkIdle() const override { return !isPlaying() && !book_.isCounting() && !playAreaMoving(); }
    // In play the tick changes the picture only when the clock's whole second, the time bar's next pixel
    // or the game's own tick says so.
    double secondsFrameWorkStaysIdle() const override;
    int score() const { return book_.score(); }
    int bestScore() const { return book_.best(); }
    float displayedScore() const { return book_.displayed(); }
    float bestAtStart() const { return book_.bestAtStart(); }
    float elapsed() const { return book_.elapsed(); }
    const std::string& scoreKeyName() const { return scoreKey_; }
    eng::Slider* timeBar() const { return jinDu_; }
    float panelHeight() const { return panelHeight_; }
    // How often the game's own tick has run (it stands still while paused or over).
    long gameTicks() const { return gameTicks_; }

protected:
    // The game's own set-up, after the background and the panel exist. False fails the build.
    virtual bool buildGame() = 0;
    // The game's own per-tick work.
    virtual void gameTick(float dt) { (void)dt; }
    // Game time for which gameTick changes nothing drawn: 0 (it may, every tick) unless the game knows
    // better; kNoGameTick for a game without a tick of its own.
    static constexpr double kNoGameTick = std::numeric_limits<double>::infinity();
    virtual double secondsGameTickStaysIdle() const { return 0; }
    // A released key other than back; the frame has played the click already (if the game's row asks).
    virtual void gameKey(int keyCode) { (void)keyCode; }
    // A pressed key other than back, only while playing (held keys: isKeyHeld).
    virtual void gameKeyDown(int keyCode) { (void)keyCode; }
    // Pressed and not yet released while playing (a pause lets every key go).
    bool isKeyHeld(eng::KeyCode code) const { return held_.count(static_cast<int>(code)) > 0; }
    // How far held Left and Right turn an aim this frame: degrees, clockwise positive (Shift: finely).
    float heldAimTurn(float dt, float degreesPerSecond, float fineShare = 1) const;
    // The move text of an aim ("shoot" and 12.5 make "shoot 12.50").
    static std::string aimMoveText(const char* word, float degrees);
    // A key the game plays like an on-screen control, with that control's own click: the frame plays no
    // click of its own on its release while playing.
    virtual bool clicksOwnKey(int keyCode) const {
        (void)keyCode;
        return false;
    }
    // See playMove.
    virtual bool applyMove(std::string_view move) {
        (void)move;
        return false;
    }
    // A new scene of the same game ("refresh").
    virtual eng::Scene* createSameScene() = 0;

    // The game's own listeners, bound to this layer behind the frame's guard: while the game is paused or
    // over its input stands still. No touch begins, a touch taken before moves nothing and ends as
    // cancelled (it counts for nothing), and keys are not heard.
    void addGameListener(std::unique_ptr<eng::EventListenerTouchOneByOne> listener);
    void addGameListener(std::unique_ptr<eng::EventListenerKeyboard> listener);
    // The pause dialog opens: what a finger or key holds lets go without acting (its release will not
    // reach the game).
    virtual void gamePaused() {}

    // "first / second"; a second number at the row's default best (none yet) shows as "-".
    void setScoreText(int first, int second);
    // Tests start a timed game at a chosen time.
    void setElapsed(float seconds) { book_.setElapsed(seconds); }

private:
    static void centreDigitsInInset(eng::Label* text, const eng::Size& panelSize);
    void onKeyReleased(int keyCode);
    void addPauseButton(eng::Node* panel);
    void closeHowTo();
    CPopDlg::ResultLines resultLines(const ScoreBook::Result& result) const;
    // The play area shrinks over 0.3 s into the space above a dialog box `boxHeight` high; the background
    // and the dialogs keep their size and place.
    void showPlayAbove(float boxHeight);
    void applyPlayScale(float scale);
    bool playAreaMoving() const;

    const GameRow& row_;
    int gridSize_;
    float adTime_ = 0;      // since the last advertisement check
    bool paused_ = false;   // the pause dialog is meant to be shown
    bool gameOver_ = false; // set by endGame(), never cleared
    ScoreBook book_;
    std::string scoreKey_;
    eng::Slider* jinDu_ = nullptr; // time bar ("progress")
    float panelHeight_ = 0;
    long gameTicks_ = 0;
    std::set<int> held_;
    bool howToShown_ = false;
    EndReason endReason_ = EndReason::None;
    eng::Node* background_ = nullptr;
    float playScaleTarget_ = 1;
    float playScaleTime_ = 0;
};

enum class SceneKind { Plain, WithPhysics };

// The usual createScene of a game layer T; the bubble, marble and billiard games ask for a physics world.
template <class T> eng::Scene* createLevelScene(SceneKind kind = SceneKind::Plain) {
    auto* scene = kind == SceneKind::WithPhysics ? eng::Scene::createWithPhysics() : eng::Scene::create();
    if (T* layer = eng::createNode<T>()) scene->addChild(layer);
    return scene;
}

} // namespace tg
