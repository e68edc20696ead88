/*
 * Every test gets a fresh director running a new physics scene, and tear-down purges it again. A
 * test places circles and static boxes, sets velocities and then calls advance, because nothing
 * moves between steps. While a step runs, the contact listener appends to `reports` and returns a
 * verdict taken from `onContact` or `answer`, so a test may change either between two advances.
 */
#pragma once
// A running scene with a physics world, stepped by hand, with a contact listener that records every
// reported pair and answers as the test says.

#include <gtest/gtest.h>

#include "tests/engine/core/SceneFixture.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"

namespace physicstest {

struct Masks {
    int category = 1, collision = 1, contactTest = 1, group = 0;
};

// The material the games use for shots and walls: massless by density, fully elastic, frictionless.
constexpr eng::PhysicsMaterial kElastic{0, 1, 0};

// Gravity is switched off here too, so a body's velocity changes only through contacts, damping or
// the test itself.
inline void applyMasks(eng::PhysicsBody* b, const Masks& m) {
    b->setCategoryBitmask(m.category);
    b->setCollisionBitmask(m.collision);
    b->setContactTestBitmask(m.contactTest);
    b->setGroup(m.group);
    b->setGravityEnable(false);
}

class PhysicsFixture : public ::testing::Test {
protected:
    // The pointers serve for comparison only: a reported node may have been removed and deleted
    // since.
    struct Report {
        eng::Node* a;
        eng::Node* b;
    };

    void SetUp() override {
        coretest::resetDirectorWithPlainView();
        auto* d = eng::Director::getInstance();
        scene = eng::Scene::createWithPhysics();
        d->runWithScene(scene);
        world = scene->getPhysicsWorld();
        auto listener = eng::EventListenerPhysicsContact::create();
        listener->onContactBegin = [this](eng::PhysicsContact& c) {
            reports.push_back({c.getNodeA(), c.getNodeB()});
            // The pair is already stored by now, so it counts even if the callback removes a node
            // or declines the contact. `answer` is used only while `onContact` is empty.
            return onContact ? onContact(c) : answer;
        };
        d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), scene);
    }
    void TearDown() override { eng::Director::getInstance()->purge(); }

    static void advance(float seconds, float fps = 60) {
        // Rounding keeps a product that falls just short of a whole number from losing a frame;
        // 0.1 s at 60 fps gives 6 steps.
        int frames = static_cast<int>(std::lround(seconds * fps));
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->step(1.0f / fps);
    }

    // `at` is in the coordinates of `parent` when one is given, otherwise in those of the scene.
    eng::Node* addCircle(const eng::Vec2& at, float radius, const Masks& m = {},
                         const eng::PhysicsMaterial& mat = kElastic, eng::Node* parent = nullptr) {
        eng::Node* n = eng::Node::create();
        n->setPosition(at);
        n->setPhysicsBody(eng::PhysicsBody::createCircle(radius, mat));
        applyMasks(n->getPhysicsBody(), m);
        (parent ? parent : scene)->addChild(n);
        return n;
    }

    eng::Node* addStaticBox(const eng::Vec2& at, const eng::Size& size, const Masks& m = {},
                            const eng::PhysicsMaterial& mat = kElastic) {
        eng::Node* n = eng::Node::create();
        n->setPosition(at);
        n->setPhysicsBody(eng::PhysicsBody::createBox(size, mat));
        n->getPhysicsBody()->setDynamic(false);
        applyMasks(n->getPhysicsBody(), m);
        scene->addChild(n);
        return n;
    }

    // Looks at both sides of a pair, since the order of A and B is not something a test can rely
    // on.
    size_t reportsWith(const eng::Node* n) const {
        size_t count = 0;
        for (auto& r : reports)
            if (r.a == n || r.b == n) ++count;
        return count;
    }

    eng::Scene* scene = nullptr;
    eng::PhysicsWorld* world = nullptr;
    std::vector<Report> reports;
    bool answer = true;
    std::function<bool(eng::PhysicsContact&)> onContact;
};

} // namespace physicstest
