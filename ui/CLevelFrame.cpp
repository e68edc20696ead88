/*
 * Carries what the games share: the score panel, time bar, pause, how-to card, result dialog and
 * the storing of the best. init builds these around the game's own buildGame, and update then
 * drives the clock, the bar and gameTick while isPlaying() holds. Touches and keys reach a game
 * through wrappers that check the same state. Pausing and ending both go through popupLayer, which
 * picks the dialog from paused_ and gameOver_, so these flags must be set before it is called. The
 * dialog's buttons come back through PopBtnCallback.
 */
#include "ui/CLevelFrame.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "app/StoredBest.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Slider.h"
#include "ui/CHowToCard.h"
#include "ui/CPlayLevels.h"
#include "ui/CPopDlg.h"
#include "ui/ScreenFocus.h"

namespace tg {

namespace {
constexpr float kPlayShrinkSeconds = 0.3f;
constexpr float kPlayAboveGap = 6; // between the shrunk play area and the dialog's box
constexpr const char* kPlayShrinkKey = "showPlayAbove";
} // namespace

// The book starts with the game's default best, which stands for none; init replaces it with the
// stored one.
CLevelFrame::CLevelFrame(int gameIndex, int gridSize)
    : row_(gameRow(gameIndex)), gridSize_(gridSize), book_(row_, row_.defaultBest) {}

bool CLevelFrame::init() {
    if (!Layer::init()) return false;
    assert(row_.index == g_ePlayType && "a game layer is built for the game being played");
    // A grid size belongs exactly to the games whose key includes it; otherwise the best would be
    // filed under the wrong key.
    assert((row_.key == KeyPattern::GameAndGrid) == (gridSize_ > 0));
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    paused_ = gameOver_ = false;

    scoreKey_ = row_.key == KeyPattern::GameAndGrid ? scoreKey(row_.index, gridSize_) : scoreKey(row_.index);
    book_ = ScoreBook(row_, storedBest(row_.index, gridSize_)); // a value out of range is no best

    background_ = addStretchedBackground(this, "my/bg/bg2.jpg", designCentre());

    auto* panel = eng::Sprite::create("my/btn/score.png");
    eng::Size ps = panel->getContentSize();
    panelHeight_ = ps.height;
    panel->setPosition(viewW / 2, viewH - ps.height / 2);
    addChild(panel, 1, "score");
    eng::Label* text = nullptr;
    if (row_.scoreText == ScoreTextStyle::LeftAligned) {
        text = eng::Label::createWithTTF("", kFontFile, 45, ps, eng::TextHAlignment::LEFT,
                                         eng::TextVAlignment::BOTTOM);
        text->setAnchorPoint({0, 0});
        text->setPosition(15, 8);
    } else {
        text = eng::Label::createWithTTF("", kFontFile, 50, ps, eng::TextHAlignment::CENTER,
                                         eng::TextVAlignment::BOTTOM);
        text->setAnchorPoint({0.5f, 0});
        text->setPosition(ps.width / 2, 5);
    }
    text->setColor({210, 237, 226});
    // Comes after the position and anchor are set, since the lift is worked out from them.
    centreDigitsInInset(text, ps);
    panel->addChild(text, 1, "sub_score");
    setScoreText(0, book_.best());
    addPauseButton(panel);

    if (row_.timeBar) {
        auto* bar = eng::Slider::create();
        bar->loadBarTexture("my/btn/JinDu.png");
        bar->loadProgressBarTexture("my/btn/JinDu.png");
        bar->loadSlidBallTextures("my/btn/JinDu2.png");
        bar->setPercent(0);
        float barH = bar->getContentSize().height;
        bar->setPosition(viewW / 2, viewH - ps.height - barH / 2 - 5);
        bar->setTouchEnabled(false); // a bar, not a control
        addChild(bar, 2, "jin_du");
        // The ball swings between narrow and wide, one second each way. It runs on its own action,
        // so the pause, the card and the result dialog have to stop it separately.
        bar->getSlidBallRenderer()
            ->runAction(eng::RepeatForever::create(eng::Sequence::create(
                eng::ScaleTo::create(1.0f, 0.9f, 1.1f), eng::ScaleTo::create(1.0f, 1.1f, 0.9f))))
            ->setAmbient(true);
        jinDu_ = bar;
    }

    // The shown score counts up on its own schedule rather than in update, so the digits can still
    // reach the final score after play has stopped.
    if (!row_.timed()) schedule([this](float dt) { UpdateScore(dt); }, "UpdateScore");

    // The panel, bar and score book exist by now, so a game may use them while it builds. A false
    // return makes the whole layer fail.
    if (!buildGame()) return false;

    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](eng::KeyCode code, eng::Event*) {
        const int k = static_cast<int>(code);
        // Back and Pause act on release, in onKeyReleased, and are never counted as held game
        // keys.
        if (!isPlaying() || k == kBackKeyCode || code == eng::KeyCode::KEY_PAUSE) return;
        held_.insert(k);
        gameKeyDown(k);
    };
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) { onKeyReleased(static_cast<int>(code)); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);
    // The board takes the arrows, Enter and Space; the focus serves the dialogs.
    attachScreenFocus(this, eng::FocusRing::Scope::DialogsOnly);
    scheduleUpdate();

    auto& store = eng::UserDefault::getInstance();
    const std::string seen = howToKey(row_.index);
    // The mark is set before the card is shown, so a player who leaves without pressing the button
    // does not get it again. This comes last because showHowTo also stops the bar's ball.
    if (!store.getBoolForKey(seen, false)) {
        store.setBoolForKey(seen, true);
        showHowTo();
    }
    return true;
}

