/*
 * Checks buttons from the outside: how a picture is sliced and sized, which touch phases a gesture
 * reports, who else hears the touch, and how pressed look, tint and title reach the inner nodes.
 * Tests mostly add a button, attach a recorder, step the scene once and then send touches,
 * comparing the recorded phases with an exact list. Where swallowing matters, a counting layer
 * underneath shows whether the touch got past the button.
 */
#include "engine/widgets/Button.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/core/GLProgram.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/Scale9Sprite.h"
#include "tests/engine/widgets/WidgetFixture.h"

using namespace eng;
using widgettest::Phase;

namespace {

class ButtonTest : public widgettest::WidgetFixture {
protected:
    // A 30x30 button centred at (100, 100).
    Button* addButton(const std::string& pressed = "") {
        // With the 30x30 picture the button covers 85 to 115 on both axes, which is what the touch
        // positions in the tests rely on.
        Button* b = Button::create("btn.png", pressed);
        b->setPosition(100, 100);
        scene->addChild(b);
        return b;
    }
};

// World rectangle a slice covers.
Rect worldRect(const Node* n) {
    const Size& s = n->getContentSize();
    return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// Slices are numbered row by row from the top left. With 10-pixel corners, a 120x60 button leaves
// 120 - 20 = 100 across and 60 - 20 = 40 up for the middle. World y points up, so the top row sits
// at y 120, while texture rectangles count down from the picture's top, so slice 8 starts at (20,
// 20). The hit point (158, 128) lies inside the stretched size but far outside the picture's own
// 30x30.
TEST_F(ButtonTest, NineSliceStretchesEdgesAndCentreButKeepsCorners) {
    Button* b = addButton();
    b->setScale9Enabled(true);
    b->setContentSize(Size(120, 60));
    step();
    EXPECT_EQ(b->getContentSize(), Size(120, 60));
    Scale9Sprite* look = b->getRendererNormal();
    // Button centred at (100, 100): it spans x 40..160, y 70..130; the picture's thirds are 10 pixels.
    EXPECT_EQ(worldRect(look->getSlice(0)), Rect(40, 120, 10, 10));  // top left
    EXPECT_EQ(worldRect(look->getSlice(2)), Rect(150, 120, 10, 10)); // top right
    EXPECT_EQ(worldRect(look->getSlice(6)), Rect(40, 70, 10, 10));   // bottom left
    EXPECT_EQ(worldRect(look->getSlice(8)), Rect(150, 70, 10, 10));  // bottom right
    EXPECT_EQ(worldRect(look->getSlice(1)), Rect(50, 120, 100, 10)); // top edge stretches across only
    EXPECT_EQ(worldRect(look->getSlice(3)), Rect(40, 80, 10, 40));   // left edge stretches up only
    EXPECT_EQ(worldRect(look->getSlice(4)), Rect(50, 80, 100, 40));
    EXPECT_EQ(look->getSlice(0)->getTextureRect(), Rect(0, 0, 10, 10));
    EXPECT_EQ(look->getSlice(8)->getTextureRect(), Rect(20, 20, 10, 10));
    // The button itself is not scaled: its size is real, so hit-testing covers the whole preferred size.
    EXPECT_FLOAT_EQ(b->getScaleX(), 1);
    EXPECT_TRUE(b->hitTest({158, 128}));
}

// A size set while slicing is off is remembered, not dropped: 120x60 has no effect at first,
// applies once slicing is on, and gives way to 30x30 when it is off again. Without slicing the
// centre slice stays visible and the corner is hidden.
TEST_F(ButtonTest, WithoutSlicingTheSizeIsThePicturesAndComesBackWhenSlicingStops) {
    Button* b = addButton();
    b->setContentSize(Size(120, 60));
    EXPECT_EQ(b->getContentSize(), Size(30, 30));
    b->setScale9Enabled(true);
    EXPECT_EQ(b->getContentSize(), Size(120, 60));
    b->setScale9Enabled(false);
    EXPECT_EQ(b->getContentSize(), Size(30, 30));
    EXPECT_TRUE(b->getRendererNormal()->getSlice(4)->isVisible());
    EXPECT_FALSE(b->getRendererNormal()->getSlice(0)->isVisible());
}

// Two 10-pixel corners need 20 across but only 12 are there, so each gets 6. The height of 30 is
// enough, so the corners stay 10 high and the top row starts at y 20. Nothing is left between the
// corners, so the top edge slice is hidden. The anchor at (0, 0) makes the world rectangles start
// at the origin.
TEST_F(ButtonTest, TooSmallForItsCornersShrinksTheCornersTogether) {
    Scale9Sprite* s = Scale9Sprite::create("btn.png");
    scene->addChild(s);
    s->setAnchorPoint({0, 0});
    s->setPreferredSize(Size(12, 30));
    EXPECT_EQ(worldRect(s->getSlice(0)), Rect(0, 20, 6, 10));
    EXPECT_EQ(worldRect(s->getSlice(2)), Rect(6, 20, 6, 10));
    EXPECT_FALSE(s->getSlice(1)->isVisible());
}

// A touch gesture and the phases the button reports for it.
struct Gesture {
    const char* name;
    std::vector<std::pair<TouchPhase, Vec2>> steps;
    std::vector<Phase> expected;
};

class ButtonGestureTest : public ButtonTest, public ::testing::WithParamInterface<Gesture> {};

// The phases must match in number and order, so an extra MOVED fails as well as a missing one.
// Whatever the gesture, the button must not stay highlighted afterwards.
TEST_P(ButtonGestureTest, ReportsPhases) {
    Button* b = addButton();
    std::vector<Phase> got;
    widgettest::WidgetFixture::record(b, got);
    step();
    for (auto& [phase, at] : GetParam().steps) touch(phase, at.x, at.y);
    EXPECT_EQ(got, GetParam().expected);
    EXPECT_FALSE(b->isHighlighted());
}

const Vec2 kInside{105, 95}, kOutside{200, 300};
// The place of the press decides whether the button takes part at all: began_outside reports
// nothing although it ends inside. The place of the release decides the last phase: ENDED inside,
// CANCELED outside. Leaving and coming back before the release still counts as a press.
INSTANTIATE_TEST_SUITE_P(
    Gestures, ButtonGestureTest,
    ::testing::Values(
        Gesture{"tap",
                {{TouchPhase::Began, kInside}, {TouchPhase::Ended, kInside}},
                {Phase::BEGAN, Phase::ENDED}},
        Gesture{"release_outside",
                {{TouchPhase::Began, kInside}, {TouchPhase::Moved, kOutside}, {TouchPhase::Ended, kOutside}},
                {Phase::BEGAN, Phase::MOVED, Phase::CANCELED}},
        Gesture{"out_and_back",
                {{TouchPhase::Began, kInside},
                 {TouchPhase::Moved, kOutside},
                 {TouchPhase::Moved, kInside},
                 {TouchPhase::Ended, kInside}},
                {Phase::BEGAN, Phase::MOVED, Phase::MOVED, Phase::ENDED}},
        Gesture{"cancelled",
                {{TouchPhase::Began, kInside}, {TouchPhase::Cancelled, kInside}},
                {Phase::BEGAN, Phase::CANCELED}},
        Gesture{"began_outside", {{TouchPhase::Began, kOutside}, {TouchPhase::Ended, kInside}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the numbers themselves, so reordering the enum fails here even though code using the names
// would still compile.
TEST(ButtonPhase, ValuesAreTheTouchPhaseNumbers) {
    EXPECT_EQ(int(Phase::BEGAN), 0);
    EXPECT_EQ(int(Phase::MOVED), 1);
    EXPECT_EQ(int(Phase::ENDED), 2);
    EXPECT_EQ(int(Phase::CANCELED), 3);
}

// A listener on a full-screen layer below the buttons: hears whatever the buttons let through.
struct Below {
    int began = 0;
    Layer* layer = nullptr;
    explicit Below(Scene* scene) {
        layer = Layer::create();
        // Order -1 puts the layer under the buttons, which are added with the default order.
        scene->addChild(layer, -1);
        auto l = EventListenerTouchOneByOne::create();
        // Counts the touch and claims it by returning true. The lambda holds this, so the object
        // must stay where it was built while the layer can still receive touches.
        l->onTouchBegan = [this](Touch*, Event*) { return ++began, true; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(l),
                                                                                              layer);
    }
    // Runs at the end of the test body or loop pass, while the scene still exists, so the layer
    // leaves before the counter its listener points to is gone.
    ~Below() { layer->removeFromParent(); }
};

// The same tap is sent twice. Disabled, the button reports nothing and the layer counts 1; enabled
// again, it reports both phases and the count stays at 1. A disabled button keeps its normal
// picture.
TEST_F(ButtonTest, DisabledButtonShowsButNeitherReactsNorSwallows) {
    Below below(scene);
    Button* b = addButton("pressed.png");
    std::vector<Phase> got;
    record(b, got);
    b->setEnabled(false);
    step();
    tap(100, 100);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(below.began, 1);
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
    EXPECT_FALSE(b->getRendererClicked()->isVisible());

    b->setEnabled(true);
    tap(100, 100);
    EXPECT_EQ(got, (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
    EXPECT_EQ(below.began, 1); // swallowed by the button now
}

// The button is disabled between press and release. The listener has already heard BEGAN, so it
// must also get a closing phase, and that has to be CANCELED although the finger lifts inside.
// Whether it arrives on disabling or on release is left open.
TEST_F(ButtonTest, DisabledWhileHeldTheReleaseDoesNotCount) {
    Button* b = addButton();
    std::vector<Phase> got;
    record(b, got);
    step();
    touch(TouchPhase::Began, 100, 100);
    b->setEnabled(false);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(got, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
}

// Leaving differs from disabling in that isEnabled() stays true and the normal picture stays up.
// The first press was swallowed before the button began to leave, so the single touch the layer
// counts is the later tap.
TEST_F(ButtonTest, ALeavingButtonTakesNoTouchAndAHeldPressEndsCancelledButLooksTheSame) {
    Below below(scene);
    Button* b = addButton();
    std::vector<Phase> got;
    record(b, got);
    step();
    touch(TouchPhase::Began, 100, 100);
    b->setLeaving(true);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_EQ(got, (std::vector<Phase>{Phase::BEGAN, Phase::CANCELED}));
    tap(100, 100);
    EXPECT_EQ(got.size(), 2u) << "no new press on a leaving button";
    EXPECT_EQ(below.began, 1) << "the touch goes on to what lies below";
    EXPECT_TRUE(b->isEnabled());
    EXPECT_TRUE(b->getRendererNormal()->isVisible());
}

TEST_F(ButtonTest, SwallowSwitchDecidesWhetherWhatLiesBelowHears) {
    for (bool swallow : {true, false}) {
        // A fresh counter for each pass starts again at 0, so the two results don't add up.
        Below below(scene);
        Button* b = addButton();
        b->setSwallowTouches(swallow);
        step();
        tap(100, 100);
        EXPECT_EQ(below.began, swallow ? 0 : 1) << "swallow " << swallow;
        // Without this the swallowing button of the first pass would still lie at the same spot
        // during the second.
        b->removeFromParent();
    }
}

// Both buttons share position and order, so the one added later is on top. It swallows the tap by
// default, which is why the lower one hears nothing.
TEST_F(ButtonTest, TopButtonHearsFirstWhereTwoOverlap) {
    Button* under = addButton();
    Button* over = addButton();
    std::vector<Phase> gotUnder, gotOver;
    record(under, gotUnder);
    record(over, gotOver);
    step();
    tap(100, 100);
    EXPECT_EQ(gotOver.size(), 2u);
    EXPECT_TRUE(gotUnder.empty());
}

// The parent's scale of 2 turns the offset of 50 into 100, and its rotation points that downward,
// from (200, 200) to (200, 100). The button then covers 170 to 230 across and 70 to 130 up. The
// tap at (225, 75) is 25 from the centre on each axis, beyond the 15 an unscaled button reaches,
// so it only hits if the scale is applied too.
TEST_F(ButtonTest, HitTestFollowsScaledAndRotatedParents) {
    Node* parent = Node::create();
    parent->setPosition(200, 200);
    parent->setScale(2);
    parent->setRotation(90); // clockwise: local +x points down
    scene->addChild(parent);
    Button* b = Button::create("btn.png");
    b->setPosition(50, 0); // world centre (200, 100), 60x60 after scaling
    parent->addChild(b);
    std::vector<Phase> got;
    record(b, got);
    step();
    tap(200 + 25, 100 - 25);
    EXPECT_EQ(got.size(), 2u);
    got.clear();
    tap(250, 200); // where it would be without the rotation
    EXPECT_TRUE(got.empty());
}

// It is the parent that is hidden, not the button, so the button has to take the visibility of its
// ancestors into account before accepting a touch.
TEST_F(ButtonTest, HiddenButtonDoesNotReact) {
    Node* parent = Node::create();
    scene->addChild(parent);
    Button* b = Button::create("btn.png");
    b->setPosition(100, 100);
    parent->addChild(b);
    std::vector<Phase> got;
    record(b, got);
    parent->setVisible(false);
    step();
    tap(100, 100);
    EXPECT_TRUE(got.empty());
}

// With one picture the normal renderer grows a little, by less than a fifth, and returns to 1 on
// release. With a pressed picture the two renderers swap visibility and the clicked one keeps
// scale 1. Both looks change as the touch is dispatched, without a step.
TEST_F(ButtonTest, PressedLookIsThePressedPictureOrASlightZoom) {
    Button* plain = addButton();
    Button* pictured = Button::create("btn.png", "pressed.png");
    pictured->setPosition(300, 100);
    scene->addChild(pictured);
    step();

    touch(TouchPhase::Began, 100, 100);
    EXPECT_GT(plain->getRendererNormal()->getScale(), 1.f);
    EXPECT_LT(plain->getRendererNormal()->getScale(), 1.2f);
    touch(TouchPhase::Ended, 100, 100);
    EXPECT_FLOAT_EQ(plain->getRendererNormal()->getScale(), 1);

    touch(TouchPhase::Began, 300, 100);
    EXPECT_TRUE(pictured->getRendererClicked()->isVisible());
    EXPECT_FALSE(pictured->getRendererNormal()->isVisible());
    EXPECT_FLOAT_EQ(pictured->getRendererClicked()->getScale(), 1);
    touch(TouchPhase::Ended, 300, 100);
    EXPECT_TRUE(pictured->getRendererNormal()->isVisible());
    EXPECT_FALSE(pictured->getRendererClicked()->isVisible());
}

// The displayed colour is read because it includes the tint passed down from the button, and so
// shows what the slice and the title are drawn with. A program set on the renderer must reach all
// nine slices, or parts of the picture would keep the old one.
TEST_F(ButtonTest, TintAndGreyProgramReachTheInnerPicture) {
    Button* b = addButton();
    b->setScale9Enabled(true);
    b->setTitleText("PLAY");
    b->setColor(Color3B(128, 128, 128));
    EXPECT_EQ(b->getRendererNormal()->getSlice(0)->getDisplayedColor(), Color3B(128, 128, 128));
    EXPECT_EQ(b->getTitleRenderer()->getDisplayedColor(), Color3B(128, 128, 128));

    auto grey = GLProgram::createWithSources("grey_test", "void main() {}", "void main() {}");
    b->getRendererNormal()->setGLProgram(grey);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(b->getRendererNormal()->getSlice(i)->getGLProgram(), grey);
}

// The label takes the button's size as its box and sits at half of it: (15, 15) for 30x30, then
// (100, 38) for 200x76. The size changes after the title is set, so the button has to lay the
// label out again.
TEST_F(ButtonTest, TitleFillsTheButtonWithItsAlignment) {
    Button* b = addButton();
    b->setTitleFontName("font.ttf");
    b->setTitleFontSize(40);
    b->setTitleColor(Color3B(235, 235, 235));
    b->setTitleAlignment(TextHAlignment::LEFT, TextVAlignment::BOTTOM);
    b->setTitleText("Match");
    Label* t = b->getTitleRenderer();
    EXPECT_EQ(t->getString(), "Match");
    EXPECT_EQ(t->getDimensions(), Size(30, 30));
    EXPECT_EQ(t->getPosition(), Vec2(15, 15));
    EXPECT_EQ(t->getHorizontalAlignment(), TextHAlignment::LEFT);
    EXPECT_EQ(t->getTextColor(), Color4B(235, 235, 235, 255));
    EXPECT_FLOAT_EQ(t->getFontSize(), 40);
    b->setScale9Enabled(true);
    b->setContentSize(Size(200, 76));
    EXPECT_EQ(t->getDimensions(), Size(200, 76));
    EXPECT_EQ(t->getPosition(), Vec2(100, 38));
}

// Keeps what a node reports about itself, by key; a key reported twice keeps the later value.
struct Recorder : NodeInspector {
    std::map<std::string, std::string> texts;
    std::map<std::string, double> numbers;
    std::map<std::string, bool> flags;
    void text(const char* k, const std::string& v) override { texts[k] = v; }
    void number(const char* k, double v) override { numbers[k] = v; }
    void boolean(const char* k, bool v) override { flags[k] = v; }
};

TEST_F(ButtonTest, InspectReportsTitleAndEnabled) {
    Button* b = addButton();
    b->setTitleText("PLAY");
    b->setEnabled(false);
    Recorder r;
    b->inspect(r);
    EXPECT_STREQ(b->getTypeName(), "Button");
    EXPECT_EQ(r.texts["text"], "PLAY");
    EXPECT_FALSE(r.flags["enabled"]);
    EXPECT_EQ(r.texts["file"], "btn.png");
}

// The capture starts before the button is created so that the failed load is seen. Creating,
// tapping and stepping together may log only one line, so the missing picture must not be reported
// again on later frames. The size falls back to zero.
TEST_F(ButtonTest, MissingPictureGivesAnEmptyButtonAndOneLogLine) {
    coretest::LogCapture log;
    Button* b = Button::create("nope.png");
    scene->addChild(b);
    EXPECT_EQ(b->getContentSize(), Size(0, 0));
    tap(0, 0);
    step();
    EXPECT_EQ(log.lines().size(), 1u);
}

// Leaving the scene must not cost the button its touch listening: after it is added back, one tap
// reports its two phases without a new call to record.
TEST_F(ButtonTest, ReaddedButtonStillListens) {
    Button* b = addButton();
    std::vector<Phase> got;
    record(b, got);
    step();
    b->removeFromParent();
    scene->addChild(b);
    step();
    tap(100, 100);
    EXPECT_EQ(got.size(), 2u);
}

} // namespace
