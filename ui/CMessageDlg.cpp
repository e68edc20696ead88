/*
 * Builds a modal message over the running screen out of a half-transparent grey veil, a stretched
 * box picture, a title, wrapped text and an OK button. Showing one first takes down an earlier
 * one, which is found by its node name under the running scene's first child, so no pointer to the
 * dialog is kept here. Set-up measures the wrapped text before anything else in the box, since the
 * box height and the positions inside it follow from that. Both ways out, the button and the back
 * key, end in the same immediate removal from the parent.
 */
#include "ui/CMessageDlg.h"

#include <algorithm>

#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {

constexpr const char* kName = "message";
constexpr float kTextSize = 22;
constexpr float kTitleSize = 32;
constexpr float kMargin = 24;
constexpr float kButtonWidth = 160;
constexpr float kButtonHeight = 56;
const eng::Color3B kTitleInk{210, 237, 226}; // the pause dialog's title
const eng::Color3B kTextInk{255, 255, 255};
const eng::Color3B kButtonTitle{235, 235, 235};

} // namespace

namespace {

// The running screen's layer (where its dialogs and focus ring live), else the scene itself.
eng::Node* runningScreen() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    // A scene without children stands in for its own screen, and with no scene running the result
    // is null, which both callers check.
    if (!scene || scene->getChildren().empty()) return scene;
    return scene->getChildren().front();
}

} // namespace

CMessageDlg* CMessageDlg::shown() {
    eng::Node* screen = runningScreen();
    // The cast turns a node of another type that happens to bear the same name into null.
    return screen ? dynamic_cast<CMessageDlg*>(screen->getChildByName(kName)) : nullptr;
}

CMessageDlg* CMessageDlg::show(const std::string& title, const std::string& text) {
    eng::Node* screen = runningScreen();
    if (!screen) return nullptr;
    // The old message goes before the new one is built, so if building fails no message is left on
    // the screen.
    if (CMessageDlg* old = shown()) old->close();
    auto* dlg = eng::createNode<CMessageDlg>();
    if (!dlg || !dlg->initWith(title, text)) return nullptr;
    // On the screen, as its own dialogs are: the keyboard focus stays inside it while it is shown.
    screen->addChild(dlg, kMessageZOrder, kName);
    return dlg;
}

bool CMessageDlg::initWith(const std::string& title, const std::string& text) {
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    const eng::Vec2 centre(viewW / 2, viewH / 2);
    setContentSize(g_viewSize);

    auto* veil = eng::LayerColor::create({128, 128, 128, 128}, viewW, viewH);
    addChild(veil, 0);

    // The box is two margins narrower than the design width and the text two more, which leaves 24
    // units between the text and each side of the box. The veil takes the view size instead, so a
    // wider view gets a wider veil round the same box.
    const float textW = g_designSize.width - 4 * kMargin;
    std::string lines = text;
    while (!lines.empty() && lines.back() == '\n') lines.pop_back(); // no empty last line in the box
    // A height of 0 lets the label grow with its wrapped lines; the height it reaches is read back
    // below to size the box.
    auto* body = eng::Label::createWithTTF(lines, kFontFile, kTextSize, {textW, 0},
                                           eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    body->setColor(kTextInk);
    const float bodyH = body->getContentSize().height;
    // The fixed parts add up to 184: text 60 high gives a box of 244. The text then spans 80 to
    // 140 below the top edge and the button starts at 164, one margin further down.
    const float boxH = kMargin + kTitleSize + kMargin + bodyH + kMargin + kButtonHeight + kMargin;

    // The pause dialog's box, stretched round the text.
    auto* box = eng::Sprite::create("my/btn/ti_shi_k.jpg");
    const eng::Size bs = box->getContentSize();
    // A picture without a size keeps its scale, as the division would otherwise be by zero.
    if (bs.width > 0 && bs.height > 0)
        box->setScale((g_designSize.width - 2 * kMargin) / bs.width, boxH / bs.height);
    box->setPosition(centre);
    addChild(box, 1, "message_box");

    const float top = centre.y + boxH / 2;
    auto* heading = eng::Label::createWithTTF(title, kFontFile, kTitleSize);
    heading->setColor(kTitleInk);
    heading->setPosition(centre.x, top - kMargin - kTitleSize / 2);
    addChild(heading, 2, "message_title");

    body->setPosition(centre.x, top - 2 * kMargin - kTitleSize - bodyH / 2);
    addChild(body, 2, "message_text");

    auto* ok = eng::Button::create("my/btn/play.png");
    ok->setScale9Enabled(true);
    ok->setContentSize({kButtonWidth, kButtonHeight});
    ok->setTitleFontName(kFontFile);
    ok->setTitleFontSize(28);
    ok->setTitleColor(kButtonTitle);
    ok->setTitleText("OK");
    ok->setPosition(centre.x, centre.y - boxH / 2 + kMargin + kButtonHeight / 2);
    ok->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType t) {
        if (t != eng::Widget::TouchEventType::ENDED) return;
        PlaySoundAndMusic(kSoundClick);
        // Closing takes the dialog off its parent and may end its life, so it has to stay the last
        // thing this handler does.
        close();
    });
    addChild(ok, 3, "message_ok");

    // Everything under the message waits: touches and the back key stop here.
    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(touches), veil);
    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event* e) {
        // Stopped before the key is looked at: releases of other keys must not reach the screen
        // below either, though they do nothing here.
        e->stopPropagation();
        if (static_cast<int>(code) != kBackKeyCode) return;
        PlaySoundAndMusic(kSoundClick);
        close();
    };
    // Presses are held back as well, or a game underneath would see a key go down whose release it
    // never hears.
    keys->onKeyPressed = [](eng::KeyCode, eng::Event* e) { e->stopPropagation(); };
    dispatcher->addEventListenerWithSceneGraphPriority(std::move(keys), this);
    return true;
}

void CMessageDlg::close() {
    // Removed at once: there is no closing slide during which its button could still be pressed.
    removeFromParent();
}

} // namespace tg
