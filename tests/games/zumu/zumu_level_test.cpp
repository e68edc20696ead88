// The marble game on its layer: the scene on three screens, aiming, swapping and firing, shots joining the
// chain or leaving the screen, runs removed and scored, the ends, pause and a track that cannot be read.

#include "tests/ui/ShellFixture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/core/RenderQueue.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/physics/PhysicsBody.h"
#include "games/zumu/CZumuLevel.h"
#include "ui/CPopDlg.h"

namespace {

using namespace shelltest;
using tg::ZumuChain;
// The indices and expected pictures in these tests count on a spacing of 125 points: at 0.4 units
// a point, neighbours on the straight track stand 50 units apart.
constexpr int S = ZumuChain::kSpacing;

// Packs a point as eight bytes, x then y, which is the form readTrack() hands to the level. The
// float bits are copied as they are, so the 1126 points of the straight track become 9008 bytes.
std::vector<uint8_t> bytesOf(const std::vector<tg::TrackPoint>& points) {
    std::vector<uint8_t> out(points.size() * 8);
    for (size_t i = 0; i < points.size(); ++i) {
        std::memcpy(&out[8 * i], &points[i].x, 4); // the test machines are little-endian
        std::memcpy(&out[8 * i + 4], &points[i].y, 4);
    }
    return out;
}

// A straight track along y = 560, 0.4 units a point, left to right across the design area: marble i sits
// at x = 0.4 i, 260 above the shooter.
constexpr float kLineY = 560;
// The loop includes 1125, so the track has 1126 points and ends at x = 450, the right edge of the
// design area. Tests that push a marble over the end rely on 1125 being the last index.
std::vector<tg::TrackPoint> straightTrack() {
    std::vector<tg::TrackPoint> t;
    for (int i = 0; i <= 1125; ++i) t.push_back({0.4f * i, kLineY});
    return t;
}

// Every point in the top left corner: the chain sits out of the way.
std::vector<tg::TrackPoint> cornerTrack() { return std::vector<tg::TrackPoint>(30000, {5, 795}); }

// The setup a test wants for its level. The defaults give the ordinary game, and bytes is ignored
// while shippedTrack is true, so a test with its own track must clear that flag as well.
struct Board {
    bool shippedTrack = true;
    std::vector<uint8_t> bytes;             // the track otherwise
    std::vector<std::pair<int, int>> chain; // (colour, index); empty: the usual first marble
    // Set both or neither: a negative loaded colour skips the setting altogether, while next is
    // passed on without a check of its own.
    int loaded = -1, next = -1;             // shooter colours, if set
    bool frozen = false;                    // the chain does not roll
};

class TestZumu : public tg::CZumuLevel {
public:
    // Static because createLevelScene() builds the layer from its type alone, with no argument to
    // carry a board. It has to be filled before the scene is created, and since it outlives the
    // level, TearDown() puts the defaults back for the next test.
    static inline Board board;

protected:
    std::vector<uint8_t> readTrack() const override {
        return board.shippedTrack ? CZumuLevel::readTrack() : board.bytes;
    }
    // With an empty list the base class lays its own first marble and the loop does nothing; a
    // listed chain replaces that marble rather than adding to it.
    void layChain() override {
        if (board.chain.empty()) CZumuLevel::layChain();
        for (auto [colour, index] : board.chain) placeChainMarble(colour, index);
        if (board.loaded >= 0) setShooterColours(board.loaded, board.next);
    }
    // Skipping the base tick stops the roll, yet the hit tests still see slots open, commit and
    // score on a frozen chain. They depend on insertion running outside this tick.
    void gameTick(float dt) override {
        if (!board.frozen) CZumuLevel::gameTick(dt);
    }
};

class ZumuLevelTest : public ShellTest {
protected:
    // The log sink is dropped first: the sinks set below hold references to vectors local to a
    // test body, which are gone by now, so a line logged during the base teardown must not reach
    // them.
    void TearDown() override {
        eng::setLogSink({});
        TestZumu::board = {};
        ShellTest::TearDown();
    }
    // The order matters: the board is in place before the scene is made, because the layer reads
    // it while it sets itself up. One frame is then stepped before the layer is looked up.
    tg::CZumuLevel* start(Board board = {}, eng::Size frame = {450, 800}) {
        boot(frame);
        TestZumu::board = std::move(board);
        tg::g_ePlayType = tg::kGameZumu;
        eng::Director::getInstance()->replaceScene(
            tg::createLevelScene<TestZumu>(tg::SceneKind::WithPhysics));
        h->step(1);
        return level();
    }
    // A frozen chain on the straight track; the shooter loaded with `loaded`.
    tg::CZumuLevel* startOnLine(std::vector<std::pair<int, int>> chain, int loaded = 0, int next = 1) {
        Board s;
        s.shippedTrack = false;
        s.bytes = bytesOf(straightTrack());
        s.chain = std::move(chain);
        s.loaded = loaded;
        s.next = next;
        s.frozen = true;
        return start(std::move(s));
    }
    // Casts to the game's own class, not to TestZumu, so it serves both the levels made by start()
    // and the one opened through the game select. It gives null when another layer is showing.
    tg::CZumuLevel* level() { return dynamic_cast<tg::CZumuLevel*>(layer()); }
    eng::Node* shooter() { return level()->getChildByName("shooter"); }
    // A shot is found by its name among the layer's children, so null means that none is in
    // flight. The recoil comes before the launch, so null is also the answer for the first 0.1 s
    // after firing.
    eng::Node* shot() { return level()->getChildByName("test"); }
    eng::Vec2 shooterAt() { return shooter()->getPosition(); }
    // Fires at the point of track index i (a release there).
    void fireAt(int i) {
        // The point is taken once, before the touch begins: the press turns the shooter towards it
        // and the release at the same place fires.
        const eng::Vec2 p = level()->pathPoint(i);
        h->touch(eng::TouchPhase::Began, p.x, p.y);
        h->touch(eng::TouchPhase::Ended, p.x, p.y);
    }
    // The chain as a picture of 125-point slots from index `base` ('?' for a marble off that grid).
    std::string picture(int base = 0) {
        // Letters are placed by index, so the order of the map does not matter. With base 375, a
        // marble of colour 2 at index 500 is 125 points on, which is slot 1: the string grows to
        // two characters and reads ".C". One marble before the base or between slots turns the
        // whole answer into "?", so a chain that has not settled cannot pass for a settled one.
        std::string out;
        for (auto& [id, z] : level()->chain()->marbles()) {
            const int off = z.index - base;
            if (off < 0 || off % S) return "?";
            const size_t slot = static_cast<size_t>(off / S);
            if (out.size() <= slot) out.resize(slot + 1, '.');
            out[slot] = static_cast<char>('A' + z.colour);
        }
        return out;
    }
    int dialogs() {
        int n = 0;
        for (eng::Node* c : level()->getChildren())
            n += c->getTag() == tg::kPopTag || c->getTag() == tg::kPopLeavingTag;
        return n;
    }
    // Counts plays in the recorded sounds, so a test clears the record first if it wants its own
    // hits alone.
    int hits() { return countSounds(h->sounds(), "play", "my/sound/pz.mp3"); }
    int clicks() { return countSounds(h->sounds(), "play", "my/sound/btn.mp3"); }
};

// Goes through the shell's screens instead of start(), so the level opened here takes no board: it
// is the way a player reaches the game.
TEST_F(ZumuLevelTest, OpensFromItsTileOnTheGameSelect) {
    boot();
    h->tap(225, 400); // "play"
    ASSERT_TRUE(waitFor("CPlayLevels"));
    h->tap(116.7f, 296.4f); // the "Zumu" tile on the first page
    ASSERT_TRUE(waitFor("CZumuLevel"));
    EXPECT_EQ(tg::g_ePlayType, tg::kGameZumu);
    EXPECT_EQ(level()->scoreKeyName(), "score_4");
    ASSERT_NE(level()->chain(), nullptr);
    EXPECT_GT(level()->chain()->pointCount(), 5000) << "the shipped track";
}

class ZumuScreens : public ZumuLevelTest, public ::testing::WithParamInterface<eng::Size> {};

// The board lists no chain, so the base class lays its single marble. With all 30000 points in one
// spot, that marble is in the corner whatever its index, out of the way of the eight shots.
TEST_P(ZumuScreens, ShooterTrackAndKillZonesSitByTheScreenAndEveryMissLeaves) {
    Board s;
    s.shippedTrack = false;
    s.bytes = bytesOf(cornerTrack());
    s.frozen = true;
    auto* l = start(s, GetParam());
    const eng::Vec2 o = tg::g_vStart;
    const float w = tg::g_viewSize.width, hgt = tg::g_viewSize.height;
    // Design coordinates are shifted by g_vStart, which is how the shooter keeps its place in the
    // design area on a frame of another shape. The kill zones below go by the whole view size
    // instead.
    EXPECT_EQ(shooterAt(), eng::Vec2(o.x + 225, o.y + 300));
    auto* loaded = shooter()->getChildByName("fa_she");
    auto* next = shooter()->getChildByName("next_ball");
    ASSERT_TRUE(loaded && next);
    EXPECT_EQ(loaded->getPosition(), eng::Vec2(45, 90)) << "on the shooter's top edge";
    EXPECT_NEAR(next->getPositionX(), 45 + 66, 1e-3) << "beside the shooter, clear of it";
    EXPECT_NEAR(next->getPositionY(), 45 - 22, 1e-3);
    EXPECT_FLOAT_EQ(next->getScale(), 0.6f);
    EXPECT_EQ(shooter()->getChildByName("eyeL")->getOpacity(), 0);
    EXPECT_EQ(l->pathPoint(0), eng::Vec2(o.x + 5, o.y + 795)) << "the track in the layer's coordinates";
    ASSERT_EQ(l->marbleSprites().size(), 1u);
    EXPECT_EQ(l->marbleSprites().begin()->second->getPosition(), l->pathPoint(0));

    std::vector<eng::Vec2> zones;
    // The comparison is of vectors, so the order of creation counts too: top, bottom, left, right,
    // each centred 50 units beyond its edge.
    for (eng::Node* c : l->getChildren())
        if (c->getName() == "qiang") zones.push_back(c->getPosition());
    EXPECT_EQ(zones,
              (std::vector<eng::Vec2>{{w / 2, hgt + 50}, {w / 2, -50}, {-50, hgt / 2}, {w + 50, hgt / 2}}));

    // Shots in eight directions (the chain is far off in its corner) leave the screen with their trails,
    // and the next one can go at once.
    for (float aim : {0.f, 45.f, 90.f, 135.f, 180.f, 225.f, -90.f, -45.f}) {
        ASSERT_TRUE(l->playMove("fire " + std::to_string(aim))) << aim;
        // Seven frames at 60 a second are just over the 0.1 s of recoil, so the shot has been
        // launched but is still close to the shooter.
        h->step(7);
        ASSERT_NE(shot(), nullptr) << aim;
        EXPECT_EQ(l->trailCount(), 1u);
        // At 900 units a second, 1.2 s allow 1080 units of flight, against 500 from the shooter up
        // to the top of the design area. The shot has to be gone by then or the next "fire" would
        // be refused.
        h->advance(1.2f);
        EXPECT_EQ(shot(), nullptr) << "a shot at " << aim << " is still on the layer";
        EXPECT_EQ(l->trailCount(), 0u);
    }
    // The marble laid at the start is still alone, so none of the eight shots joined the chain on
    // its way out.
    EXPECT_EQ(l->chain()->marbles().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, ZumuScreens,
                         ::testing::Values(eng::Size(450, 800), eng::Size(600, 1300), eng::Size(1000, 800)),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });

// Rotation is in degrees clockwise from straight up. A touch 100 to the right gives 90, and one
// 100 to the left and 100 up gives -45.
TEST_F(ZumuLevelTest, TheShooterTurnsTowardsTheTouchButNotForOneOnItself) {
    startOnLine({{0, 1000}});
    const eng::Vec2 s = shooterAt();
    h->touch(eng::TouchPhase::Began, s.x + 100, s.y);
    EXPECT_FLOAT_EQ(shooter()->getRotation(), 90);
    h->touch(eng::TouchPhase::Moved, s.x - 100, s.y + 100);
    EXPECT_FLOAT_EQ(shooter()->getRotation(), -45);
    h->touch(eng::TouchPhase::Moved, s.x + 10, s.y - 10);
    EXPECT_FLOAT_EQ(shooter()->getRotation(), -45) << "inside the shooter nothing turns";
    h->touch(eng::TouchPhase::Cancelled, s.x, s.y);
    EXPECT_EQ(shot(), nullptr);
}

TEST_F(ZumuLevelTest, AFingerDownBeforeADialogNeitherTurnsNorFiresBehindIt) {
    // The back key opens the pause dialog; the end of the game opens the result one.
    for (bool pause : {true, false}) {
        // Each round boots a fresh level, so the dialog of the first does not carry over into the
        // second.
        auto* l = startOnLine({{0, 1000}}, 2, 3);
        const eng::Vec2 s = shooterAt();
        h->touch(eng::TouchPhase::Began, s.x + 100, s.y);
        ASSERT_FLOAT_EQ(shooter()->getRotation(), 90);
        if (pause)
            h->key(6);
        else
            l->endGame();
        ASSERT_FALSE(l->isPlaying());
        h->clearSounds();
        // The name moves from sprite to sprite on a swap and on a shot, so finding the same
        // pointer under it afterwards shows that neither happened.
        auto* loaded = shooter()->getChildByName("fa_she");
        h->touch(eng::TouchPhase::Moved, s.x - 100, s.y + 100);
        h->touch(eng::TouchPhase::Ended, s.x - 100, s.y + 100);
        // Twelve frames are 0.2 s, longer than the recoil, so a shot wrongly fired would be on the
        // layer by now instead of still waiting to launch.
        h->step(12);
        EXPECT_FLOAT_EQ(shooter()->getRotation(), 90) << pause;
        EXPECT_EQ(shot(), nullptr) << pause;
        EXPECT_EQ(shooter()->getChildByName("fa_she"), loaded) << pause;
        EXPECT_EQ(clicks(), 0) << pause;
    }
}

TEST_F(ZumuLevelTest, AReleaseOnTheShooterSwapsTheMarblesAndTheSpaceBarDoesToo) {
    startOnLine({{0, 1000}}, 2, 3);
    const eng::Vec2 s = shooterAt();
    // Both sprites are held by pointer because the swap exchanges their names at once, while their
    // positions and scales follow over the next 0.2 s. The shooter is busy for that time and
    // refuses another swap.
    auto* loaded = shooter()->getChildByName("fa_she");
    auto* next = shooter()->getChildByName("next_ball");
    h->tap(s.x, s.y);
    EXPECT_EQ(loaded->getName(), "next_ball");
    EXPECT_EQ(next->getName(), "fa_she");
    EXPECT_TRUE(level()->shooter().busy);
    h->tap(s.x, s.y);
    EXPECT_EQ(loaded->getName(), "next_ball") << "a release during the swap does nothing";
    h->advance(0.2f);
    EXPECT_FALSE(level()->shooter().busy);
    EXPECT_EQ(next->getPosition(), eng::Vec2(45, 90));
    EXPECT_FLOAT_EQ(next->getScale(), 1);
    EXPECT_EQ(next->getLocalZOrder(), 1);
    EXPECT_NEAR(loaded->getPositionX(), 45 + 66, 1e-3);
    EXPECT_NEAR(loaded->getPositionY(), 45 - 22, 1e-3);
    EXPECT_FLOAT_EQ(loaded->getScale(), 0.6f) << "the next marble shows small beside the shooter";
    EXPECT_EQ(loaded->getLocalZOrder(), -1);
    EXPECT_EQ(shot(), nullptr);
    h->key(static_cast<int>(eng::KeyCode::KEY_SPACE));
    EXPECT_EQ(loaded->getName(), "fa_she");
    h->advance(0.2f);
    // Two swaps bring the first marble back: its tag is its colour, the 2 that the board loaded.
    EXPECT_EQ(loaded->getTag(), 2);
    EXPECT_EQ(loaded->getPosition(), eng::Vec2(45, 90));
}

TEST_F(ZumuLevelTest, ATapOnTheNextMarbleWhereItPeeksOutSwapsAndNeitherTurnsNorFires) {
    startOnLine({{0, 1000}}, 2, 3);
    // The swap of the first round exchanges the names, so the next marble is looked up anew in the
    // second. Turned by 180 degrees, it peeks out on the opposite side of the shooter.
    for (float aim : {0.0f, 180.0f}) {
        ASSERT_TRUE(level()->playMove("aim " + std::to_string(aim)));
        auto* next = shooter()->getChildByName("next_ball");
        // Its far edge, outside the shooter's box.
        const eng::Vec2 edge = shooter()->convertToWorldSpace(next->getPosition() + eng::Vec2(0, -13));
        // Guards the setup: a point inside the box would swap anyway as a tap on the shooter, and
        // the test would prove nothing about the part that sticks out.
        ASSERT_FALSE(shooter()->getBoundingBox().containsPoint(edge)) << aim;
        h->tap(edge.x, edge.y);
        // Long enough for the swap to finish, without which the second round's tap would be
        // ignored, and for a shot fired by mistake to appear.
        h->step(12);
        EXPECT_EQ(shot(), nullptr) << aim;
        EXPECT_FLOAT_EQ(shooter()->getRotation(), aim);
        EXPECT_EQ(next->getName(), "fa_she") << aim;
    }
}

TEST_F(ZumuLevelTest, FiringReloadsRecoilsAndLaunchesOneShotAlongTheAim) {
    startOnLine({{0, 1000}}, 2, 3);
    h->clearSounds();
    // Firing promotes this sprite to "fa_she" at once and puts a new one under its old name, hence
    // the comparison of pointers further down.
    auto* next = shooter()->getChildByName("next_ball");
    ASSERT_TRUE(level()->playMove("fire 90"));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(next->getName(), "fa_she");
    auto* fresh = shooter()->getChildByName("next_ball");
    ASSERT_NE(fresh, next);
    EXPECT_FLOAT_EQ(fresh->getScale(), 0.6f);
    EXPECT_EQ(fresh->getPhysicsBody()->getCategoryBitmask(), 1);
    EXPECT_FALSE(level()->playMove("fire 0")) << "busy reloading";
    h->step(7); // the recoil ends after 0.1 s
    auto* s = shot();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTag(), 2) << "the loaded colour";
    EXPECT_EQ(s->getLocalZOrder(), 5);
    // An aim of 90 points right, so the whole speed of 900 lies along x and none along y.
    EXPECT_NEAR(s->getPhysicsBody()->getVelocity().x, 900, 0.01);
    EXPECT_NEAR(s->getPhysicsBody()->getVelocity().y, 0, 0.01);
    EXPECT_NEAR(s->getPositionY(), shooterAt().y, 0.5) << "it left from the shooter's edge, turned right";
    EXPECT_GT(s->getPositionX(), shooterAt().x + 40);
    h->advance(0.1f);
    EXPECT_FALSE(level()->shooter().busy);
    // Point 1000 is at x = 400, y = 560 in the design area, 175 right of the shooter and 260 above
    // it, so the release should turn it to about 34 degrees. The shooter is no longer busy here;
    // it is the shot in flight that holds back the next one.
    const eng::Vec2 p = level()->pathPoint(1000);
    h->tap(p.x, p.y);
    EXPECT_NEAR(shooter()->getRotation(), tg::aimAngle(p.x - shooterAt().x, p.y - shooterAt().y), 1e-3);
    EXPECT_EQ(shooter()->getChildByName("next_ball"), fresh) << "while a shot flies a release only turns";
}

