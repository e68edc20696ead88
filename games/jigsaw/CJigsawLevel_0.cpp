/*
 * Lets the player choose a grid size and a picture, then starts the jigsaw. The choices reach the
 * level through its statics g_imgPath and g_nSplit: the path is reset on entry and replaced when a
 * picked image loads, the size is written when Start is pressed. Handlers find the controls by the
 * node names given in init, so a renamed node has to be renamed in the handlers too. A pick may
 * finish late, so leaving the screen withdraws it from the picker.
 */
#include "games/jigsaw/CJigsawLevel_0.h"

#include <vector>

#include "app/AdmobHelper.h"
#include "app/AppGlobals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/TransitionScene.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/RadioButton.h"
#include "games/jigsaw/CJigsawLevel.h"
#include "games/jigsaw/JigsawPicture.h"
#include "ui/CPlayLevels.h"
#include "ui/ImagePicker.h"
#include "ui/ScreenFocus.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {

const eng::Color3B kInk{41, 31, 107};
const eng::Color3B kErrorRed{255, 0, 0};
const eng::Color3B kButtonTitle{235, 235, 235};
constexpr float kPictureMargin = 120; // the picture is the design width less this
constexpr float kTitleSize = 40;
// "Camera" at full size runs over the half-width button's rim; this size leaves it a margin all round.
constexpr float kHalfButtonTitleSize = 28;
const char* const kGridNames[] = {"3x3", "4x4", "5x5", "6x6"};
// A size's row: from the ring's left edge to the end of its name, as high as the rows' pitch.
constexpr float kRowLeftOfRing = 30;
// The name's box is 100 wide and centred 60 right of the ring, so it ends at 110; 30 to the left
// plus 110 to the right makes 140.
constexpr float kRowWidth = 140;
// The rows are 60 apart, so a half height of 30 lets them meet without overlapping.
constexpr float kRowHalfHeight = 30;

} // namespace

eng::Scene* CJigsawLevel_0::createScene() { return sceneWithLayer<CJigsawLevel_0>(); }

