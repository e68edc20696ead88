// A billiard break: 16 balls on a table with 6 polygon cushions and the pocket posts, a cue ball at
// 2000 units per second into the rack, then 10 s of game time in 1/60 s frames through the director.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

using eng::Node;
using eng::PhysicsBody;
using eng::Vec2;

// Used both to centre the rack and the cue ball, at x = 171.5, and as the right-hand limit when
// balls are counted as off the table.
constexpr float kTableWidth = 343;
constexpr eng::PhysicsMaterial kCushion{0, 1, 0};
constexpr eng::PhysicsMaterial kBall{1, 1, 0};
constexpr eng::PhysicsMaterial kPost{0, 0, 0};

// Corner points in the table's own coordinates, so these bodies need no position of their own. The
// winding is mixed: with y up, the first outline runs counter-clockwise and the third clockwise.
const std::vector<std::vector<Vec2>> kCushions = {
    {{40, 570}, {0, 614}, {0, 325}, {40, 353}},       {{40, 286}, {0, 320}, {0, 30}, {40, 70}},
    {{302, 570}, {343, 614}, {343, 325}, {302, 353}}, {{302, 288}, {343, 320}, {343, 30}, {302, 70}},
    {{27, 640}, {309, 640}, {274, 599}, {68, 599}},   {{69, 46}, {273, 46}, {313, 3}, {26, 3}},
};
const Vec2 kPockets[] = {{34, 604}, {23, 322}, {34, 41}, {304, 604}, {316, 322}, {305, 41}};
const Vec2 kBackstops[] = {{9, 633}, {332, 634}, {355, 324}, {336, 11}, {5, 14}, {-13, 325}};

// Category and collision masks are the same for every body here; only the contact test differs, 1
// for balls and pocket posts, 0 for cushions and backstops.
void setMasks(PhysicsBody* b, int contactTest) {
    b->setGravityEnable(false);
    b->setCategoryBitmask(1);
    b->setCollisionBitmask(1);
    b->setContactTestBitmask(contactTest);
}

// The default position, the table's origin, suits cushions; round bodies pass their centre. The
// body is set up before it is moved into the node, because `body` is empty afterwards.
Node* addStatic(Node* table, std::unique_ptr<PhysicsBody> body, int contactTest, const Vec2& at = {}) {
    Node* n = Node::create();
    n->setPosition(at);
    body->setDynamic(false);
    setMasks(body.get(), contactTest);
    n->setPhysicsBody(std::move(body));
    table->addChild(n);
    return n;
}

// The circle of radius 25 shrinks with the node to 25 * 0.7 = 17.5, so a ball is 35 units across;
// the rack spacing in buildTable depends on that.
Node* addBall(Node* table, const Vec2& at) {
    Node* n = Node::create();
    n->setContentSize({50, 50});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(at);
    n->setScale(0.7f); // a 50-unit picture drawn at 0.7: the body follows the scale
    auto body = PhysicsBody::createCircle(25, kBall);
    setMasks(body.get(), 1);
    body->setRotationEnable(false);
    body->setLinearDamping(1);
    n->setPhysicsBody(std::move(body));
    table->addChild(n, 1, "ball");
    return n;
}

int64_t g_contacts = 0;

// Plain pointers to the current table's balls, the cue ball last. buildTable empties the list as
// soon as it has purged the director.
std::vector<Node*> g_balls;

Node* buildTable() {
    auto* d = eng::Director::getInstance();
    d->purge();
    g_balls.clear();
    eng::Scene* scene = eng::Scene::createWithPhysics();
    Node* table = Node::create();
    table->setPosition(107, 325);
    scene->addChild(table, 1, "billiard");
    for (const auto& c : kCushions) addStatic(table, PhysicsBody::createPolygon(c, kCushion), 0);
    for (const Vec2& p : kPockets)
        addStatic(table, PhysicsBody::createCircle(8, kPost), 1, p)->setName("dong");
    for (const Vec2& p : kBackstops) addStatic(table, PhysicsBody::createCircle(30, kPost), 0, p);
    // Row r holds r balls. Rows are 30.310888 apart, which is 17.5 * sqrt(3), so neighbours'
    // centres lie 35 apart and the balls just touch. Row 5 runs from x = 101.5 to 241.5 at y of
    // about 541.
    for (int r = 1, i = 0; r <= 5; ++r)
        for (int j = 0; j < r; ++j, ++i)
            g_balls.push_back(
                addBall(table, {kTableWidth / 2 - 17.5f * (r - 1) + 35 * j, 420 + 30.310888f * (r - 1)}));
    Node* cue = addBall(table, {kTableWidth / 2, 182});
    g_balls.push_back(cue);
    cue->setName("bai_qiu");
    auto listener = eng::EventListenerPhysicsContact::create();
    listener->onContactBegin = [](eng::PhysicsContact&) {
        ++g_contacts;
        return true;
    };
    d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(std::move(listener), scene);
    d->runWithScene(scene);
    d->step(1.0f / 60); // the scene is on stage, bodies in the world
    return cue;
}

void BM_BilliardBreakTenSeconds(benchmark::State& state) {
    int64_t contacts = 0, offTable = 0;
    float cueTravel = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Node* cue = buildTable();
        // Reset after buildTable, whose own step could already have counted contacts.
        g_contacts = 0;
        Vec2 start = cue->getPosition();
        // Slightly off the vertical, about (99.9, 1997.5), so the cue ball does not meet the rack
        // along its line of symmetry.
        cue->getPhysicsBody()->setVelocity(Vec2(0.05f, 1).getNormalized() * 2000);
        state.ResumeTiming();
        for (int frame = 0; frame < 600; ++frame) eng::Director::getInstance()->step(1.0f / 60);
        state.PauseTiming();
        contacts = g_contacts;
        cueTravel = cue->getPosition().distance(start);
        offTable = 0;
        for (Node* b : g_balls) {
            Vec2 p = b->getPosition();
            // Ball positions are relative to the table node, so they compare directly with its
            // limits. A ball counts once its centre is outside.
            if (p.x < 0 || p.x > kTableWidth || p.y < 0 || p.y > 640) ++offTable;
        }
        eng::Director::getInstance()->purge();
        state.ResumeTiming();
    }
    // The counters describe the last iteration, not a sum or an average over all of them.
    state.counters["contacts"] = static_cast<double>(contacts);
    state.counters["cue_displacement"] = cueTravel;
    state.counters["balls_off_table"] = static_cast<double>(offTable);
}
BENCHMARK(BM_BilliardBreakTenSeconds)->Unit(benchmark::kMillisecond);

} // namespace