// One shot of colour A into a standing chain. In the expected picture the first character stands
// for index 375, so a leading dot means that nothing is left there.
struct HitCase {
    const char* name;
    std::vector<std::pair<int, int>> chain;
    int target;        // index of the marble shot at, from straight below or slanting
    const char* after; // the chain from index 375 once everything has settled
    int points;
};

class ZumuHits : public ZumuLevelTest, public ::testing::WithParamInterface<HitCase> {};

// The shot takes the hit marble's index, and that marble and those ahead of it move on by 125. In
// OneAheadOneBehindGo this gives A at 500, 625 and 750 with C pushed to 875; the three As go, C
// falls back 375 points to 500, and the picture is ".C".
TEST_P(ZumuHits, GoInBesideTheHitMarbleAndThreeOfAColourGo) {
    const HitCase& c = GetParam();
    auto* l = startOnLine(c.chain);
    h->clearSounds();
    fireAt(c.target);
    // Waits up to 120 frames, two seconds, for the touch and stops on the very frame the slot
    // opens, since the slot can be examined only before it commits.
    for (int i = 0; i < 120 && !l->chain()->inserting(); ++i) h->step(1);
    ASSERT_TRUE(l->chain()->inserting()) << "the shot met the chain";
    EXPECT_EQ(l->chain()->slotIndex(), c.target) << "beside the hit marble, nearest first";
    EXPECT_EQ(l->trailCount(), 0u);
    EXPECT_FALSE(l->playMove("fire 0")) << "no shot while a slot is open";
    h->advance(0.9f);
    EXPECT_FALSE(l->chain()->inserting());
    // RunsThatMeetAcrossTheGapStay ends as "CCC": the two Cs ahead fall back against the one at
    // 375, and closing up does not start another removal although three of a colour now touch.
    EXPECT_EQ(picture(375), c.after);
    EXPECT_EQ(l->score(), c.points);
    EXPECT_EQ(hits(), c.points ? 1 : 0);
    // One burst for each marble removed: 18 points go with three marbles and 35 with five, the
    // four in the chain and the shot itself.
    EXPECT_EQ(l->burstCount(), c.points ? 3u + (c.points > 18 ? 2u : 0u) : 0u);
    EXPECT_EQ(shot(), nullptr);
    EXPECT_EQ(l->marbleSprites().size(), l->chain()->marbles().size());
    // Sprites are looked up by the chain's own ids, so this also catches a joined shot left
    // without a sprite or drawn away from its index.
    for (auto& [id, z] : l->chain()->marbles()) {
        EXPECT_EQ(l->marbleSprite(id)->getPosition(), l->pathPoint(z.index));
        EXPECT_EQ(l->marbleSprite(id)->getLocalZOrder(), 1) << "a joined shot is a chain marble";
    }
    EXPECT_TRUE(l->playMove("fire 0")) << "the shooter is free again";
}