void CLevelFrame::addPauseButton(eng::Node* panel) {
    // Top left of the panel: clear of the score band along its bottom and of the preview on its right.
    auto* pause = eng::Button::create("my/btn/pause.png");
    const eng::Size bs = pause->getContentSize();
    const eng::Size ps = panel->getContentSize();
    pause->setPosition(14 + bs.width / 2, ps.height - 8 - bs.height / 2);
    pause->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType type) {
        if (type != eng::Widget::TouchEventType::ENDED) return;
        PlaySoundAndMusic(kSoundClick);
        // Only pauses: a tap while the game is paused or under the card must not resume it.
        if (isPlaying()) togglePause();
    });
    panel->addChild(pause, 2, "pause");
}

void CLevelFrame::centreDigitsInInset(eng::Label* text, const eng::Size& panelSize) {
    // The label keeps its place; its digits are lifted within it to the middle of the panel's dark inset, so
    // that whatever the font's line metrics they stand clear of the inset's border.
    if (panelSize.height < kScoreInsetTop) return; // not our panel picture
    // The ink is measured over all characters the score can hold, so the digits do not jump as the
    // score changes. With an inset from 10 to 50, a label bottom at 5 and ink from 8 to 38, the
    // wanted middle is 25, the ink's is 23, and the text is raised by 2.
    const eng::InkExtent ink = eng::measureInk({kFontFile, text->getFontSize()}, "0123456789/");
    if (ink.top <= ink.bottom) return;
    const float labelBottom = text->getPositionY() - text->getAnchorPoint().y * text->getContentSize().height;
    const float middle = (kScoreInsetBottom + kScoreInsetTop) / 2 - labelBottom;
    text->setTextRaise(middle - (ink.bottom + ink.top) / 2);
}

CLevelFrame* CLevelFrame::running() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // During a transition there is no single game on the screen, so the answer is null even if one
    // is coming in.
    if (!scene || dynamic_cast<eng::TransitionScene*>(scene)) return nullptr;
    for (eng::Node* child : scene->getChildren())
        if (auto* level = dynamic_cast<CLevelFrame*>(child)) return level;
    return nullptr;
}

void CLevelFrame::setScoreText(int first, int second) {
    auto* panel = getChildByName("score");
    auto* text = panel ? panel->getChildByName<eng::Label>("sub_score") : nullptr;
    if (!text) return;
    char buf[48];
    // The default best stands for "none yet" and is shown as a mark instead of a number.
    if (second == row_.defaultBest)
        std::snprintf(buf, sizeof buf, "%d / %s", first, kNoBestText);
    else
        std::snprintf(buf, sizeof buf, "%d / %d", first, second);
    text->setString(buf);
}

