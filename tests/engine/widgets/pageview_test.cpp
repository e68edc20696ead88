/*
 * Checks a view of side-by-side pages that is turned by dragging. A shared builder makes a 450x800
 * view whose pages each carry a button in the middle, counts turn events and records each button's
 * phases. Tests drag or jump, read the chosen page straight after the release, then run enough
 * steps for the slide to finish and read the final offset. Several of them cover how the view and
 * the buttons share one touch.
 */
#include "engine/widgets/PageView.h"

#include <gtest/gtest.h>

#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Layer.h"
#include "engine/widgets/Button.h"
#include "tests/engine/widgets/WidgetFixture.h"

using namespace eng;
using widgettest::Phase;

namespace {

constexpr float kW = 450, kH = 800;
constexpr float kDragY = 600; // clear of the page buttons

class PageViewTest : public widgettest::WidgetFixture {
protected:
    // Call once at the start of a test; the other members are only useful after it. The final step
    // runs the scene with the pages in place before any touch is sent.
    void build(int pageCount = 3) {
        view = PageView::create();
        view->setContentSize(Size(kW, kH));
        view->addEventListener([this](Node* sender, PageView::EventType) {
            EXPECT_EQ(sender, view);
            ++turns;
        });
        // Sized in full before the loop, because each recorder keeps a reference to its element
        // and a later resize could move the elements away.
        buttonPhases.assign(size_t(pageCount), {});
        for (int i = 0; i < pageCount; ++i) {
            Layout* page = Layout::create();
            Button* b = Button::create("btn.png");
            b->setPosition(kW / 2, kH / 2);
            // The press has to get past the button, or the view could not see drags that start on
            // one.
            b->setSwallowTouches(false);
            record(b, buttonPhases[size_t(i)]);
            page->addChild(b);
            view->addPage(page);
        }
        scene->addChild(view);
        step();
    }
    // Long enough for the slide after a release to come to rest.
    void settle() { step(40); }

    PageView* view = nullptr;
    int turns = 0;
    std::vector<std::vector<Phase>> buttonPhases{};
};

// Page i stands at x = i * 450, so page 2 starts at 900.
TEST_F(PageViewTest, PagesSitSideBySideInsideAClipToTheView) {
    build();
    ASSERT_EQ(view->getPageCount(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->getPage(i)->getContentSize(), Size(kW, kH));
        EXPECT_EQ(view->getPage(i)->getPosition(), Vec2(i * kW, 0));
    }
    ClippingNode* clip = view->getClippingNode();
    ASSERT_NE(clip->getStencil(), nullptr);
    EXPECT_EQ(clip->getStencil()->getContentSize(), Size(kW, kH));
    // Climbs from the page to the view; a null parent stops the test before it is followed, which
    // would mean the page is not inside the view.
    for (Node* n = view->getPage(2); n != view; n = n->getParent()) ASSERT_NE(n, nullptr);
    EXPECT_EQ(view->getPage(2)->getParent()->getParent(), clip);
}

// A drag of dx from a page, and where the view comes to rest.
struct DragCase {
    const char* name;
    int startPage;
    float dx;
    int restPage;
    int turns;
};

class PageViewDragTest : public PageViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PageViewDragTest, SnapsToTheNearerPage) {
    build();
    const DragCase& c = GetParam();
    view->setCurrentPageIndex(c.startPage);
    // Starts near the side the drag moves away from, so the whole path stays inside the view: 400
    // - 300 = 100, and 40 + 300 = 340.
    float x0 = c.dx < 0 ? 400 : 40;
    drag(x0, x0 + c.dx, kDragY);
    // The page is decided on release; the pages then slide there.
    EXPECT_EQ(view->getCurrentPageIndex(), c.restPage);
    // Setting the start page raised no event, so this counts the drag alone. The second check
    // after settling makes sure the end of the slide does not report the turn again.
    EXPECT_EQ(turns, c.turns);
    settle();
    EXPECT_FLOAT_EQ(view->getScrollOffset(), c.restPage * kW);
    EXPECT_FALSE(view->isScrolling());
    EXPECT_EQ(turns, c.turns);
}

// Half a page is 225, so a drag of 200 springs back and one of 260 turns. From page 1 a drag of
// 300 leaves the offset at 450 - 300 = 150, nearer to page 0. Pulls beyond the first or last page
// change nothing and raise no event.
INSTANTIATE_TEST_SUITE_P(Drags, PageViewDragTest,
                         ::testing::Values(DragCase{"short_drag_springs_back", 0, -200, 0, 0},
                                           DragCase{"past_half_turns", 0, -260, 1, 1},
                                           DragCase{"back_to_the_first", 1, 300, 0, 1},
                                           DragCase{"first_page_pulled_right_bounces", 0, 150, 0, 0},
                                           DragCase{"last_page_pulled_left_bounces", 2, -300, 2, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The finger moves 100 but the offset only by that times the resistance, and it is negative
// because it lies before page 0. Six steps after the release it must still be short of 0, which
// shows that the pages slide back and don't jump.
TEST_F(PageViewTest, PullingPastTheFirstPageOvershootsWithResistanceThenSpringsBack) {
    build();
    touch(TouchPhase::Began, 40, kDragY);
    touch(TouchPhase::Moved, 140, kDragY);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), -100 * PageView::kOvershootResistance);
    touch(TouchPhase::Ended, 140, kDragY);
    step(6);
    EXPECT_LT(view->getScrollOffset(), 0);
    EXPECT_GT(view->getScrollOffset(), -50);
    settle();
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0);
}