// Colours: A = 0 (the loaded one), B = 1, C = 2.
INSTANTIATE_TEST_SUITE_P(
    All, ZumuHits,
    ::testing::Values(HitCase{"OneAheadOneBehindGo", {{0, 500}, {0, 625}, {2, 750}}, 625, ".C", 18},
                      HitCase{"AnotherColourBetweenStays", {{0, 500}, {1, 625}, {0, 750}}, 625, ".AABA", 0},
                      HitCase{"FourInARowAndTheShotGo",
                              {{2, 375}, {0, 500}, {0, 625}, {0, 750}, {0, 875}, {1, 1000}},
                              625,
                              "CB",
                              35},
                      HitCase{"RunsThatMeetAcrossTheGapStay",
                              {{2, 375}, {0, 500}, {0, 625}, {2, 750}, {2, 875}},
                              625,
                              "CCC",
                              18}),
    [](const auto& info) { return std::string(info.param.name); });

// The aim is in degrees clockwise from straight up, so 200 points down and a little to the left,
// away from the chain.
struct GuideCase {
    const char* name;
    float aim;
    tg::ShotPath::End end;
};

class ZumuGuide : public ZumuLevelTest, public ::testing::WithParamInterface<GuideCase> {};

// Aimed by a held finger at a chain standing still, the guide ends where the shot fired at that aim is seen
// to touch it: the physics step finds the touch at most one sub-step (1/120 s at 900, 7.5 units) after it
// happens, on the path. A shot that meets nothing leaves the screen where the guide does.
TEST_P(ZumuGuide, EndsWhereTheShotFirstTouchesTheChain) {
    const GuideCase& c = GetParam();
    // No marble here has the shooter's colour 0, so the shot cannot complete a run and the chain
    // stays put until it is touched.
    auto* l = startOnLine({{1, 250}, {1, 375}, {2, 500}, {1, 625}, {2, 750}, {1, 875}});
    const float a = c.aim * 3.14159265f / 180;
    // Sine gives x and cosine y because the angle starts from straight up. The finger is held 150
    // units out, clear of the shooter, where a touch would not turn it; at 25 degrees that is
    // about 63 right and 136 up.
    const eng::Vec2 at = shooterAt() + eng::Vec2(std::sin(a), std::cos(a)) * 150;
    h->touch(eng::TouchPhase::Began, at.x, at.y);
    h->step(1);
    ASSERT_TRUE(l->aimGuide().visible()) << "shown while the finger aims";
    // Copied while the finger is still down, because the release takes the guide away and the rest
    // of the test measures against it.
    const tg::ShotPath path = l->aimGuide().path();
    ASSERT_EQ(path.end, c.end);
    h->touch(eng::TouchPhase::Ended, at.x, at.y);
    h->step(1);
    EXPECT_FALSE(l->aimGuide().visible()) << "gone with the shot";
    h->step(6);
    eng::Node* flying = shot();
    // The pointer is kept because the position is needed at the moment of contact, when the shot
    // may no longer be found under its flying name.
    ASSERT_NE(flying, nullptr);
    const tg::ShotPoint end = path.endPoint(), from = path.points.front();
    const eng::Vec2 d = eng::Vec2(end.x - from.x, end.y - from.y).getNormalized();
    if (c.end == tg::ShotPath::End::Away) {
        for (int i = 0; i < 120 && shot(); ++i) h->step(1);
        EXPECT_EQ(shot(), nullptr) << "it left the screen";
        EXPECT_FALSE(l->chain()->inserting()) << "without touching the chain";
        EXPECT_NEAR(end.y, 0, 1e-3) << "the guide runs off the bottom edge";
        return;
    }
    for (int i = 0; i < 120 && !l->chain()->inserting(); ++i) h->step(1);
    ASSERT_TRUE(l->chain()->inserting()) << "it met the chain";
    // Splits the gap between contact and guide end in two: the dot product is the distance along
    // the flight, up to 7.5 units for one sub-step and a little slack, and the cross product is
    // the distance to the side.
    const eng::Vec2 off = flying->getPosition() - eng::Vec2(end.x, end.y);
    EXPECT_GE(off.dot(d), -0.5f);
    EXPECT_LE(off.dot(d), 8);
    EXPECT_LT(std::abs(off.cross(d)), 1) << "on the guide's line";
}

