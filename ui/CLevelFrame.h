#pragma once
// The frame every game layer repeats, written once: pause and game-over flags, the score panel that counts
// up, the best score under the game's key, the pause dialog on the back key, the result dialog at the end,
// the dialog's buttons and the advertisement check every 5 seconds.
//
// A game derives from it, gives its settings, builds its own play in buildGame(), does its per-tick work in
// gameTick(), and ends by setting m_bGameOver and calling popupLayer().

#include <functional>
#include <string>

#include "engine/nodes/Layer.h"
#include "engine/widgets/Widget.h"
#include "ui/ScreenUtil.h"

namespace eng {
class Label;
class Scene;
class Slider;
} // namespace eng

namespace tg {

struct LevelSettings {
    enum class Scoring { Points, Timed };
    int gameIndex = 0;
    Scoring scoring = Scoring::Points;
    // Time-bar games: the bar fills in 180 s and ends the game; scoring lowers it by points x barDrop.
    bool timeBar = false;
    float barDropPerPoint = 0;
    bool countDown = false;        // the panel also counts down when the score drops
    bool clickOnKey = true;        // the key handler plays the click
    bool leftAlignedScore = false; // size 45, left-aligned at (15, 8) in the panel
    int gridSize = 0;              // the picture puzzle's key "score_%d_%d"
};

class CLevelFrame : public eng::Layer {
public:
    static constexpr float kAdCheckSeconds = 5;
    static constexpr float kTimeBarSeconds = 180;
    static constexpr float kMaxElapsedSeconds = 99999;

    explicit CLevelFrame(LevelSettings settings);
    bool init() override;

    void PopBtnCallback(eng::Node* node);
    void popupLayer();
    void AddScoreAction(int points);
    void UpdateScore(float dt);
    // A game may take some keys for itself (arrows) before the frame's handling.
    virtual void onKeyReleased(int keyCode);
    void update(float dt) override; // the frame tick

    const LevelSettings& settings() const { return settings_; }
    bool isPaused() const { return m_bPause; }
    bool isGameOver() const { return m_bGameOver; }
    int score() const { return m_nScore; }
    int bestScore() const { return m_nBestScore; }
    float displayedScore() const { return m_fShowScore; }
    float elapsed() const { return m_fTime; }
    const std::string& scoreKeyName() const { return m_szScoreKey; }
    eng::Slider* timeBar() const { return m_pJinDu; }
    float panelHeight() const { return m_fPanelHeight; }

protected:
    // The game's own set-up, after the background and the panel exist. False fails the build.
    virtual bool buildGame() = 0;
    // The game's own per-tick work; not called while paused or over.
    virtual void gameTick(float dt) { (void)dt; }
    // A new scene of the same game ("refresh").
    virtual eng::Scene* createSameScene() = 0;
    void setScoreText(int first, int second);

    float m_fAdTime = 0;      // since the last advertisement check
    bool m_bPause = false;    // the pause dialog is meant to be shown
    bool m_bGameOver = false; // set by the game, never cleared
    int m_nScore = 0;
    int m_nBestScore = 0;
    int m_nScoreStart = 0; // the score when the running count-up started
    std::string m_szScoreKey;
    float m_fScoreStep = 0;   // points still to count when the count-up started
    float m_fShowScore = 0;   // what the panel shows
    float m_fBestAtStart = 0; // the panel's second number; "New Record" only when beaten
    float m_fTime = 0;        // timed games: elapsed seconds

private:
    LevelSettings settings_;
    eng::Slider* m_pJinDu = nullptr; // time bar ("progress")
    float m_fPanelHeight = 0;
};

// The usual createScene of a game layer T.
template <class T> eng::Scene* createLevelScene() { return sceneWithLayer<T>(); }

} // namespace tg