bool CJigsawLevel_0::init() {
    if (!Layer::init()) return false;
    const float viewW = g_viewSize.width, viewH = g_viewSize.height;
    const float x0 = g_vStart.x;
    const float pictureSide = g_designSize.width - kPictureMargin;

    addStretchedBackground(this, "my/bg/bg.jpg", {viewW / 2, viewH / 2}, 1);

    auto* title = eng::Label::createWithTTF("Select Type", kFontFile, 50, {viewW, 100},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::BOTTOM);
    title->setColor(kInk);
    title->setPosition(viewW / 2, viewH - 60);
    addChild(title, 0, "text");

    // Starts empty; onImagePicked finds it by name and fills or clears it.
    auto* error = eng::Label::createWithTTF("", kFontFile, 20, {viewW, 50}, eng::TextHAlignment::CENTER,
                                            eng::TextVAlignment::CENTER);
    error->setColor(kErrorRed);
    error->setPosition(viewW / 2, viewH - 130);
    addChild(error, 0, "error");

    auto* group = eng::RadioButtonGroup::create();
    addChild(group, 0, "group");
    // The order has to match kGridNames, and it also fixes the meaning of the selected index:
    // Start adds it to the smallest size, so index 2, "5x5", gives 3 + 2 = 5.
    const eng::Vec2 radioCentres[] = {{x0 + 80, viewH - 180},
                                      {viewW / 2 + 65, viewH - 180},
                                      {x0 + 80, viewH - 240},
                                      {viewW / 2 + 65, viewH - 240}};
    for (int i = 0; i < 4; ++i) {
        auto* radio = eng::RadioButton::create("my/btn/radio_normal.png", "my/btn/radio_active.png");
        radio->setPosition(radioCentres[i]);
        addChild(radio, 1, kGridNames[i]);
        group->addRadioButton(radio);
        if (i == 0) group->setSelectedButton(radio);
        auto* label = eng::Label::createWithTTF(kGridNames[i], kFontFile, 40, {100, 100},
                                                eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        label->setColor(kInk);
        label->setPosition(radioCentres[i].x + 60, radioCentres[i].y);
        addChild(label, 0);
    }

    // The small rings are hard to hit: a size's whole row, ring and name, selects it. A new choice clicks
    // like every other button (the build's own first selection above stays silent).
    group->addEventListener([](eng::RadioButton*, int) { PlaySoundAndMusic(kSoundClick); });
    std::vector<eng::Rect> sizeRows;
    for (const eng::Vec2& c : radioCentres)
        sizeRows.emplace_back(c.x - kRowLeftOfRing, c.y - kRowHalfHeight, kRowWidth, 2 * kRowHalfHeight);
    // The rectangles are captured by value, because the touch handlers run long after init and its
    // local vector are gone.
    auto rowAt = [sizeRows](const eng::Vec2& p) {
        for (size_t i = 0; i < sizeRows.size(); ++i)
            if (sizeRows[i].containsPoint(p)) return static_cast<int>(i);
        // No row is -1, which onTouchBegan turns into a refusal, so this listener does not follow
        // touches that start elsewhere.
        return -1;
    };
    auto touches = eng::EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this, rowAt](eng::Touch* t, eng::Event*) {
        rowDown_ = rowAt(convertTouchToNodeSpace(t));
        return rowDown_ >= 0;
    };
    touches->onTouchEnded = [this, rowAt](eng::Touch* t, eng::Event*) {
        auto* sizes = getChildByName<eng::RadioButtonGroup>("group");
        // The choice is made on release and only in the row where the press began; sliding to
        // another row or off the rows changes nothing.
        if (sizes && rowAt(convertTouchToNodeSpace(t)) == rowDown_) sizes->setSelectedButton(rowDown_);
    };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(touches), this);

    // Each entry to this screen starts from the built-in picture, so one picked on an earlier
    // visit is not kept.
    CJigsawLevel::g_imgPath = kBuiltInPicture;

    const eng::Vec2 pc(viewW / 2, viewH - 280 - pictureSide / 2);
    // The block is 4 units larger than the picture and lies one level below it, which leaves a
    // black rim of 2 on each side.
    auto* frame = eng::LayerColor::create({0, 0, 0, 255}, pictureSide + 4, pictureSide + 4);
    frame->setIgnoreAnchorPointForPosition(false);
    frame->setAnchorPoint({0.5f, 0.5f});
    frame->setPosition(pc);
    addChild(frame, 0);

    auto* image = eng::Sprite::create();
    if (eng::Texture2D* picture = loadPuzzlePicture(CJigsawLevel::g_imgPath)) image->setTexture(picture);
    image->setPosition(pc);
    const eng::Size is = image->getContentSize();
    // An empty sprite has no size to divide by; it is left unscaled, and onImagePicked handles
    // that case when it replaces the sprite.
    if (is.width > 0 && is.height > 0) image->setScale(pictureSide / is.width, pictureSide / is.height);
    addChild(image, 1, "image");

    // Two buttons and a gap of 10 fill the picture's width: a side of 330 gives 160 each.
    const float buttonW = (pictureSide - 10) / 2;
    struct ButtonRow {
        const char* name;
        const char* title;
        bool stretched;
        eng::Vec2 centre;
    };
    // The 0 in Start's centre is only filled in below, once the button exists and its height is
    // known.
    const ButtonRow rows[] = {
        {"photos", "Photos", true, {pc.x - pictureSide / 2 + buttonW / 2, pc.y - pictureSide / 2 - 35}},
        {"camera", "Camera", true, {pc.x + pictureSide / 2 - buttonW / 2, pc.y - pictureSide / 2 - 35}},
        {"start", "Start", false, {pc.x, 0}},
    };
    for (const ButtonRow& row : rows) {
        auto* button = eng::Button::create("my/btn/play.png");
        button->setTitleFontName(kFontFile);
        button->setTitleAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        button->setTitleColor(kButtonTitle);
        button->setTitleFontSize(row.stretched ? kHalfButtonTitleSize : kTitleSize);
        button->setTitleText(row.title);
        button->setSwallowTouches(false);
        if (row.stretched) {
            // Nine-slice scaling stretches the middle of the image and keeps its corners in shape
            // at the new size.
            button->setScale9Enabled(true);
            button->setContentSize({buttonW, buttonW / 3});
        }
        eng::Vec2 centre = row.centre;
        // Start keeps its image's own size and stands 10 units above the bottom edge.
        if (!row.stretched) centre.y = button->getContentSize().height / 2 + 10;
        button->setPosition(centre);
        button->addTouchEventListener(
            [this](eng::Node* s, eng::Widget::TouchEventType t) { touchEvent(s, t); });
        addChild(button, 1, row.name);
    }

    auto keys = eng::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](eng::KeyCode code, eng::Event*) { onKeyReleased(static_cast<int>(code)); };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(keys), this);
    // Needed for update to run each frame, which times the ad check.
    scheduleUpdate();
    attachScreenFocus(this, eng::FocusRing::Scope::Screen,
                      [](const std::vector<eng::Widget*>& order) { return focusNamed(order, "start"); });
    return true;
}

