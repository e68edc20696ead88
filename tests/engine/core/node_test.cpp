/*
 * Builds small node trees under the fixture's scene and checks drawing order, lookup, lifetime,
 * transforms, cascading and lifecycle hooks. Nodes are handled as raw pointers that the tests
 * never delete: one without a parent is deleted when step() ends the frame. A test therefore
 * attaches a node before stepping if it wants to use it afterwards.
 */
#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/nodes/Layer.h"
#include "tests/engine/core/SceneFixture.h"

namespace {

using coretest::SceneFixture;
using eng::Node;

// Counts how many nodes of this kind are alive, to see the release pool at work.
struct Counted : Node {
    // Shared by the tests in this process, so a test that counts sets it to 0 before creating
    // nodes.
    static inline int alive = 0;
    Counted() { ++alive; }
    ~Counted() override { --alive; }
};

class NodeTest : public SceneFixture {};

TEST_F(NodeTest, ChildrenDrawInZOrderThenArrival) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 2);
    scene->addChild(b, -1);
    scene->addChild(c, 2);
    // b comes first with -1; a and c share 2, so the one added earlier leads until a moves to 3.
    ASSERT_EQ(scene->getChildren(), (std::vector<Node*>{b, a, c}));
    scene->reorderChild(a, 3);
    EXPECT_EQ(scene->getChildren(), (std::vector<Node*>{b, c, a}));
}

TEST_F(NodeTest, FindsByTagNameAndPath) {
    Node* score = Node::create();
    Node* sub = Node::create();
    scene->addChild(score, 0, "score");
    score->addChild(sub, 0, "sub_score");
    score->setTag(7);
    EXPECT_EQ(scene->getChildByName("score"), score);
    EXPECT_EQ(scene->getChildByTag(7), score);
    // Each part between slashes names a child of the node found before it; a part that is not
    // found gives nullptr.
    EXPECT_EQ(scene->getChildByPath("score/sub_score"), sub);
    EXPECT_EQ(scene->getChildByPath("score/nothing"), nullptr);
    EXPECT_EQ(scene->getChildByName("nothing"), nullptr);
}

TEST_F(NodeTest, UnaddedAndRemovedNodesAreReleasedAtFrameEnd) {
    Counted::alive = 0;
    eng::createNode<Counted>();                    // never added
    Counted* kept = eng::createNode<Counted>();    // added
    Counted* removed = eng::createNode<Counted>(); // added then removed
    scene->addChild(kept);
    scene->addChild(removed);
    removed->removeFromParent();
    EXPECT_EQ(Counted::alive, 3) << "nothing is deleted inside the frame";
    step();
    // Of the three only kept has a parent at the end of the frame.
    EXPECT_EQ(Counted::alive, 1);
    // A node removed and re-added in the same frame survives.
    kept->removeFromParent();
    scene->addChild(kept);
    step();
    EXPECT_EQ(Counted::alive, 1);
}

TEST_F(NodeTest, RemovingItselfFromItsOwnCallbackIsSafe) {
    Counted::alive = 0;
    auto* n = eng::createNode<Counted>();
    scene->addChild(n);
    // A delay of 0 makes this due in the first frame. The callback removes the node that owns it,
    // which works because deletion waits for the frame to end.
    n->scheduleOnce([n](float) { n->removeFromParent(); }, 0, "bye");
    // This second removal is due after 0.1 seconds, when the node is long gone, so the pending
    // action has to vanish with it.
    n->runAction(eng::Sequence::create(eng::DelayTime::create(0.1f), eng::RemoveSelf::create()));
    step(30);
    EXPECT_EQ(Counted::alive, 0);
}

TEST_F(NodeTest, TransformsConvertBetweenSpaces) {
    Node* parent = Node::create();
    parent->setContentSize({100, 50});
    parent->setAnchorPoint({0.5f, 0.5f});
    parent->setPosition(200, 300);
    parent->setScale(2);
    parent->setRotation(90); // clockwise
    scene->addChild(parent);
    // The anchor is half of 100 x 50, local (50, 25), and lands exactly on the position whatever
    // the scale and rotation.
    eng::Vec2 w = parent->convertToWorldSpace({50, 25}); // the anchor
    EXPECT_NEAR(w.x, 200, 1e-3);
    EXPECT_NEAR(w.y, 300, 1e-3);
    // The offset (50, 0) is doubled to (100, 0) and turned to (0, -100), so y is 300 - 100 = 200.
    eng::Vec2 corner = parent->convertToWorldSpace({100, 25}); // +50 along local x -> down after 90 cw, x2
    EXPECT_NEAR(corner.x, 200, 1e-3);
    EXPECT_NEAR(corner.y, 200, 1e-3);
    eng::Vec2 back = parent->convertToNodeSpace(corner);
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 25, 1e-3);
    // The box is the one in the parent's space: 100 x 50 doubled is 200 x 100, and the quarter
    // turn swaps the sides.
    eng::Rect box = parent->getBoundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
}

TEST_F(NodeTest, LayersPlaceTheirCornerAtThePosition) {
    auto* layer = eng::Layer::create();
    layer->setPosition(10, 20);
    scene->addChild(layer);
    EXPECT_EQ(layer->getContentSize(), eng::Size(450, 800));
    // Were the layer placed by its centre, this corner would be at (-215, -380) instead of (10,
    // 20).
    eng::Vec2 origin = layer->convertToWorldSpace({0, 0});
    EXPECT_NEAR(origin.x, 10, 1e-4);
    EXPECT_NEAR(origin.y, 20, 1e-4);
}

TEST_F(NodeTest, CascadedOpacityAndColourMultiply) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    parent->setOpacity(128);
    parent->setColor({255, 0, 255});
    child->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 128) << "no cascade by default";
    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    // 128 * 128 / 255 is about 64.3; the tolerance leaves room for either rounding.
    EXPECT_NEAR(child->getDisplayedOpacity(), 64, 1);
    // The parent's green is 0, so the product is 0 whatever the child's own colour.
    EXPECT_EQ(child->getDisplayedColor().g, 0);
}

TEST_F(NodeTest, LifecycleHooksRunInOrderOnEnterAndExit) {
    struct Hooks : Node {
        std::vector<std::string>* log = nullptr;
        void onEnter() override { Node::onEnter(), log->push_back("enter"); }
        void onEnterTransitionDidFinish() override {
            Node::onEnterTransitionDidFinish(), log->push_back("finish");
        }
        void onExitTransitionDidStart() override {
            Node::onExitTransitionDidStart(), log->push_back("start");
        }
        void onExit() override { Node::onExit(), log->push_back("exit"); }
    };
    std::vector<std::string> log;
    auto* h = eng::createNode<Hooks>();
    h->log = &log;
    // The scene is already running, so adding the node fires "enter" and "finish" at once, without
    // a step.
    scene->addChild(h);
    EXPECT_TRUE(h->isRunning());
    h->removeFromParent();
    // The removed node may still be asked, because it lives until the frame ends.
    EXPECT_FALSE(h->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "finish", "start", "exit"}));
}

} // namespace
