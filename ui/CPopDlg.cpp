/*
 * Builds a dialog for the kind in g_ePopType, slides its pieces up from under the bottom edge and,
 * on ExitPop(), slides them back down and removes the layer. init() makes the box, title and
 * buttons; result lines are added afterwards, because they are measured from the "home" button. A
 * button's release goes through touchEvent() to the callback set after creation, and the opening
 * screen decides what follows. Pieces are found again by tag or name, so those names tie the
 * building and the leaving code together.
 */
#include "ui/CPopDlg.h"

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "app/Strings.h"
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
// Shared by the way in and the way out, so pieces that start together also arrive together,
// however far each has to go.
constexpr float kSlideSeconds = 0.3f;
constexpr int kBoxTag = 1;
// A game's dialogs have a second row above the four buttons: resume and how-to, or the result.
constexpr const char* kGameBoxFile = "my/btn/ti_shi_k2.jpg";
constexpr const char* kExitBoxFile = "my/btn/ti_shi_k.jpg";
constexpr float kRowGap = 12;
// Where the result's lines rest, above the button row's top.
constexpr float kReasonAbove = 20, kBestAbove = 51, kScoreAbove = 84;

// Every child that slides with the dialog, in the order ExitPop moves them.
constexpr const char* kSlidingChildren[] = {"home",      "refresh",  "music", "sound", "yes",
                                            "no",        "resume",   "howto", "text",  "score_line",
                                            "best_line", "new_best", "reason"};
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
    // The layer is placed by its centre, but its children count from its lower left corner: x =
    // viewW / 2 is the middle and y = 0 the bottom edge.
    setIgnoreAnchorPointForPosition(false);
    setContentSize(g_viewSize);
    setPosition(centre);

    auto* veil = eng::LayerColor::create({128, 128, 128, 128}, g_viewSize.width, g_viewSize.height);
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setPosition(centre);
    addChild(veil, 0);

    // Read once and kept in kind_, because the global can change while this dialog is still on the
    // screen; firstFocusNames() goes by the copy.
    const int kind = g_ePopType;
    const bool gameDialog = kind >= kPopPause && kind <= kPopRecord;
    auto* box = eng::Sprite::create(gameDialog ? kGameBoxFile : kExitBoxFile);
    eng::Size bs = box->getContentSize();
    addChild(box, 0, kBoxTag);
    // Only the width is stretched, so bs.height remains the height on the screen for the sums
    // below. The check avoids a division by zero when the picture has no size.
    if (bs.width > 0) box->setScaleX(viewW / bs.width);
    // The top edge starts 2 units below the screen: a box 200 high moves from y = -102 to 100,
    // where its bottom edge lies on 0.
    box->setPosition(viewW / 2, -2 - bs.height / 2);
    box->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {viewW / 2, bs.height / 2})));

    kind_ = kind;
    if (kind == kPopFailure || kind == kPopRecord) AdmobHelper::ShowAd_CY();

    auto* title = eng::Label::createWithTTF(titleFor(kind), kFontFile, 35, {viewW, 40},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    title->setColor({210, 237, 226});
    // The title is 40 high, so it too starts with its top edge at -2; it comes to rest with that
    // edge level with the top of the box.
    title->setPosition(viewW / 2, -22);
    addChild(title, 2, "text");
    title->runAction(
        eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {viewW / 2, bs.height - 20})));

    if (gameDialog) {
        static const char* const files[4] = {"my/btn/home.png", "my/btn/refresh.png", "my/btn/music.png",
                                             "my/btn/sound.png"};
        static const char* const names[4] = {"home", "refresh", "music", "sound"};
        eng::Size b = eng::Sprite::create(files[0])->getContentSize();
        // Four buttons share five equal gaps, cut to whole units. With a design width of 480 and
        // buttons 84 wide the gap is 28, and the centres lie 70, 182, 294 and 406 to the right of
        // g_vStart.x.
        const int gap = static_cast<int>((g_designSize.width - 4 * b.width) / 5);
        for (int k = 0; k < 4; ++k)
            addButton(files[k], names[k], g_vStart.x + gap + b.width / 2 + k * (gap + b.width),
                      15 + b.height / 2, 2);
        if (kind == kPopPause) {
            // Resume and how-to, a row above the four, centred as a pair.
            const float rowY = 15 + b.height + kRowGap + b.height / 2;
            // Half the distance between neighbouring centres in the row below, so the pair keeps
            // that row's spacing: gap 28 and width 84 put each button 56 from the middle.
            const float half = (gap + b.width) / 2;
            addButton("my/btn/resume.png", "resume", viewW / 2 - half, rowY, 2);
            addButton("my/btn/howto.png", "howto", viewW / 2 + half, rowY, 2);
        }
        // Only this branch has "music" and "sound" buttons, so the exit question schedules
        // nothing.
        scheduleOnce([this](float dt) { InitSoundState(dt); }, 0, "InitSoundState");
    } else {
        eng::Size b = eng::Sprite::create("my/btn/yes.png")->getContentSize();
        const int gap = static_cast<int>((g_designSize.width - 2 * b.width) / 3);
        float x = g_vStart.x + gap + b.width / 2;
        addButton("my/btn/yes.png", "yes", x, 15 + b.height / 2, 1);
        addButton("my/btn/no.png", "no", x + gap + b.width, 15 + b.height / 2, 1);
    }

    // init() runs inside createLayer(), before setCallBackFunc(); a callback set any earlier would
    // be lost here. Until one is set, a press makes the click sound and nothing more.
    target_ = nullptr;
    callback_ = nullptr;
    auto listener = eng::EventListenerTouchOneByOne::create();
    // A touch that reaches the layer is claimed by the true from onTouchesFun() and swallowed, so
    // nothing beneath the dialog reacts to it. This holds during the slide out as well, until the
    // layer is removed.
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

