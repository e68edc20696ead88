#include "ui/CPopDlg.h"

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "engine/actions/Action.h"
#include "engine/actions/AnimationGroup.h"
#include "engine/core/Director.h"
#include "engine/core/UserDefault.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {
constexpr float kSlideSeconds = 0.3f;
constexpr int kBoxTag = 1;
} // namespace

CPopDlg* CPopDlg::createLayer() { return eng::createNode<CPopDlg>(); }

const char* CPopDlg::titleFor(int kind) {
    switch (kind) {
    case kPopPause: return "Pause";
    case kPopFailure: return "Challenge Failure";
    case kPopRecord: return "New Record";
    case kPopExit: return "Exit?";
    default: return "";
    }
}

bool CPopDlg::init() {
    if (!Layer::init()) return false;
    const float viewW = g_viewSize.width;
    const eng::Vec2 centre = designCentre();
    setIgnoreAnchorPointForPosition(false);
    setContentSize(g_viewSize);
    setPosition(centre);

    auto* veil = eng::LayerColor::create({128, 128, 128, 128}, g_viewSize.width, g_viewSize.height);
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setPosition(centre);
    addChild(veil, 0);

    auto* box = eng::Sprite::create("my/btn/ti_shi_k.jpg");
    eng::Size bs = box->getContentSize();
    addChild(box, 0, kBoxTag);
    if (bs.width > 0) box->setScaleX(viewW / bs.width);
    box->setPosition(viewW / 2, -2 - bs.height / 2);
    box->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {viewW / 2, bs.height / 2})));

    const int kind = g_ePopType;
    kind_ = kind;
    if (kind == kPopFailure || kind == kPopRecord) AdmobHelper::ShowAd_CY();

    auto* title = eng::Label::createWithTTF(titleFor(kind), kFontFile, 35, {viewW, 40},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    title->setColor({210, 237, 226});
    title->setPosition(viewW / 2, -22);
    addChild(title, 2, "text");
    title->runAction(
        eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {viewW / 2, bs.height - 20})));

    if (kind >= 0 && kind <= kPopRecord) {
        static const char* const files[4] = {"my/btn/home.png", "my/btn/refresh.png", "my/btn/music.png",
                                             "my/btn/sound.png"};
        static const char* const names[4] = {"home", "refresh", "music", "sound"};
        eng::Size b = eng::Sprite::create(files[0])->getContentSize();
        const int gap = static_cast<int>((g_designSize.width - 4 * b.width) / 5);
        for (int k = 0; k < 4; ++k)
            addButton(files[k], names[k], g_vStart.x + gap + b.width / 2 + k * (gap + b.width), b.height, 2);
        scheduleOnce([this](float dt) { InitSoundState(dt); }, 0, "InitSoundState");
    } else {
        eng::Size b = eng::Sprite::create("my/btn/yes.png")->getContentSize();
        const int gap = static_cast<int>((g_designSize.width - 2 * b.width) / 3);
        float x = g_vStart.x + gap + b.width / 2;
        addButton("my/btn/yes.png", "yes", x, b.height, 1);
        addButton("my/btn/no.png", "no", x + gap + b.width, b.height, 1);
    }

    target_ = nullptr;
    callback_ = nullptr;
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](eng::Touch* t, eng::Event* e) { return onTouchesFun(t, e); };
    listener->onTouchMoved = [this](eng::Touch* t, eng::Event* e) { onTouchesFun(t, e); };
    listener->onTouchEnded = [this](eng::Touch* t, eng::Event* e) { onTouchesFun(t, e); };
    listener->onTouchCancelled = [this](eng::Touch* t, eng::Event* e) { onTouchesFun(t, e); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(listener), this);
    return true;
}

void CPopDlg::onEnter() { Layer::onEnter(); }

void CPopDlg::addButton(const char* file, const char* name, float x, float bh, int z) {
    auto* button = eng::Button::create(file);
    button->setPosition(x, -2 - bh / 2);
    button->addTouchEventListener([this](eng::Node* s, eng::Widget::TouchEventType t) { touchEvent(s, t); });
    addChild(button, z, name);
    button->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {x, 15 + bh / 2})));
}

void CPopDlg::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED) return;
    PlaySoundAndMusic(kSoundClick);
    if (target_ && callback_) callback_(sender);
}

bool CPopDlg::onTouchesFun(eng::Touch*, eng::Event*) { return true; }

void CPopDlg::InitSoundState(float) { ShowSoundSwitchState(this); }

bool CPopDlg::closeOn(eng::Node* screen) {
    auto* dlg = dynamic_cast<CPopDlg*>(screen->getChildByTag(kPopTag));
    if (!dlg) return false;
    dlg->ExitPop();
    return true;
}

std::vector<const char*> CPopDlg::firstFocusNames() const {
    switch (kind_) {
    case kPopPause: return {"resume", "home"};
    case kPopFailure:
    case kPopRecord: return {"refresh"};
    case kPopExit: return {"no"};
    default: return {};
    }
}

void CPopDlg::ExitPop() {
    leaving_ = true;
    // From now on no button takes a touch (also not the release of one held); the veil still swallows.
    for (eng::Node* child : getChildren())
        if (auto* button = dynamic_cast<eng::Widget*>(child)) button->setLeaving(true);
    // Everything slides down off the screen; the dialog goes when the last piece is out of sight.
    eng::AnimationGroup group([this] { removeFromParent(); });
    const float viewW = g_viewSize.width;
    if (eng::Node* box = getChildByTag(kBoxTag)) {
        float h = box->getContentSize().height;
        group.run(box, eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {viewW / 2, -2 - h / 2})));
    }
    for (const char* name : {"home", "refresh", "music", "sound", "yes", "no", "text"}) {
        eng::Node* n = getChildByName(name);
        if (!n) continue;
        group.run(n, eng::EaseBackOut::create(eng::MoveTo::create(
                         kSlideSeconds, {n->getPositionX(), -2 - n->getContentSize().height / 2})));
    }
    group.runIfEmpty();
}

} // namespace tg