void CLevelFrame::update(float dt) {
    // Counted before the isPlaying() check, so the ad check also goes on while the game is paused
    // or over.
    adTime_ += dt;
    if (adTime_ >= kAdCheckSeconds) {
        adTime_ = 0;
        AdmobHelper::checkLoad();
    }
    if (!isPlaying()) return;
    if (row_.timed()) {
        book_.addTime(dt);
        // The game ends at the limit, and the return keeps the ended game from getting another
        // tick.
        if (book_.elapsed() >= kMaxElapsedSeconds) {
            endGame(EndReason::TimeUp);
            return;
        }
        setScoreText(book_.elapsedWholeSeconds(), book_.best());
    }
    if (jinDu_) {
        // Tested before the bar moves, so a full bar is seen for a frame before the game ends.
        // Points scored in between can still pull it back below 100.
        if (jinDu_->getPercent() >= 100) {
            endGame(EndReason::TimeUp);
            return;
        }
        jinDu_->setPercent(std::min(100.0f, jinDu_->getPercent() + dt * 100 / kTimeBarSeconds));
    }
    ++gameTicks_;
    gameTick(dt);
}

// Tells how long frames may be skipped without a visible change: infinity when there is no frame
// work, 0 when the next frame is needed, otherwise the nearest of the game's own next event, the
// next whole second and the next pixel of the bar.
double CLevelFrame::secondsFrameWorkStaysIdle() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (isFrameWorkIdle()) return kNever;
    if (!isPlaying() || book_.isCounting() || playAreaMoving()) return 0;
    double quiet = secondsGameTickStaysIdle();
    // The panel shows whole seconds.
    if (row_.timed()) {
        const double elapsed = book_.elapsed();
        // At 12.3 s the panel next changes at 13, so 0.7 s are quiet.
        quiet = std::min(quiet, std::floor(elapsed) + 1 - elapsed);
    }
    if (jinDu_) {
        // The bar's fill moves in whole frame pixels: the next one is due where the exact fill crosses the
        // half pixel that rounds it up.
        const double pixels = jinDu_->getContentSize().width * jinDu_->getFramePixelsPerUnit().x;
        const double fill = jinDu_->getPercent() / 100.0;
        if (pixels < 1) return 0;
        // A 200 pixel bar filled to 0.1 shows 20 pixels and changes at 20.5, a fill of 0.1025; the
        // quiet time is the remaining 0.0025 of kTimeBarSeconds. The cap at 1 below covers the end
        // of the bar.
        const double next = (std::floor(fill * pixels + 0.5) + 0.5) / pixels;
        quiet = std::min(quiet, (std::min(next, 1.0) - fill) * kTimeBarSeconds);
    }
    return std::max(0.0, quiet);
}

void CLevelFrame::AddScoreAction(int points) {
    if (row_.timed()) return; // a timed game's key holds a time, never points
    // Points buy time: each one takes barDropPerPoint off the fill, down to an empty bar.
    if (jinDu_) jinDu_->setPercent(std::max(0.0f, jinDu_->getPercent() - points * row_.barDropPerPoint));
    if (auto* panel = getChildByName("score"))
        if (auto* text = panel->getChildByName("sub_score")) {
            // Quick scores would otherwise run several pops at once. Both scales are absolute, so
            // a pop cut short still ends at 1.
            text->stopAllActions();
            text->runAction(eng::Sequence::create(eng::ScaleTo::create(0.2f, 1.5f),
                                                  eng::ScaleTo::create(0.3f, 1.0f),
                                                  eng::CallFunc::create([] {})));
        }
    // A new best is stored the moment it is reached, so it survives leaving the game before its
    // end.
    if (book_.addPoints(points)) eng::UserDefault::getInstance().setIntegerForKey(scoreKey_, book_.best());
}

void CLevelFrame::UpdateScore(float dt) {
    if (book_.countUp(dt))
        setScoreText(static_cast<int>(book_.displayed()), static_cast<int>(book_.shownBest()));
}