// The name is how ExitPop(), the screen's callback and the keyboard focus recognise the button. A
// new name must also go into kSlidingChildren, or that button stays in place while the rest slides
// away.
void CPopDlg::addButton(const char* file, const char* name, float x, float restY, int z) {
    auto* button = eng::Button::create(file);
    const float bh = button->getContentSize().height;
    button->setPosition(x, -2 - bh / 2);
    button->addTouchEventListener([this](eng::Node* s, eng::Widget::TouchEventType t) { touchEvent(s, t); });
    addChild(button, z, name);
    button->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {x, restY})));
}

// `y` is where the line's centre rests. The label is 8 units taller than its text size: size 30
// gives a height of 38 and a start at y = -21, just out of sight.
eng::Label* CPopDlg::addLine(const std::string& text, const char* name, float x, float y, float size,
                             eng::Color3B colour, float width) {
    auto* label = eng::Label::createWithTTF(text, kFontFile, size, {width, size + 8},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    label->setColor(colour);
    label->setPosition(x, -2 - (size + 8) / 2);
    addChild(label, 2, name);
    label->runAction(eng::EaseBackOut::create(eng::MoveTo::create(kSlideSeconds, {x, y})));
    return label;
}

// Call it right after the dialog is built, since each line starts its own slide when it is added
// and would otherwise trail behind the box. With a "home" button 84 high, rowTop is 99, and the
// reason, best and score lines rest at 119, 150 and 183.
void CPopDlg::addResultLines(const ResultLines& lines) {
    const float viewW = g_viewSize.width;
    eng::Node* home = getChildByName("home");
    const float rowTop = 15 + (home ? home->getContentSize().height : 84);
    addLine(lines.score, "score_line", viewW / 2, rowTop + kScoreAbove, 30, {255, 255, 255}, viewW);
    addLine(lines.best, "best_line", viewW / 2, rowTop + kBestAbove, 24, {210, 237, 226}, viewW);
    if (!lines.reason.empty())
        addLine(lines.reason, "reason", viewW / 2, rowTop + kReasonAbove, 22, {255, 196, 226}, viewW);
    // A stamp beside the score, leaning like one pressed by hand.
    if (lines.newBest)
        addLine(kNewBestText, "new_best", viewW / 2 + 145, rowTop + kScoreAbove, 24, {255, 214, 64}, 150)
            ->setRotation(-8);
}

float CPopDlg::boxHeight() const {
    eng::Node* box = getChildByTag(kBoxTag);
    return box ? box->getContentSize().height : 0;
}

// Acts on the release alone, so one press gives one click and one callback. The screen receives
// the button itself and tells by its name which one it was.
void CPopDlg::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    if (type != eng::Widget::TouchEventType::ENDED) return;
    PlaySoundAndMusic(kSoundClick);
    if (target_ && callback_) callback_(sender);
}

bool CPopDlg::onTouchesFun(eng::Touch*, eng::Event*) { return true; }

void CPopDlg::InitSoundState(float) { showSoundSwitchState(this); }

// A dialog keeps kPopTag while it slides away. A screen that opens another one meanwhile must
// retag the old one first, or this lookup could find the wrong dialog.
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
    // Names that this kind does not have are skipped; the exit question has just "yes", "no" and
    // "text". Each piece keeps its x and returns to the height it started from.
    for (const char* name : kSlidingChildren) {
        eng::Node* n = getChildByName(name);
        if (!n) continue;
        group.run(n, eng::EaseBackOut::create(eng::MoveTo::create(
                         kSlideSeconds, {n->getPositionX(), -2 - n->getContentSize().height / 2})));
    }
    // If no piece was found, no slide would ever finish, so the removal has to be set off from
    // here.
    group.runIfEmpty();
}

} // namespace tg