void CJigsawLevel_0::onExit() {
    // A picture the host saves after this screen is gone must reach nothing.
    if (ImagePicker* picker = ImagePicker::getInstance()) picker->forget(this);
    Layer::onExit();
}

void CJigsawLevel_0::touchEvent(eng::Node* sender, eng::Widget::TouchEventType type) {
    // Press and move events pass by, so a button clicks and acts once, on release.
    if (type != eng::Widget::TouchEventType::ENDED) return;
    PlaySoundAndMusic(kSoundClick);
    const std::string& name = sender->getName();
    // The listener holds this screen's pointer. Passing the screen to the picker as well lets
    // onExit have the request forgotten before the pointer goes stale.
    auto listener = [this](std::string path) { onImagePicked(path); };
    if (name == "start") {
        auto* group = getChildByName<eng::RadioButtonGroup>("group");
        const int selected = group ? group->getSelectedButtonIndex() : 0;
        // Has to be set before createScene below, because the level's constructor reads it. A
        // missing selection counts as the first size.
        CJigsawLevel::g_nSplit = kMinGridSize + (selected < 0 ? 0 : selected);
        eng::Director::getInstance()->replaceScene(GetCJTX(CJigsawLevel::createScene(), g_nQieHuanChangJing));
    } else if (name == "photos") {
        if (ImagePicker* picker = ImagePicker::getInstance()) picker->openPhoto(listener, this);
    } else if (name == "camera") {
        if (ImagePicker* picker = ImagePicker::getInstance()) picker->openCamera(listener, this);
    }
}

void CJigsawLevel_0::onImagePicked(const std::string& path) {
    auto* error = getChildByName<eng::Label>("error");
    eng::Texture2D* picture = loadPuzzlePicture(path);
    // The picture is loaded before anything is changed, so an unreadable one leaves the old image
    // and g_imgPath as they were and just shows the error.
    if (!picture) {
        if (error) error->setString(kInvalidImageText);
        return;
    }
    if (error) error->setString("");
    auto* old = getChildByName<eng::Sprite>("image");
    if (!old) return;
    // Everything needed from the old sprite is read before it is removed, since removal may
    // destroy it.
    eng::Node* parent = old->getParent();
    const eng::Vec2 at = old->getPosition();
    const float sx = old->getScaleX(), sy = old->getScaleY();
    const eng::Size was = old->getContentSize();
    old->removeFromParent();

    auto* image = eng::Sprite::createWithTexture(picture);
    const eng::Size now = image->getContentSize();
    image->setPosition(at);
    // The same square as before; pictureSide when the old picture had no size.
    const float pictureSide = g_designSize.width - kPictureMargin;
    // The size on screen is scale times content size. An old picture 200 wide at scale 1.65 covers
    // 330, so a new one 660 wide gets scale 0.5.
    const float w = was.width > 0 ? sx * was.width : pictureSide,
                h = was.height > 0 ? sy * was.height : pictureSide;
    if (now.width > 0 && now.height > 0) image->setScale(w / now.width, h / now.height);
    parent->addChild(image, 1, "image");
    // Set last, so the level is given a path whose picture has loaded and is on show.
    CJigsawLevel::g_imgPath = path;
}

void CJigsawLevel_0::onKeyReleased(int keyCode) {
    if (keyCode != kBackKeyCode) return;
    PlaySoundAndMusic(kSoundClick);
    eng::Director::getInstance()->replaceScene(GetCJTX(CPlayLevels::createScene(), g_nQieHuanChangJing - 1));
}

void CJigsawLevel_0::update(float dt) {
    adTime_ += dt;
    if (adTime_ >= kAdCheckSeconds) {
        // Starts again from 0 rather than carrying the excess over, so two checks are at least
        // kAdCheckSeconds apart.
        adTime_ = 0;
        AdmobHelper::checkLoad();
    }
}

} // namespace tg