// The order decides who gets the key: an ended game ignores it, the how-to card comes next, then
// the game, and back toggles the pause.
void CLevelFrame::onKeyReleased(int keyCode) {
    if (gameOver_) return;
    // A controller's Start pauses and resumes as back does.
    if (keyCode == static_cast<int>(eng::KeyCode::KEY_PAUSE)) keyCode = kBackKeyCode;
    // The click is left out for a key that the running game sounds itself.
    if (row_.clickOnKeyRelease && !(isPlaying() && clicksOwnKey(keyCode))) PlaySoundAndMusic(kSoundClick);
    if (howToShown_) {
        // The card is read: back starts the game, as its button does.
        if (keyCode == kBackKeyCode) closeHowTo();
        return;
    }
    if (keyCode != kBackKeyCode) {
        // The key is let go even when the game is not playing, so it cannot stay held.
        held_.erase(keyCode);
        if (isPlaying()) gameKey(keyCode);
        return;
    }
    togglePause();
}

void CLevelFrame::togglePause() {
    if (gameOver_) return;
    // Keys let go behind the dialog never reach the game: a pause lets every key go.
    held_.clear();
    paused_ = !paused_;
    if (paused_) {
        // The game hears of the pause before the dialog opens; gameOver_ is false here, so
        // popupLayer opens the pause dialog.
        gamePaused();
        popupLayer();
        return;
    }
    CPopDlg::closeOn(this);
    if (jinDu_) jinDu_->getSlidBallRenderer()->resumeActions();
}

// Wraps the game's touch handlers so that they run only during play. The originals are moved out
// first, because the listener's own slots are overwritten with the wrappers.
void CLevelFrame::addGameListener(std::unique_ptr<eng::EventListenerTouchOneByOne> listener) {
    auto began = std::move(listener->onTouchBegan);
    auto moved = std::move(listener->onTouchMoved);
    auto ended = std::move(listener->onTouchEnded);
    auto cancelled = std::move(listener->onTouchCancelled);
    listener->onTouchBegan = [this, began](eng::Touch* t, eng::Event* e) {
        // Refusing the start also keeps the later moves and the end of that touch from the game.
        return isPlaying() && began && began(t, e);
    };
    listener->onTouchMoved = [this, moved](eng::Touch* t, eng::Event* e) {
        if (isPlaying() && moved) moved(t, e);
    };
    // A touch that began in play but ends after a pause or the game's end is handed on as
    // cancelled. The game can drop its drag without making a move.
    listener->onTouchEnded = [this, ended, cancelled](eng::Touch* t, eng::Event* e) {
        if (isPlaying()) {
            if (ended) ended(t, e);
        } else if (cancelled) {
            cancelled(t, e);
        }
    };
    listener->onTouchCancelled = [cancelled](eng::Touch* t, eng::Event* e) {
        if (cancelled) cancelled(t, e);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(listener), this);
}

void CLevelFrame::addGameListener(std::unique_ptr<eng::EventListenerKeyboard> listener) {
    auto pressed = std::move(listener->onKeyPressed);
    auto released = std::move(listener->onKeyReleased);
    // The same gate for keys: a press or release outside play is not passed on.
    listener->onKeyPressed = [this, pressed](eng::KeyCode code, eng::Event* e) {
        if (isPlaying() && pressed) pressed(code, e);
    };
    listener->onKeyReleased = [this, released](eng::KeyCode code, eng::Event* e) {
        if (isPlaying() && released) released(code, e);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(listener), this);
}

float CLevelFrame::heldAimTurn(float dt, float degreesPerSecond, float fineShare) const {
    // Both arrows together cancel out. At 60 degrees a second and a frame of 0.05 s the right
    // arrow turns 3 degrees; with Shift and a fineShare of 0.2 it turns 0.6.
    const float way = (isKeyHeld(eng::KeyCode::KEY_RIGHT_ARROW) ? 1.0f : 0.0f) -
                      (isKeyHeld(eng::KeyCode::KEY_LEFT_ARROW) ? 1.0f : 0.0f);
    return way * degreesPerSecond * dt * (isKeyHeld(eng::KeyCode::KEY_SHIFT) ? fineShare : 1.0f);
}

