#include "ui/CHowToCard.h"

#include <vector>

#include "app/AppGlobals.h"
#include "app/GameTable.h"
#include "app/Strings.h"
#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Button.h"
#include "ui/ScreenUtil.h"

namespace tg {

namespace {

constexpr const char* kCardFile = "my/btn/card.jpg";
constexpr const char* kFingerFile = "my/btn/finger.png";
constexpr float kDemoW = 240, kDemoH = 150;
constexpr float kLineSize = 20, kLineStep = 27;
constexpr float kLoopRestSeconds = 0.7f;
constexpr float kPressedScale = 0.75f;

// A piece of the picture, in the demo area's coordinates (origin bottom left, kDemoW x kDemoH).
struct Prop {
    const char* file = nullptr;
    float x = 0, y = 0;
    float sx = 1, sy = 1;
    float rotation = 0;
    float anchorX = 0.5f; // 0: a stick or pillar that grows from its end
    bool dark = false;    // drawn black (pillars and sticks)
};
// A prop's change during a beat.
struct Change {
    int prop = -1;
    float x = 0, y = 0;
    float sx = 1, sy = 1;
    float rotation = 0;
};
// The fingertip goes to (x, y) in `seconds`, pressed or lifted, while props change.
struct Beat {
    float x = 0, y = 0;
    float seconds = 0;
    bool down = false;
    std::vector<Change> changes;
};
struct Demo {
    std::vector<Prop> props;
    std::vector<Beat> beats;
};

Prop prop(const char* file, float x, float y, float sx = 1, float sy = 1, float rotation = 0,
          float anchorX = 0.5f, bool dark = false) {
    return Prop{file, x, y, sx, sy, rotation, anchorX, dark};
}
Change change(int p, float x, float y, float sx = 1, float sy = 1, float rotation = 0) {
    return Change{p, x, y, sx, sy, rotation};
}
Beat beat(float x, float y, float seconds, bool down, std::vector<Change> changes = {}) {
    return Beat{x, y, seconds, down, std::move(changes)};
}

constexpr float kSmall = 0.6f; // bubbles and balls in the picture

// One demo a row of the game table, in game-index order.
const Demo kDemos[] = {
    // Match: swap the odd candy out of a row of four; three of a kind go.
    {{prop("my/bubble/2/1.png", 30, 75), prop("my/bubble/2/2.png", 90, 75),
      prop("my/bubble/2/1.png", 150, 75), prop("my/bubble/2/1.png", 210, 75)},
     {beat(30, 20, 0.5f, false), beat(30, 75, 0.15f, true),
      beat(90, 75, 0.35f, true, {change(0, 90, 75), change(1, 30, 75)}), beat(90, 75, 0.15f, false),
      beat(150, 20, 0.4f, false,
           {change(0, 90, 75, 0, 0), change(2, 150, 75, 0, 0), change(3, 210, 75, 0, 0)})}},
    // Tetris: the piece moves right over the gap and drops into it; the row clears.
    {{prop("my/bubble/2/3.png", 95, 130, 0.5f, 0.5f), prop("my/bubble/2/1.png", 70, 62, 0.5f, 0.5f),
      prop("my/bubble/2/4.png", 95, 62, 0.5f, 0.5f), prop("my/bubble/2/5.png", 145, 62, 0.5f, 0.5f),
      prop("my/btn/right.png", 45, 22, -0.4f, 0.4f), prop("my/btn/xuan_zhuan.png", 120, 22, 0.4f, 0.4f),
      prop("my/btn/right.png", 195, 22, 0.4f, 0.4f)},
     {beat(195, 60, 0.5f, false), beat(195, 22, 0.2f, false),
      beat(195, 22, 0.15f, true, {change(0, 120, 130, 0.5f, 0.5f)}), beat(195, 22, 0.15f, false),
      beat(225, 90, 0.5f, false, {change(0, 120, 62, 0.5f, 0.5f)}),
      beat(225, 90, 0.3f, false,
           {change(0, 120, 62, 0, 0), change(1, 70, 62, 0, 0), change(2, 95, 62, 0, 0),
            change(3, 145, 62, 0, 0)})}},
    // Link: two equal tiles, one tap each; they go.
    {{prop("my/btn/link_k.png", 40, 80), prop("my/bubble/2/6.png", 40, 80, 0.9f, 0.9f),
      prop("my/bubble/2/2.png", 120, 80, 0.9f, 0.9f), prop("my/btn/link_k.png", 200, 80),
      prop("my/bubble/2/6.png", 200, 80, 0.9f, 0.9f)},
     {beat(40, 20, 0.5f, false), beat(40, 80, 0.12f, true), beat(40, 80, 0.12f, false),
      beat(200, 80, 0.6f, false), beat(200, 80, 0.12f, true),
      beat(200, 80, 0.12f, false,
           {change(0, 40, 80, 0, 0), change(1, 40, 80, 0, 0), change(3, 200, 80, 0, 0),
            change(4, 200, 80, 0, 0)})}},
    // Bubble: aim at the pair of reds, let go; the three burst.
    {{prop("my/btn/shooter.png", 150, 25, 0.5f, 0.5f), prop("my/bubble/1/2.png", 150, 30, kSmall, kSmall),
      prop("my/bubble/1/2.png", 60, 130, kSmall, kSmall), prop("my/bubble/1/2.png", 94, 130, kSmall, kSmall),
      prop("my/bubble/1/4.png", 128, 130, kSmall, kSmall),
      prop("my/bubble/1/1.png", 162, 130, kSmall, kSmall)},
     {beat(200, 40, 0.4f, false), beat(110, 90, 0.5f, true), beat(110, 90, 0.12f, false),
      beat(200, 40, 0.35f, false, {change(1, 77, 101, kSmall, kSmall)}),
      beat(200, 40, 0.25f, false,
           {change(1, 77, 101, 0, 0), change(2, 60, 130, 0, 0), change(3, 94, 130, 0, 0)})}},
    // Zumu: turn towards two greens in the chain, let go; the three vanish.
    {{prop("my/btn/shooter.png", 55, 35, 0.5f, 0.5f), prop("my/bubble/1/3.png", 55, 40, kSmall, kSmall),
      prop("my/bubble/1/5.png", 95, 115, kSmall, kSmall), prop("my/bubble/1/3.png", 129, 115, kSmall, kSmall),
      prop("my/bubble/1/3.png", 163, 115, kSmall, kSmall),
      prop("my/bubble/1/6.png", 197, 115, kSmall, kSmall)},
     {beat(120, 40, 0.4f, false), beat(146, 80, 0.5f, true), beat(146, 80, 0.12f, false),
      beat(200, 40, 0.35f, false, {change(1, 146, 92, kSmall, kSmall)}),
      beat(200, 40, 0.25f, false,
           {change(1, 146, 92, 0, 0), change(3, 129, 115, 0, 0), change(4, 163, 115, 0, 0)})}},
    // Line: draw through three equal candies; they go.
    {{prop("my/bubble/2/4.png", 50, 45), prop("my/bubble/2/4.png", 110, 100),
      prop("my/bubble/2/4.png", 170, 45), prop("my/bubble/2/1.png", 50, 105),
      prop("my/bubble/2/3.png", 110, 45), prop("my/bubble/2/2.png", 170, 105),
      prop("my/bubble/2/6.png", 225, 75)},
     {beat(30, 10, 0.4f, false), beat(50, 45, 0.15f, true), beat(110, 100, 0.35f, true),
      beat(170, 45, 0.35f, true),
      beat(170, 45, 0.12f, false,
           {change(0, 50, 45, 0, 0), change(1, 110, 100, 0, 0), change(2, 170, 45, 0, 0)})}},
    // Snake: press the arrow; the snake goes and eats the candy.
    {{prop("my/btn/snake.png", 50, 95), prop("my/bubble/2/5.png", 190, 95, 0.7f, 0.7f),
      prop("my/btn/right.png", 195, 22, 0.4f, 0.4f)},
     {beat(195, 60, 0.4f, false), beat(195, 22, 0.15f, true), beat(195, 22, 0.12f, false),
      beat(225, 60, 0.9f, false, {change(0, 170, 95)}),
      beat(225, 60, 0.15f, false, {change(1, 190, 95, 0, 0)})}},
    // Jigsaw: tap the tile beside the gap; it slides in.
    {{prop("my/btn/link_k.png", 60, 80, 1.05f, 1.05f), prop("my/bubble/2/7.png", 60, 80),
      prop("my/btn/link_k.png", 120, 80, 1.05f, 1.05f), prop("my/bubble/2/8.png", 120, 80)},
     {beat(120, 20, 0.5f, false), beat(120, 80, 0.15f, true), beat(120, 80, 0.12f, false),
      beat(200, 30, 0.35f, false, {change(2, 180, 80, 1.05f, 1.05f), change(3, 180, 80)})}},
    // Stick: hold, the stick grows; let go, it falls onto the next pillar and the walker crosses.
    {{prop("my/btn/line.png", 30, 0, 0.16f, 10, -90, 0, true),
      prop("my/btn/line.png", 170, 0, 0.16f, 10, -90, 0, true),
      prop("my/btn/line.png", 50, 74, 0.005f, 1, -90, 0, true), prop("my/btn/snake.png", 38, 84, 0.5f, 0.5f)},
     {beat(150, 120, 0.4f, false), beat(150, 120, 0.1f, true),
      beat(150, 120, 0.8f, true, {change(2, 50, 74, 0.27f, 1, -90)}), beat(150, 120, 0.12f, false),
      beat(200, 130, 0.3f, false, {change(2, 50, 74, 0.27f, 1, 0)}),
      beat(200, 130, 0.6f, false, {change(3, 165, 84, 0.5f, 0.5f)})}},
    // Billiard: touch the table to aim, strike; the ball drops into the pocket.
    {{prop("my/bubble/2/9.png", 150, 90, kSmall, kSmall), prop("my/btn/bai_qiu.png", 70, 50, kSmall, kSmall),
      prop("my/btn/link_k.png", 215, 125, 0.7f, 0.7f)},
     {beat(120, 20, 0.4f, false), beat(170, 110, 0.5f, true), beat(170, 110, 0.12f, false),
      beat(40, 20, 0.3f, false, {change(1, 125, 78, kSmall, kSmall)}),
      beat(40, 20, 0.45f, false, {change(0, 215, 125, kSmall, kSmall), change(1, 110, 70, kSmall, kSmall)}),
      beat(40, 20, 0.2f, false, {change(0, 215, 125, 0, 0)})}},
#ifdef TENGAMES_TEMPLATE_GAME
    // Template: tap the lit cell.
    {{prop("my/bubble/2/1.png", 90, 75), prop("my/bubble/2/1.png", 150, 75, 1, 1, 0, 0.5f, true)},
     {beat(60, 20, 0.5f, false), beat(90, 75, 0.15f, true),
      beat(90, 75, 0.15f, false, {change(0, 90, 75, 0, 0)})}},
#endif
};
static_assert(sizeof kDemos / sizeof kDemos[0] == kGameCount, "one demo a row of the game table");

eng::Sprite* makeProp(const Prop& p) {
    auto* s = eng::Sprite::create(p.file);
    s->setAnchorPoint({p.anchorX, 0.5f});
    s->setPosition(p.x, p.y);
    s->setScale(p.sx, p.sy);
    s->setRotation(p.rotation);
    if (p.dark) s->setColor({30, 20, 40});
    return s;
}

void place(eng::Node* n, const Prop& p) {
    n->stopAllActions();
    n->setPosition(p.x, p.y);
    n->setScale(p.sx, p.sy);
    n->setRotation(p.rotation);
}

} // namespace

CHowToCard* CHowToCard::create(int gameIndex, std::function<void()> onStart) {
    auto* card = eng::createNode<CHowToCard>(gameIndex);
    if (card) card->onStart_ = std::move(onStart);
    return card;
}

bool CHowToCard::init() {
    if (!Layer::init()) return false;
    const eng::Vec2 centre = designCentre();
    setIgnoreAnchorPointForPosition(false);
    setContentSize(g_viewSize);
    setPosition(centre);
    setName(kHowToCardName);

    auto* veil = eng::LayerColor::create({60, 40, 90, 150}, g_viewSize.width, g_viewSize.height);
    veil->setIgnoreAnchorPointForPosition(false);
    veil->setPosition(centre);
    addChild(veil, 0);

    auto* box = eng::Sprite::create(kCardFile);
    box->setPosition(centre);
    addChild(box, 1);
    const eng::Size bs = box->getContentSize();
    const float top = centre.y + bs.height / 2, bottom = centre.y - bs.height / 2;

    auto* title = eng::Label::createWithTTF(gameRow(gameIndex_).name, kFontFile, 30, {bs.width, 40},
                                            eng::TextHAlignment::CENTER, eng::TextVAlignment::CENTER);
    title->setColor({210, 237, 226});
    title->setPosition(centre.x, top - 22);
    addChild(title, 2, "text");

    auto* demo = eng::Node::create();
    demo->setContentSize({kDemoW, kDemoH});
    demo->setPosition(centre.x - kDemoW / 2, top - 60 - kDemoH);
    addChild(demo, 2, "demo");
    addDemo(demo);

    float y = top - 60 - kDemoH - 24;
    int n = 0;
    for (const char* line : howToText(gameIndex_).lines) {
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
    const Demo& d = kDemos[gameIndex_];
    std::vector<eng::Sprite*> props;
    for (const Prop& p : d.props) {
        props.push_back(makeProp(p));
        area->addChild(props.back(), 0);
    }
    auto* finger = eng::Sprite::create(kFingerFile);
    finger->setPosition(d.beats[0].x, d.beats[0].y);
    area->addChild(finger, 1, "finger");

    std::vector<eng::ActionPtr> steps;
    for (const Beat& b : d.beats) {
        steps.push_back(eng::CallFunc::create([finger, props, b] {
            finger->runAction(eng::Spawn::create(eng::MoveTo::create(b.seconds, {b.x, b.y}),
                                                 eng::ScaleTo::create(0.1f, b.down ? kPressedScale : 1.0f)));
            for (const Change& c : b.changes) {
                if (c.prop < 0 || c.prop >= static_cast<int>(props.size())) continue;
                props[c.prop]->runAction(eng::Spawn::create(eng::MoveTo::create(b.seconds, {c.x, c.y}),
                                                            eng::ScaleTo::create(b.seconds, c.sx, c.sy),
                                                            eng::RotateTo::create(b.seconds, c.rotation)));
            }
        }));
        steps.push_back(eng::DelayTime::create(b.seconds));
    }
    steps.push_back(eng::DelayTime::create(kLoopRestSeconds));
    steps.push_back(eng::CallFunc::create([finger, props, &d] {
        for (size_t i = 0; i < props.size(); ++i) place(props[i], d.props[i]);
        finger->stopAllActions();
        finger->setScale(1);
        finger->setPosition(d.beats[0].x, d.beats[0].y);
    }));
    area->runAction(eng::RepeatForever::create(std::make_unique<eng::Sequence>(std::move(steps))));
}

} // namespace tg