INSTANTIATE_TEST_SUITE_P(All, ZumuGuide,
                         ::testing::Values(GuideCase{"StraightUp", 0, tg::ShotPath::End::Target},
                                           GuideCase{"SlantingRight", 25, tg::ShotPath::End::Target},
                                           GuideCase{"SlantingLeft", -25, tg::ShotPath::End::Target},
                                           GuideCase{"DownAndAway", 200, tg::ShotPath::End::Away}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZumuLevelTest, APushPastTheEndEndsTheGameOnceThoughTheSlotCommitsLater) {
    // The shot takes index 1050 and would push this marble to 1175, past the last point at 1125.
    // The push alone must end the game, before the slot commits.
    auto* l = startOnLine({{1, 1050}});
    h->clearHostCalls();
    fireAt(1050);
    for (int i = 0; i < 120 && !l->isGameOver(); ++i) h->step(1);
    ASSERT_TRUE(l->isGameOver()) << "pushed past point 1125";
    EXPECT_TRUE(l->chain()->inserting()) << "the slot's commit is still to come";
    EXPECT_EQ(dialogs(), 1);
    // Half a second lets the slot commit after the game is already over, which is where a second
    // ending would show up as another dialog or another interstitial.
    h->advance(0.5f);
    EXPECT_EQ(dialogs(), 1) << "the commit does not end the game again";
    EXPECT_EQ(count(h->hostCalls(), "ShowInterstitial"), 1);
    EXPECT_FALSE(l->chain()->chainLocked());
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
}

TEST_F(ZumuLevelTest, ARealGameRollsToTheHoleStandsStillWhilePausedAndEndsThroughTheFrame) {
    auto* l = start();
    h->advance(2);
    const ZumuChain& chain = *l->chain();
    // The first entry of the map is the marble furthest along the track, so its index tells how
    // far the whole chain has come.
    auto front = [&] { return chain.marbles().begin()->second.index; };
    const int before = front();
    EXPECT_GT(before, 1000) << "the rush";
    h->key(6);
    ASSERT_TRUE(l->isPaused());
    h->advance(2);
    EXPECT_EQ(front(), before);
    h->key(6);
    h->advance(0.5f);
    EXPECT_GT(front(), before);
    // Allows up to 200 seconds of play for the chain to reach the hole, so a chain that stalls
    // fails the next line instead of hanging the test.
    for (int s = 0; s < 200 && !l->isGameOver(); ++s) h->advance(1);
    ASSERT_TRUE(l->isGameOver());
    // The leading marble stops within the last 100 points but still on a valid index: the game
    // ends before it runs off the track.
    EXPECT_GT(front(), chain.pointCount() - 100);
    EXPECT_LT(front(), chain.pointCount());
    EXPECT_GT(chain.marbles().size(), 30u) << "a full track";
    EXPECT_EQ(tg::g_ePopType, tg::kPopFailure);
    const int at = front();
    h->advance(1);
    EXPECT_EQ(front(), at);
}

// The quad a node draws, as the renderer would be handed it.
struct LastQuad : eng::RenderQueue {
    eng::Vertex quad[4];
    void addQuad(eng::Texture2D*, const eng::GLProgram*, eng::BlendMode, const eng::Vertex q[4]) override {
        std::copy(q, q + 4, quad);
    }
    void addTriangles(eng::Texture2D*, const eng::GLProgram*, eng::BlendMode, const eng::Vertex*, size_t,
                      const uint16_t*, size_t) override {}
    float pixelsPerUnit() const override { return 1; }
    eng::Color4B nodeColor() const override { return {255, 255, 255, 255}; }
    // The mean of the four corners is the middle of the quad even when the sprite is rotated, as a
    // rolling marble may be.
    float centreX() const { return (quad[0].x + quad[1].x + quad[2].x + quad[3].x) / 4; }
};

TEST_F(ZumuLevelTest, TheRollingChainIsDrawnMovingEveryFrameWhileItsBodiesStayOnTheSteps) {
    Board b;
    b.shippedTrack = false;
    std::vector<tg::TrackPoint> longLine;
    for (int i = 0; i <= 20000; ++i) longLine.push_back({0.4f * i, kLineY});
    b.bytes = bytesOf(longLine);
    auto* l = start(std::move(b));
    h->advance(5); // past the rush: 3 points a step
    ASSERT_EQ(l->chain()->extraSpeed(), ZumuChain::kMinExtraSpeed);
    const int front = l->chain()->marbles().begin()->first;
    // Steps and frames run at different rates: 3 points a step at 75 points a second are 25 steps,
    // against 60 frames. A body thus jumps 1.2 units on some frames and rests on others, while the
    // drawn marble should move 0.5 on each.
    std::vector<float> moves;
    float was = 0;
    for (int frame = 0; frame < 30; ++frame) {
        h->step(1);
        eng::Sprite* marble = l->marbleSprite(front);
        const tg::tagZumaInfo& z = *l->chain()->find(front);
        EXPECT_EQ(marble->getPosition(), l->pathPoint(z.index)) << "the body is where the chain is";
        LastQuad drawn;
        marble->draw(drawn, marble->getNodeToWorldTransform());
        // The quad is in world coordinates and the path in the layer's, so the centre is brought
        // back before comparing. The track is level, so x is enough.
        const float x = l->convertToNodeSpace({drawn.centreX(), 0}).x;
        EXPECT_NEAR(x, l->shownPosition(front).x, 1e-3f);
        // The drawn place lies between the step before, 3 points back, and the current one: it
        // trails the body by at most one step and never runs ahead of it.
        EXPECT_GT(x, l->pathPoint(z.index - 3).x - 1e-3f);
        EXPECT_LE(x, l->pathPoint(z.index).x + 1e-3f);
        if (frame > 0) moves.push_back(x - was);
        was = x;
    }
    int even = 0;
    for (float m : moves) even += std::abs(m - 0.5f) < 0.01f; // 75 points of 0.4 units a second
    // Of the 29 differences, one may stray from 0.5.
    EXPECT_GE(even, static_cast<int>(moves.size()) - 1) << "drawn, it rolls on every frame";
}

TEST_F(ZumuLevelTest, AnUnreadableTrackSaysSoAndTheGameDoesNotStart) {
    std::vector<std::string> logged;
    // Set before start(), because the track is read while the level is being made and the message
    // comes then.
    eng::setLogSink([&](eng::LogLevel level, const std::string&, const std::string& line) {
        if (level == eng::LogLevel::Error || level == eng::LogLevel::Warn) logged.push_back(line);
    });
    Board s;
    s.shippedTrack = false;
    // Three bytes are less than the eight of a single point, so no track can be made of them. The
    // level still exists but has neither chain nor shooter.
    s.bytes = {1, 2, 3};
    auto* l = start(s);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->chain(), nullptr);
    EXPECT_NE(h->find<eng::Label>("track_error"), nullptr);
    EXPECT_EQ(shooter(), nullptr);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged[0].find("my/data/data"), std::string::npos) << logged[0];
    // Touches, moves and ticks must all cope with the missing chain, and the game must not count
    // as lost because of it.
    h->tap(100, 100);
    EXPECT_FALSE(l->playMove("fire 10"));
    h->advance(1);
    EXPECT_FALSE(l->isGameOver());
    h->key(6);
    EXPECT_TRUE(l->isPaused()) << "the player can still leave";
}

TEST_F(ZumuLevelTest, AGarbageMoveIsRefusedWithALogLine) {
    std::vector<std::string> logged;
    eng::setLogSink(
        [&](eng::LogLevel, const std::string&, const std::string& line) { logged.push_back(line); });
    auto* l = startOnLine({{0, 1000}});
    // Lines logged while the level was starting are discarded, so that the count below is of the
    // refused move alone. This sink takes messages of any level.
    logged.clear();
    EXPECT_FALSE(l->playMove("fire at will"));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("fire at will"), std::string::npos);
    EXPECT_EQ(shot(), nullptr);
}

} // namespace
