/*
 * Builds the how-to card and plays its looping picture. init lays the veil, box, title, picture,
 * text lines and button around the centre of the view, then takes the touches that would reach the
 * game below. addDemo turns the game's installed beats into one repeating sequence that moves the
 * fingertip and the props, then puts them back. The card never closes itself: its button calls the
 * opener's callback, and the opener removes the card.
 */
#include "ui/CHowToCard.h"

#include <vector>

#include "app/AppGlobals.h"
#include "app/GameRow.h"
#include "app/Strings.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "ui/HowToDemo.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {

constexpr const char* kCardFile = "my/btn/card.jpg";
constexpr const char* kFingerFile = "my/btn/finger.png";
// The step is one unit more than the label height of kLineSize + 6, so neighbouring lines do not
// overlap.
constexpr float kLineSize = 20, kLineStep = 27;
constexpr float kLoopRestSeconds = 0.7f;
constexpr float kPressedScale = 0.75f;

// The horizontal anchor comes from the prop, so a piece can grow or turn about its edge instead of
// its middle.
eng::Sprite* makeProp(const HowToProp& p) {
    auto* s = eng::Sprite::create(p.file);
    s->setAnchorPoint({p.anchorX, 0.5f});
    s->setPosition(p.x, p.y);
    s->setScale(p.sx, p.sy);
    s->setRotation(p.rotation);
    if (p.dark) s->setColor({30, 20, 40});
    return s;
}

// Running actions are stopped first, or they would pull the prop away from its start again. Anchor
// and colour are not restored because no beat changes them.
void place(eng::Node* n, const HowToProp& p) {
    n->stopAllActions();
    n->setPosition(p.x, p.y);
    n->setScale(p.sx, p.sy);
    n->setRotation(p.rotation);
}

} // namespace

CHowToCard* CHowToCard::create(int gameIndex, std::function<void()> onStart) {
    auto* card = eng::createNode<CHowToCard>(gameIndex);
    // The button's handler reads onStart_ when it is pressed, so setting it after the node is
    // built is early enough.
    if (card) card->onStart_ = std::move(onStart);
    return card;
}

bool CHowToCard::init() {
    if (!Layer::init()) return false;
    const eng::Vec2 centre = designCentre();
    // The layer is placed by its centre; with the anchor ignored, its corner would land there.
    setIgnoreAnchorPointForPosition(false);
    setContentSize(g_viewSize);
    setPosition(centre);
    // CLevelFrame finds the card by this name when it closes it.
    setName(kHowToCardName);

    auto* veil = eng::LayerColor::create({60, 40, 90, 150}, g_viewSize.width, g_viewSize.height);
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setPosition(centre);
    addChild(veil, 0);

    auto* box = eng::Sprite::create(kCardFile);
    box->setPosition(centre);
    addChild(box, 1);
    const eng::Size bs = box->getContentSize();
    // Title, picture and lines are laid downwards from the top edge and the button upwards from
    // the bottom one, so a change in either group eats into the space between them.
    const float top = centre.y + bs.height / 2, bottom = centre.y - bs.height / 2;

    auto* title = eng::Label::createWithTTF(gameRow(gameIndex_).name, kFontFile, 30, {bs.width, 40},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    title->setColor({210, 237, 226});
    title->setPosition(centre.x, top - 22);
    addChild(title, 2, "text");

    auto* demo = eng::Node::create();
    demo->setContentSize({kHowToDemoW, kHowToDemoH});
    demo->setPosition(centre.x - kHowToDemoW / 2, top - 60 - kHowToDemoH);
    addChild(demo, 2, "demo");
    addDemo(demo);

    float y = top - 60 - kHowToDemoH - 24;
    int n = 0;
    for (const char* line : howToText(gameIndex_).lines) {
        // An empty slot takes neither a step nor a number, so the shown lines stay evenly spaced
        // and are named line1, line2 and so on without gaps.
        if (!line || !*line) continue;
        auto* label = eng::Label::createWithTTF(line, kFontFile, kLineSize, {bs.width - 20, kLineSize + 6},
                                                eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
        label->setColor({255, 255, 255});
        label->setPosition(centre.x, y);
        addChild(label, 2, "line" + std::to_string(++n));
        y -= kLineStep;
    }

    auto* start = eng::Button::create("my/btn/play.png");
    start->setTitleFontName(kFontFile);
    start->setTitleFontSize(34);
    start->setTitleColor({235, 235, 235});
    start->setTitleAlignment(eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    start->setTitleText(kHowToStartText);
    start->setPosition(centre.x, bottom + 20 + start->getContentSize().height / 2);
    start->addTouchEventListener([this](eng::Node*, eng::Widget::TouchEventType type) {
        // Only a completed press counts; a press that is cancelled does not start the game.
        if (type != eng::Widget::TouchEventType::ENDED) return;
        PlaySoundAndMusic(kSoundClick);
        if (onStart_) onStart_();
    });
    addChild(start, 2, "howto_start");

    // Every other touch stops here: the game below stands still while the card is up.
    auto listener = eng::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](eng::Touch*, eng::Event*) { return true; };
    eng::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        std::move(listener), this);
    return true;
}

void CHowToCard::addDemo(eng::Node* area) {
    const HowToDemo* demo = howToDemo(gameIndex_);
    if (!demo || demo->beats.empty()) return; // not installed: the card shows its text alone
    const HowToDemo& d = *demo;
    // These plain pointers are copied into the actions below. That holds because the area owns the
    // sprites and also runs the sequence that uses them.
    std::vector<eng::Sprite*> props;
    for (const HowToProp& p : d.props) {
        props.push_back(makeProp(p));
        area->addChild(props.back(), 0);
    }
    auto* finger = eng::Sprite::create(kFingerFile);
    finger->setPosition(d.beats[0].x, d.beats[0].y);
    area->addChild(finger, 1, "finger");

    std::vector<eng::ActionPtr> steps;
    for (const HowToBeat& b : d.beats) {
        // The call starts the moves of a beat and returns at once; the delay after it holds the
        // sequence for the same time. A beat of 0.5 s thus moves fingertip and props together for
        // 0.5 s before the next begins.
        steps.push_back(eng::CallFunc::create([finger, props, b] {
            finger->runAction(eng::Spawn::create(eng::MoveTo::create(b.seconds, {b.x, b.y}),
                                                 eng::ScaleTo::create(0.1f, b.down ? kPressedScale : 1.0f)));
            for (const HowToChange& c : b.changes) {
                // A change that names no existing prop is skipped instead of reading past the
                // list.
                if (c.prop < 0 || c.prop >= static_cast<int>(props.size())) continue;
                props[c.prop]->runAction(eng::Spawn::create(eng::MoveTo::create(b.seconds, {c.x, c.y}),
                                                            eng::ScaleTo::create(b.seconds, c.sx, c.sy),
                                                            eng::RotateTo::create(b.seconds, c.rotation)));
            }
        }));
        steps.push_back(eng::DelayTime::create(b.seconds));
    }
    steps.push_back(eng::DelayTime::create(kLoopRestSeconds));
    // The demo is held by reference, so it has to outlive the card; the beats above are copied.
    steps.push_back(eng::CallFunc::create([finger, props, &d] {
        for (size_t i = 0; i < props.size(); ++i) place(props[i], d.props[i]);
        // The fingertip may end the last beat pressed, so its scale is reset along with its place.
        finger->stopAllActions();
        finger->setScale(1);
        finger->setPosition(d.beats[0].x, d.beats[0].y);
    }));
    area->runAction(eng::RepeatForever::create(std::make_unique<eng::Sequence>(std::move(steps))));
}

} // namespace tg