std::string CLevelFrame::aimMoveText(const char* word, float degrees) {
    char buf[48];
    // Two decimals always, so 12.5 with the word "aim" gives "aim 12.50".
    std::snprintf(buf, sizeof buf, "%s %.2f", word, static_cast<double>(degrees));
    return buf;
}

void CLevelFrame::pauseGame() {
    // Unlike togglePause this never resumes, so calling it on a paused game changes nothing.
    if (!isPlaying()) return;
    paused_ = true;
    popupLayer();
}

bool CLevelFrame::playMove(std::string_view move) { return isPlaying() && applyMove(move); }

// The pause state is left as it is, so closeHowTo can tell a card opened from the pause dialog
// from one shown at the start. The flag is set only once the card exists; otherwise the game would
// wait for a button nobody sees.
void CLevelFrame::showHowTo() {
    if (howToShown_ || gameOver_) return;
    auto* card = CHowToCard::create(row_.index, [this] { closeHowTo(); });
    if (!card) return;
    addChild(card, kHowToZOrder);
    howToShown_ = true;
    if (jinDu_) jinDu_->getSlidBallRenderer()->pauseActions();
}

void CLevelFrame::closeHowTo() {
    if (!howToShown_) return;
    howToShown_ = false;
    // Its button is still reporting this press: the card goes in the next frame, out of sight and out
    // of the way at once.
    if (eng::Node* card = getChildByName(kHowToCardName)) {
        // Without its name the leaving card is no longer found, so a card opened in the meantime
        // is not mistaken for it.
        card->setName("");
        card->setVisible(false);
        card->runAction(eng::RemoveSelf::create());
    }
    if (paused_)
        togglePause(); // opened from the pause dialog: "Play" plays on
    else if (jinDu_)
        jinDu_->getSlidBallRenderer()->resumeActions();
}

void CLevelFrame::endGame(EndReason reason) {
    // The first reason stands; a second end in the same game changes neither the result nor the
    // dialog.
    if (gameOver_) return;
    gameOver_ = true;
    endReason_ = reason;
    if (howToShown_) {
        howToShown_ = false;
        // The card has a higher z than the dialog and would cover the result, so it goes at once.
        if (eng::Node* card = getChildByName(kHowToCardName)) card->removeFromParent();
    }
    // A game can end behind the pause dialog (its actions and physics go on while paused): that dialog
    // slides away and the result dialog takes its place.
    if (paused_) CPopDlg::closeOn(this);
    popupLayer();
}

void CLevelFrame::popupLayer() {
    if (jinDu_) jinDu_->getSlidBallRenderer()->pauseActions();
    // The old dialog may still be sliding out. A new tag frees kPopTag for the next one, while
    // applyPlayScale can still find both.
    if (eng::Node* old = getChildByTag(kPopTag)) old->setTag(kPopLeavingTag);
    int kind = kPopPause;
    ScoreBook::Result result;
    if (gameOver_) {
        // An ended game is no longer paused, so a late "resume" from the old dialog does nothing.
        paused_ = false;
        result = book_.result();
        // Storing and celebrating are separate answers of the book: store decides the write,
        // record the kind of dialog.
        if (result.store) eng::UserDefault::getInstance().setIntegerForKey(scoreKey_, result.value);
        kind = result.record ? kPopRecord : kPopFailure;
    } else if (!paused_) {
        g_ePopType = kPopNone;
        return;
    }
    CPopDlg* dlg = CPopDlg::openOn(this, &CLevelFrame::PopBtnCallback, kind);
    // The lines and the shrinking belong to the result; a pause dialog opens over the play area at
    // full size.
    if (!dlg || !gameOver_) return;
    dlg->addResultLines(resultLines(result));
    showPlayAbove(dlg->boxHeight());
}

