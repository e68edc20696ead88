/*
 * Builds the menu in init() and then answers two inputs: button releases, told apart by node name
 * in touchEvent(), and key releases in onKeyReleased(). showExit_ says whether the exit question
 * is wanted, not whether it is on the screen, since the dialog's pictures may still be on their
 * way. The back key flips it, and popupLayer() opens the dialog only while it is set. The answer
 * comes back through PopBtnCallback(), which ends the program or clears the flag.
 */
#include "ui/HelloWorld.h"

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/core/AssetPacks.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/widgets/Button.h"
#include "ui/CPlayLevels.h"
#include "ui/CPopDlg.h"
#include "ui/MainMenu.h"
#include "ui/ScreenFocus.h"
#include "ui/ScreenUtil.h"

namespace tg {

eng::Scene* HelloWorld::createScene() { return sceneWithLayer<HelloWorld>(); }

eng::Scene* createMainMenuScene() { return HelloWorld::createScene(); }

bool HelloWorld::init() {
    if (!Layer::init()) return false;
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;

    addStretchedBackground(this, "my/bg/bg.jpg", {viewW / 2, viewH / 2});

    auto* play = eng::Button::create("my/btn/play.png");
    play->setPosition(viewW / 2, viewH / 2);
    // The starting scale equals the one the looped sequence ends on, so the three-second breath
    // has no jump at the start or between rounds.
    play->setScale(1.03f, 0.97f);
    play->setTitleFontName(kFontFile);
    play->setTitleFontSize(40);
    play->setTitleColor({235, 235, 235});
    play->setTitleAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    play->setTitleText("PLAY");
    play->addTouchEventListener([this](eng::Node* s, eng::Widget::TouchEventType t) { touchEvent(s, t); });
    addChild(play, 1, "play");
    play->runAction(eng::RepeatForever::create(eng::Sequence::create(
                        eng::ScaleTo::create(1.5f, 0.97f, 1.03f), eng::ScaleTo::create(1.5f, 1.03f, 0.97f))))
        ->setAmbient(true);

    static const char* const files[4] = {"my/btn/rate.png", "my/btn/rank.png", "my/btn/music.png",
                                         "my/btn/sound.png"};
    static const char* const names[4] = {"rate", "rank", "music", "sound"};
    eng::Size b = eng::Sprite::create(files[0])->getContentSize();
    const int gap = static_cast<int>((g_designSize.width - 4 * b.width) / 5);
    for (int k = 0; k < 4; ++k) {
        auto* button = eng::Button::create(files[k]);
        float x = g_vStart.x + gap + b.width / 2 + k * (gap + b.width);
        button->setPosition(x, -2 - b.height / 2);
        button->addTouchEventListener(
            [this](eng::Node* s, eng::Widget::TouchEventType t) { touchEvent(s, t); });
        addChild(button, 1, names[k]);
        auto move = eng::EaseBackOut::create(eng::MoveTo::create(0.5f, {x, 15 + b.height / 2}));
        // Tied to the last button, so "music" and "sound" are both children of this layer by the
        // time their look is set.
        if (k == 3) {
            // The switched-off look shows from the first frame.
            button->runAction(eng::Sequence::create(
                eng::CallFunc::create([this] { showSoundSwitchState(this); }), std::move(move)));
        } else {
            button->runAction(std::move(move));
        }
    }

    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) { onKeyReleased(static_cast<int>(code)); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);
    attachScreenFocus(this, eng::FocusRing::Scope::Screen,
                      [](const std::vector<eng::Widget*>& order) { return focusNamed(order, "play"); });
    return true;
}

void HelloWorld::onEnter() { Layer::onEnter(); }

void HelloWorld::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED) return;
    PlaySoundAndMusic(kSoundClick);
    const std::string& name = sender->getName();
    if (name == "music" || name == "sound") {
        // The cast relies on init() giving these two names to buttons only.
        toggleSoundSwitch(static_cast<eng::Button*>(sender), name == "music");
    } else if (name == "rate") {
        AdmobHelper::openMarket();
    } else if (name == "rank") {
        AdmobHelper::showLeaderboard();
    } else if (name == "play") {
        eng::Director::getInstance()->replaceScene(GetCJTX(CPlayLevels::createScene(), g_nQieHuanChangJing));
    }
}

// Any released key clicks, but only the back key goes further. Pressed once it asks the question;
// pressed again it takes it back, even if the dialog has not appeared yet.
void HelloWorld::onKeyReleased(int keyCode) {
    PlaySoundAndMusic(kSoundClick);
    if (keyCode != kBackKeyCode) return;
    showExit_ = !showExit_;
    if (!showExit_) {
        // Stops a wait that may still be running; otherwise the dialog would open after the player
        // had cancelled it. If none is open yet, closeOn() finds nothing and returns false.
        unschedule("wait_dialog");
        CPopDlg::closeOn(this);
        return;
    }
    // The dialog's pictures may be a moment behind the first frame (the web page fetches them then).
    if (!eng::AssetPacks::getInstance().want(kDialogPack)) {
        popupLayer();
        return;
    }
    schedule(
        [this](float) {
            if (!eng::AssetPacks::getInstance().isReady(kDialogPack)) return;
            // Ends the polling before the dialog opens, so one wait opens one dialog.
            unschedule("wait_dialog");
            popupLayer();
        },
        "wait_dialog");
}

// An older dialog may still be sliding away under kPopTag. Giving it the leaving tag first lets
// closeOn() find the new one.
void HelloWorld::popupLayer() {
    if (eng::Node* old = getChildByTag(kPopTag)) old->setTag(kPopLeavingTag);
    if (!showExit_) {
        g_ePopType = kPopNone;
        return;
    }
    CPopDlg::openOn(this, &HelloWorld::PopBtnCallback, kPopExit);
}

void HelloWorld::PopBtnCallback(eng::Node* node) {
    const std::string& name = node->getName();
    if (name == "yes") {
        eng::Director::getInstance()->end();
    } else if (name == "no") {
        // The flag must be cleared together with the closing, or the next back key would count as
        // a cancel and open nothing.
        showExit_ = false;
        CPopDlg::closeOn(this);
    }
}

} // namespace tg
