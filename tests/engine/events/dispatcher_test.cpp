/*
 * Sends touches, keys and named events straight into the director's dispatcher and checks which
 * listeners hear them, in what order and until when. For touches, listen() ties a listener to a
 * node and touch() dispatches one phase; what is heard lands in a shared log, so comparing the log
 * checks order and silence together. The key and custom event tests record into local variables
 * instead. Ending a frame with step() matters where a node without a parent has to be released.
 */
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/events/EventDispatcher.h"
#include "tests/engine/core/SceneFixture.h"

namespace {

using coretest::SceneFixture;
using namespace eng;

class DispatcherTest : public SceneFixture {
protected:
    EventDispatcher* dispatcher() { return Director::getInstance()->getEventDispatcher(); }

    // A listener on `n` that claims touches when `claim` and logs what it hears under `tag`.
    void listen(Node* n, const std::string& tag, bool claim, bool swallow) {
        // The callbacks run after listen() has returned, so they hold copies of `tag` and `claim`
        // and reach the log through the fixture. The dispatcher takes over the listener itself.
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        l->onTouchBegan = [this, tag, claim](Touch*, Event*) {
            log.push_back(tag + ":began");
            return claim;
        };
        l->onTouchMoved = [this, tag](Touch*, Event*) { log.push_back(tag + ":moved"); };
        l->onTouchEnded = [this, tag](Touch*, Event*) { log.push_back(tag + ":ended"); };
        l->onTouchCancelled = [this, tag](Touch*, Event*) { log.push_back(tag + ":cancelled"); };
        dispatcher()->addEventListenerWithSceneGraphPriority(std::move(l), n);
    }

    // The point is fixed because no listener here tests the position, so the nodes need neither
    // size nor place.
    void touch(TouchPhase p) { dispatcher()->dispatchTouch(p, {10, 10}); }

    std::vector<std::string> log;
};

// `below` registers first and is also added to the scene last, so neither order would put `above`
// in front; only its higher z order does. Swallowing covers the whole touch, hence `below` misses
// the end as well.
TEST_F(DispatcherTest, WhatIsDrawnOnTopHearsFirstAndSwallowingStopsTheRest) {
    Node* below = Node::create();
    Node* above = Node::create();
    scene->addChild(above, 2);
    scene->addChild(below, 1);
    listen(below, "below", true, false);
    listen(above, "above", true, true);
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    EXPECT_EQ(log, (std::vector<std::string>{"above:began", "above:ended"}));
}

TEST_F(DispatcherTest, OnlyAClaimedTouchGetsItsLaterPhases) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->addChild(a, 2);
    scene->addChild(b, 1);
    listen(a, "a", false, true); // declines: does not swallow what it did not claim
    listen(b, "b", true, false);
    touch(TouchPhase::Began);
    touch(TouchPhase::Moved);
    touch(TouchPhase::Cancelled);
    EXPECT_EQ(log, (std::vector<std::string>{"a:began", "b:began", "b:moved", "b:cancelled"}));
}

// `off` has no parent and is gone after step(), so its pointer must not be used from there on.
// `paused` stays in the scene, and the second touch finds it still silent.
TEST_F(DispatcherTest, NodesOffStageOrPausedDoNotHear) {
    Node* off = Node::create(); // never added
    Node* paused = Node::create();
    scene->addChild(paused);
    listen(off, "off", true, false);
    listen(paused, "paused", true, false);
    paused->pause();
    touch(TouchPhase::Began);
    EXPECT_TRUE(log.empty());
    step(); // `off` is released at the frame end, its listener with it
    touch(TouchPhase::Began);
    EXPECT_TRUE(log.empty());
}

// Removal takes effect before the frame ends: the node gets neither an end nor a cancel for the
// touch it had claimed. The new touch after step() checks that no listener stays behind.
TEST_F(DispatcherTest, ARemovedNodeStopsHearingEvenMidTouch) {
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "n", true, false);
    touch(TouchPhase::Began);
    n->removeFromParent();
    touch(TouchPhase::Ended);
    step();
    touch(TouchPhase::Began);
    EXPECT_EQ(log, (std::vector<std::string>{"n:began"}));
}

TEST_F(DispatcherTest, KeysAndCustomEvents) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<int> keys;
    auto k = EventListenerKeyboard::create();
    k->onKeyReleased = [&](KeyCode c, Event*) { keys.push_back(static_cast<int>(c)); };
    dispatcher()->addEventListenerWithSceneGraphPriority(std::move(k), n);
    dispatcher()->dispatchKeyReleased(KeyCode::KEY_BACK);
    // Comparing as int pins the numeric value of KEY_BACK, so renumbering the enum fails here.
    EXPECT_EQ(keys, (std::vector<int>{6}));

    int payload = 0;
    // User data travels as an untyped pointer, so sender and listener must agree on int. The
    // returned pointer is the handle for removal.
    auto* custom = dispatcher()->addCustomEventListener(
        "ImagePickerEvent", [&](EventCustom* e) { payload = *static_cast<int*>(e->getUserData()); });
    int value = 42;
    dispatcher()->dispatchCustomEvent("ImagePickerEvent", &value);
    EXPECT_EQ(payload, 42);
    dispatcher()->removeEventListener(custom);
    // Changed so that a listener still attached would show up as a payload of 7.
    value = 7;
    dispatcher()->dispatchCustomEvent("ImagePickerEvent", &value);
    EXPECT_EQ(payload, 42);
}

TEST_F(DispatcherTest, AListenerMayRemoveItselfWhileHearing) {
    Node* n = Node::create();
    scene->addChild(n);
    int calls = 0;
    // Declared before the listener so the callback can capture it by reference; a copy would keep
    // the null from before addCustomEventListener returned. The removal happens while the
    // dispatcher is calling this very callback, and the second "ping" must find nobody.
    EventListenerCustom* self = nullptr;
    self = dispatcher()->addCustomEventListener("ping", [&](EventCustom*) {
        ++calls;
        dispatcher()->removeEventListener(self);
    });
    dispatcher()->dispatchCustomEvent("ping");
    dispatcher()->dispatchCustomEvent("ping");
    EXPECT_EQ(calls, 1);
}

} // namespace