CPopDlg::ResultLines CLevelFrame::resultLines(const ScoreBook::Result& result) const {
    CPopDlg::ResultLines lines;
    char buf[64];
    if (row_.timed())
        std::snprintf(buf, sizeof buf, kTimeLineFormat, book_.elapsedWholeSeconds());
    else
        std::snprintf(buf, sizeof buf, kScoreLineFormat, book_.score());
    lines.score = buf;
    // For a record the new value is shown, otherwise the best it failed to beat.
    const int best = result.record ? result.value : book_.best();
    char value[32];
    if (best == row_.defaultBest)
        std::snprintf(value, sizeof value, "%s", kNoBestText);
    else if (row_.timed())
        std::snprintf(value, sizeof value, kBestTimeFormat, best);
    else
        std::snprintf(value, sizeof value, "%d", best);
    std::snprintf(buf, sizeof buf, kBestLineFormat, value);
    lines.best = buf;
    lines.newBest = result.record;
    lines.reason = reasonText(endReason_);
    return lines;
}

void CLevelFrame::showPlayAbove(float boxHeight) {
    const float viewH = g_viewSize.height;
    // A box without height, or one as tall as the view, leaves no room to shrink into, so the play
    // area stays as it is.
    if (boxHeight <= 0 || boxHeight >= viewH) return;
    // With a view 800 high and a box of 394, the gap of 6 leaves 400, so the target scale is 0.5.
    playScaleTarget_ = (viewH - boxHeight - kPlayAboveGap) / viewH;
    playScaleTime_ = 0;
    schedule(
        [this](float dt) {
            playScaleTime_ = std::min(kPlayShrinkSeconds, playScaleTime_ + dt);
            const float k = playScaleTime_ / kPlayShrinkSeconds;
            // Fast at first and slow at the end: halfway through the time the change is three
            // quarters done, so on the way to 0.5 the scale is already 0.625.
            const float eased = 1 - (1 - k) * (1 - k);
            applyPlayScale(1 + (playScaleTarget_ - 1) * eased);
            // The time is capped at its full length, so the last step lands exactly on the target
            // before the schedule removes itself.
            if (k >= 1) unschedule(kPlayShrinkKey);
        },
        kPlayShrinkKey);
}

bool CLevelFrame::playAreaMoving() const {
    return playScaleTarget_ < 1 && playScaleTime_ < kPlayShrinkSeconds;
}

void CLevelFrame::applyPlayScale(float scale) {
    // The layer shrinks about the top centre of the view, so the panel stays along the top edge.
    const eng::Vec2 pivot(g_viewSize.width / 2, g_viewSize.height);
    setScale(scale);
    // From position zero the transform shows where the scale alone puts the pivot. The difference
    // is the shift that brings it back, whatever the layer's anchor.
    setPosition(0, 0);
    setPosition(pivot - getNodeToParentTransform().apply(pivot));
    // What must not shrink keeps its place and size on the screen: the background and the dialogs.
    const eng::Vec2 centre = convertToNodeSpace(designCentre());
    if (background_) {
        const eng::Size s = background_->getContentSize();
        if (s.width > 0 && s.height > 0)
            background_->setScale(g_viewSize.width / s.width / scale, g_viewSize.height / s.height / scale);
        background_->setPosition(centre);
    }
    for (int tag : {kPopTag, kPopLeavingTag})
        if (eng::Node* dlg = getChildByTag(tag)) {
            // The inverse scale cancels the layer's: at 0.5 the dialog is doubled inside it and
            // looks unchanged.
            dlg->setScale(1 / scale);
            dlg->setPosition(centre);
        }
}

// The dialog's buttons are told apart by node name, so renaming one in the dialog cuts it off from
// its action here.
void CLevelFrame::PopBtnCallback(eng::Node* node) {
    const std::string& name = node->getName();
    auto* director = eng::Director::getInstance();
    if (name == "home") {
        director->replaceScene(GetCJTX(CPlayLevels::createScene(), g_nQieHuanChangJing - 1));
    } else if (name == "refresh") {
        director->replaceScene(GetCJTX(createSameScene(), g_nQieHuanChangJing));
    } else if (name == "music" || name == "sound") {
        // Both names must belong to Buttons, since the cast is not checked.
        toggleSoundSwitch(static_cast<eng::Button*>(node), name == "music");
    } else if (name == "resume") {
        if (paused_) togglePause(); // what the back key does in the dialog
    } else if (name == "howto") {
        // The dialog stays open beneath, as the card's z order lies above it.
        showHowTo();
    }
}

} // namespace tg