TEST_F(PageViewTest, WithoutBounceTheDragStopsAtTheEdge) {
    build();
    view->setBounceEnabled(false);
    touch(TouchPhase::Began, 40, kDragY);
    touch(TouchPhase::Moved, 140, kDragY);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 0);
    touch(TouchPhase::Ended, 140, kDragY);
}

// No step runs between the calls and the checks, so the offset has to change at once. Index 7 is
// cut to the last page, 2, at offset 900. Jumps made by code raise no turn event.
TEST_F(PageViewTest, JumpIsImmediateAndClamped) {
    build();
    view->setCurrentPageIndex(1);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), kW);
    view->scrollToPage(7);
    EXPECT_EQ(view->getCurrentPageIndex(), 2);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), 2 * kW);
    EXPECT_EQ(turns, 0);
}

// Each button has the same place on its own page, so page 1's button is at x 675, outside the
// view, until that page is shown. The same tap then reaches a different button.
TEST_F(PageViewTest, OnlyTheShownPageCanBePressed) {
    build();
    tap(kW / 2, kH / 2);
    EXPECT_EQ(buttonPhases[0], (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
    EXPECT_TRUE(buttonPhases[1].empty());
    view->setCurrentPageIndex(1);
    tap(kW / 2, kH / 2);
    EXPECT_EQ(buttonPhases[1].size(), 2u);
    EXPECT_EQ(buttonPhases[0].size(), 2u);
}

// The button hears BEGAN first and loses the press once the view takes the drag over. What it
// reports in between is left open.
TEST_F(PageViewTest, DragThatStartsOnAButtonTurnsThePageAndCancelsThePress) {
    build();
    drag(kW / 2, kW / 2 - 260, kH / 2);
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    ASSERT_FALSE(buttonPhases[0].empty());
    EXPECT_EQ(buttonPhases[0].front(), Phase::BEGAN);
    EXPECT_EQ(buttonPhases[0].back(), Phase::CANCELED);
}

// A move of 4 pixels is too small for the view to take the touch from the button, so the press
// ends normally and the page stays.
TEST_F(PageViewTest, SmallJitterOnAButtonStillPresses) {
    build();
    drag(kW / 2, kW / 2 + 4, kH / 2);
    EXPECT_EQ(buttonPhases[0].back(), Phase::ENDED);
    EXPECT_EQ(view->getCurrentPageIndex(), 0);
}

TEST_F(PageViewTest, SwallowSwitchLetsTheScreenBelowSeeTheTouch) {
    build();
    Layer* layer = Layer::create();
    scene->addChild(layer, -1);
    int ended = 0;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [](Touch*, Event*) { return true; };
    l->onTouchEnded = [&ended](Touch*, Event*) { ++ended; };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(l),
                                                                                          layer);
    step();

    drag(400, 100, kDragY);
    EXPECT_EQ(ended, 0);
    // Lets the first slide finish, so that the second drag starts from page 1 at rest and ends on
    // page 2.
    settle();
    view->setSwallowTouches(false);
    drag(400, 100, kDragY);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(view->getCurrentPageIndex(), 2); // the view turned too
}

// The drag releases at offset 260, past the half at 225, so the pages are on their way to 450. A
// new touch must hold them still, and lifting it without moving must let them go on to page 1.
TEST_F(PageViewTest, ATouchDuringTheSnapCatchesThePages) {
    build();
    drag(400, 140, kDragY);
    step(3);
    float caught = view->getScrollOffset();
    touch(TouchPhase::Began, 300, kDragY);
    step(3);
    EXPECT_FLOAT_EQ(view->getScrollOffset(), caught);
    EXPECT_FALSE(view->isScrolling());
    touch(TouchPhase::Ended, 300, kDragY);
    settle();
    EXPECT_FLOAT_EQ(view->getScrollOffset(), kW);
}

// The drag of 250 brings the extra button from x 420 to about 170, and it keeps moving left during
// the slide. The two asserts on its position make sure it is still in view when tapped, so an
// empty record can only come from the page refusing the press. That tap must not change the target
// page either, and page 1's button works once the slide is over.
TEST_F(PageViewTest, AButtonOfThePageSlidingAwayCannotBePressed) {
    build();
    Button* edge = Button::create("btn.png"); // near page 0's right edge: it shows while page 0 slides out
    edge->setPosition(kW - 30, kH / 2);
    edge->setSwallowTouches(false);
    std::vector<Phase> edgePhases;
    record(edge, edgePhases);
    view->getPage(0)->addChild(edge);
    step();
    drag(400, 150, kDragY); // released past the middle: page 1 slides in
    ASSERT_EQ(view->getCurrentPageIndex(), 1);
    step(2);
    ASSERT_TRUE(view->isScrolling());
    const Vec2 at = edge->convertToWorldSpace({15, 15});
    ASSERT_GT(at.x, 0);
    ASSERT_LT(at.x, kW);
    tap(at.x, at.y);
    EXPECT_TRUE(edgePhases.empty()) << "the page on its way out takes no press";
    settle();
    EXPECT_EQ(view->getCurrentPageIndex(), 1);
    tap(kW / 2, kH / 2);
    EXPECT_EQ(buttonPhases[1], (std::vector<Phase>{Phase::BEGAN, Phase::ENDED}));
}

TEST_F(PageViewTest, InspectReportsThePage) {
    build();
    view->setCurrentPageIndex(2);
    struct : NodeInspector {
        // Starts at -1, which is no page index, so a key that is never reported fails the test.
        double page = -1;
        void text(const char*, const std::string&) override {}
        void number(const char* k, double v) override {
            if (std::string(k) == "page") page = v;
        }
        void boolean(const char*, bool) override {}
    } r;
    view->inspect(r);
    EXPECT_EQ(r.page, 2);
    EXPECT_STREQ(view->getTypeName(), "PageView");
}

} // namespace
