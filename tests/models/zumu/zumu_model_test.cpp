// The marble game's rules without the engine: the track file, the rolling chain, slots, runs, removal and
// closing gaps, colours, the insertion point, moves and aim.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "games/zumu/model/ZumuChain.h"
#include "games/zumu/model/ZumuShot.h"
#include "games/zumu/model/ZumuTrack.h"

namespace {

using tg::ZumuChain;
// The spacing of neighbouring marbles, 125 points. Expected indices below are written as multiples
// of it, while a few distances, such as 62 and 63, are bare numbers that fit only this spacing.
constexpr int S = ZumuChain::kSpacing;
// The margin over 0.04 s keeps float rounding from leaving a tick just short of a step, so a test
// can count ticks as steps.
constexpr float kStep = 0.0401f; // a little over 1/25 s: one chain step every tick

// --- the track file ---

std::vector<uint8_t> floatsLE(const std::vector<float>& values) {
    // Bytes are shifted out of the bit pattern lowest first, so the result does not depend on the
    // byte order of the machine running the test. 1.0f has the bits 3F800000 and gives 00 00 80
    // 3F.
    std::vector<uint8_t> out;
    for (float f : values) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int k = 0; k < 4; ++k) out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    }
    return out;
}

// One input file and what the parser must make of it. The two flags say whether a message is
// expected, not what it says, so wording can change without breaking a case.
struct TrackCase {
    const char* name;
    std::vector<uint8_t> bytes;
    size_t points;
    bool error, warning;
};

class TrackFiles : public ::testing::TestWithParam<TrackCase> {};

TEST_P(TrackFiles, GiveWholePairsOrAnEmptyTrackWithAReason) {
    const TrackCase& c = GetParam();
    const tg::TrackRead r = tg::parseTrack(c.bytes);
    EXPECT_EQ(r.points.size(), c.points);
    EXPECT_EQ(!r.error.empty(), c.error) << r.error;
    EXPECT_EQ(!r.warning.empty(), c.warning) << r.warning;
}

// Appends filler bytes that complete no point. Two points take 16 bytes, so with 5 more the file
// has 21: the tail holds one whole float and one byte, still short of the 8 a third point needs.
std::vector<uint8_t> withTail(std::vector<uint8_t> b, size_t extra) {
    b.resize(b.size() + extra, 0xAB);
    return b;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// A short tail is only a warning and keeps the whole points before it, whereas one NaN or infinity
// refuses the entire track: in both of those cases the first pair (1, 2) is valid and still 0
// points are expected. The lambda turns each name into part of a test name, so names must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(All, TrackFiles,
                         ::testing::Values(TrackCase{"ThreePoints", floatsLE({1, 2, 3, 4, 5, 6}), 3, false,
                                                     false},
                                           TrackCase{"EightNPlusFiveBytesGiveNPoints",
                                                     withTail(floatsLE({1, 2, 3, 4}), 5), 2, false, true},
                                           TrackCase{"MissingOrEmpty", {}, 0, true, false},
                                           TrackCase{"ShorterThanOnePoint", {1, 2, 3, 4, 5}, 0, true, false},
                                           TrackCase{"NaN", floatsLE({1, 2, kNaN, 4}), 0, true, false},
                                           TrackCase{"Infinity", floatsLE({1, 2, 3, -kInf}), 0, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrackFile, IsLittleEndianXThenY) {
    // 1.0f is 3F800000, -2.5f is C0200000.
    const tg::TrackRead r = tg::parseTrack({0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0});
    // Has to be an ASSERT, since the next lines index the first point and would read past an empty
    // vector.
    ASSERT_EQ(r.points.size(), 1u);
    EXPECT_EQ(r.points[0].x, 1.0f);
    EXPECT_EQ(r.points[0].y, -2.5f);
}

// --- chains as pictures ---

// Draws from a script, then 0 for ever.
struct Script {
    // What the chain's random draws return, in order. Tests that don't care about colours pass an
    // empty script and get pick 0 each time.
    std::vector<int> picks;
    size_t next = 0;
    int operator()(int count) {
        const int p = next < picks.size() ? picks[next++] : 0;
        // A pick must lie below count. One that is too large becomes 0 but is still used up, so
        // later picks keep their places.
        return p < count ? p : 0;
    }
};

// A chain from a picture of its slots, one character per 125 points from index `base`: a letter is a
// marble of that colour (A = colour 0), '.' an empty slot.
ZumuChain chainOf(const std::string& picture, int n = 10000, int base = 0) {
    // The track has n points, so the highest valid index is n - 1. With base 0, "AA.B" puts
    // marbles at 0, 125 and 375, and the dot leaves 250 free.
    ZumuChain chain(n, Script{});
    for (size_t i = 0; i < picture.size(); ++i)
        if (picture[i] != '.') chain.placeMarble(picture[i] - 'A', base + S * static_cast<int>(i));
    return chain;
}

// The chain as a picture again (slots from `base`; '?' where a marble is off the 125 grid).
std::string pictureOf(const ZumuChain& chain, int base = 0) {
    // The string grows to fit whichever marble comes next, so the order of the map does not
    // matter. Empty slots show up only below the front marble, never after it.
    std::string out;
    for (auto& [id, z] : chain.marbles()) {
        const int off = z.index - base;
        // One marble below base or between slots spoils the whole picture, so a comparison fails
        // visibly instead of rounding the marble to a nearby slot.
        if (off < 0 || off % S) return "?";
        const size_t slot = static_cast<size_t>(off / S);
        if (out.size() <= slot) out.resize(slot + 1, '.');
        out[slot] = static_cast<char>('A' + z.colour);
    }
    return out;
}

// Looks at the index, not at the drawn position. During a push or a pull the two differ, and the
// index keeps its old value until commit or finishRemoval.
int idAt(const ZumuChain& chain, int index) {
    for (auto& [id, z] : chain.marbles())
        if (z.index == index) return id;
    return ZumuChain::kNone;
}

// The shot of `colour` hits the marble at `hitIndex` and goes in at `x`; returns the run it makes.
std::vector<int> shoot(ZumuChain& chain, int hitIndex, int x, int colour) {
    // The order is fixed: lock, open the slot, push for the full time, commit, and only then look
    // for the run, because findRun compares indices and those move at the commit. The chain is
    // left locked with its slot open, so the caller goes on with removeRun and finishRemoval, or
    // with insertShot. The checks are EXPECTs since gtest's ASSERTs cannot be used in a function
    // that returns a value.
    chain.lockChain();
    EXPECT_NE(chain.openSlot(idAt(chain, hitIndex), x), ZumuChain::kNone);
    EXPECT_FALSE(chain.push(ZumuChain::kPushSeconds));
    EXPECT_EQ(chain.commit(), ZumuChain::Commit::Done);
    return chain.findRun(x, colour);
}

// --- the rolling chain ---

TEST(ChainRoll, RushesInThenSettlesAtThreePointsAStepAt60FramesASecond) {
    // The track is far longer than the front can travel in this test (under 3000 points), so the
    // end of the game cannot interfere.
    ZumuChain chain(100000, Script{});
    const int first = chain.CreateZuma(0);
    std::vector<int> advances; // per step
    int before = 0;
    for (int frame = 0; frame < 60 * 5; ++frame)
        if (chain.tick(1.0f / 60, 0).stepped) {
            advances.push_back(chain.find(first)->index - before);
            before = chain.find(first)->index;
        }
    ASSERT_GE(advances.size(), 4u);
    // 5 s at 25 steps a second make 125. The tolerance covers steps that shift by a frame through
    // float rounding where a second ends.
    EXPECT_NEAR(static_cast<double>(advances.size()), 125, 3)
        << "25 steps a second (the rest of a second is dropped)";
    EXPECT_EQ(std::vector<int>(advances.begin(), advances.begin() + 4), (std::vector<int>{51, 51, 50, 50}))
        << "one point and the extra speed, which falls every second step";
    // The settled advance is 1 point plus the smallest extra speed, 2. At 25 steps a second that
    // gives the 75 points checked at the end.
    EXPECT_EQ(advances.back(), 3);
    EXPECT_EQ(chain.extraSpeed(), ZumuChain::kMinExtraSpeed);
    const int at = chain.find(first)->index;
    for (int frame = 0; frame < 60; ++frame) chain.tick(1.0f / 60, 0);
    EXPECT_NEAR(chain.find(first)->index - at, 75, 3) << "75 points a second once settled";
}

TEST(ChainRoll, StandsStillWhileASlotIsOpenAndMovesInWholeStepsOfTheSecond) {
    ZumuChain chain(100000, Script{});
    const int id = chain.CreateZuma(0);
    // Two frames make 0.033 s, less than the 0.04 s a step takes; the third brings the sum to 0.05
    // s.
    EXPECT_FALSE(chain.tick(1.0f / 60, 0).stepped);
    EXPECT_FALSE(chain.tick(1.0f / 60, 0).stepped);
    EXPECT_TRUE(chain.tick(1.0f / 60, 0).stepped) << "0.05 s: the first of 25 steps";
    EXPECT_EQ(chain.find(id)->index, 51);
    chain.lockChain();
    chain.openSlot(id, 51);
    // A full second would be worth many steps, so a false here shows that the open slot stops the
    // chain and not a lack of time.
    EXPECT_FALSE(chain.tick(1, 0).stepped);
}

TEST(ChainRoll, AMarbleEntersExactly125BehindTheLastOnceItPasses124AndShowsAtPointZero) {
    ZumuChain chain(100000, Script{});
    const int first = chain.CreateZuma(0);
    // Declared outside the loop because the checks need the tick that created the marble. The
    // front goes to 51, 102 and 152; the third step is the first past 124, and the loop's ASSERT
    // fails if that same tick brings no new marble.
    ZumuChain::Tick t;
    while ((t = chain.tick(kStep, 0)).created.empty()) ASSERT_LE(chain.find(first)->index, 124);
    ASSERT_EQ(t.created.size(), 1u);
    const tg::tagZumaInfo* fresh = chain.find(t.created[0]);
    EXPECT_GT(chain.find(first)->index, 124);
    // With the front at 152 the new marble gets index 27, not 0. Its spacing is right from the
    // start, although it is drawn at point 0 until the next step places it.
    EXPECT_EQ(fresh->index, chain.find(first)->index - S);
    EXPECT_EQ(fresh->drawn, 0);
    EXPECT_FALSE(fresh->placed);
    EXPECT_EQ(chain.lastMarble(), t.created[0]);
    chain.tick(kStep, 0);
    EXPECT_TRUE(chain.find(t.created[0])->placed);
    EXPECT_EQ(chain.find(first)->index - chain.find(t.created[0])->index, S);
}

TEST(ChainRoll, TheFrontReachesTheLastPointAndTheNextStepEndsTheGameOnce) {
    // Learn where the front is after 40 steps, then lay a track that ends right there.
    ZumuChain probe(100000, Script{});
    const int front = probe.CreateZuma(0);
    for (int i = 0; i < 40; ++i) probe.tick(kStep, 0);
    // Both chains draw the same script and get the same ticks, so the second one repeats this run
    // exactly. A track of reach + 1 points has reach as its last index, which is still a legal
    // place to stand.
    const int reach = probe.find(front)->index;

    ZumuChain chain(reach + 1, Script{});
    const int id = chain.CreateZuma(0);
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(chain.tick(kStep, 0).ended) << "step " << i;
    EXPECT_EQ(chain.find(id)->index, reach);
    EXPECT_TRUE(chain.tick(kStep, 0).ended);
    EXPECT_TRUE(chain.over());
    EXPECT_FALSE(chain.chainLocked());
    EXPECT_FALSE(chain.tick(kStep, 0).ended) << "over once";
    // The step that ends the game must not leave a marble with an index outside the track, since
    // an index stands for a track point.
    for (auto& [i, z] : chain.marbles()) EXPECT_LT(z.index, reach + 1);
}

TEST(ChainRoll, ShowsItsMarblesRollingEvenlyBetweenStepsNeverAheadOfWhereTheyAre) {
    ZumuChain chain(100000, Script{});
    const int id = chain.CreateZuma(0);
    // Five seconds are enough: the extra speed falls from 50 to 2 by one every second step, which
    // takes about 96 steps, or just under 4 s.
    for (int frame = 0; frame < 60 * 5; ++frame) chain.tick(1.0f / 60, 0); // past the rush
    ASSERT_EQ(chain.extraSpeed(), ZumuChain::kMinExtraSpeed);
    // Stepped, the marble jumps 3 points on 2 or 3 frames; shown, it moves 75 / 60 points every frame,
    // but for the frame whose time the end of a second drops.
    std::vector<float> moves;
    float shown = chain.shownIndex(*chain.find(id));
    for (int frame = 0; frame < 60 * 2; ++frame) {
        chain.tick(1.0f / 60, 0);
        const tg::tagZumaInfo& z = *chain.find(id);
        const float now = chain.shownIndex(z);
        // The shown position trails the index by less than one settled step of 3 points and never
        // leads it. The extra 0.001 in the lower bound is for float rounding.
        ASSERT_LE(now, static_cast<float>(z.index)) << "frame " << frame;
        ASSERT_GT(now, static_cast<float>(z.index) - 3.001f) << "frame " << frame;
        moves.push_back(now - shown);
        shown = now;
    }
    int uneven = 0;
    // 75 points a second over 60 frames is 1.25 a frame. The two seconds measured may each hold
    // one uneven frame, hence the limit of 2.
    for (float m : moves) uneven += std::abs(m - 1.25f) > 0.01f;
    EXPECT_LE(uneven, 2) << "at most one uneven frame a second";

    chain.lockChain();
    chain.openSlot(id, chain.find(id)->index);
    EXPECT_EQ(chain.shownIndex(*chain.find(id)), static_cast<float>(chain.find(id)->drawn))
        << "a chain that stands still is shown where it is";
}

// --- colours ---

TEST(Colours, FourOfTenAtTheStartThenOneMoreEvery3000PointsUpToSeven) {
    // Each pick is a position in the list of colours still left, which keeps its order as colours
    // leave it. From 1 to 10, pick 9 takes 10, pick 0 takes 1, pick 7 of the remaining 2 to 9
    // takes 9, and pick 1 of 2 to 8 takes 3.
    ZumuChain chain(100000, Script{{9, 0, 7, 1}});
    EXPECT_EQ(chain.activeColours(), (std::vector<int>{10, 1, 9, 3}));
    EXPECT_EQ(chain.remainingColours().size(), 6u);
    // Creating a marble is also the moment the score is looked at, so these calls are made for
    // their effect on the colours and their ids are ignored.
    chain.CreateZuma(2999);
    EXPECT_EQ(chain.activeColours().size(), 4u);
    // Each round tests the score that brings a colour and the last score before the next: 3000 and
    // 5999, 6000 and 8999, 9000 and 11999. The count goes from 5 to 7.
    int score = 3000;
    for (int gain = 0; gain < 3; ++gain, score += 3000) {
        chain.CreateZuma(score);
        EXPECT_EQ(chain.activeColours().size(), 5u + gain);
        chain.CreateZuma(score + 2999);
        EXPECT_EQ(chain.activeColours().size(), 5u + gain) << "counted from the last gain";
    }
    chain.CreateZuma(score + 100000);
    EXPECT_EQ(chain.activeColours().size(), 7u) << "a fourth gain cannot happen";
    EXPECT_EQ(chain.remainingColours().size(), 3u);
}

// --- slots ---

TEST(Slot, PushesEverythingFrom62BehindTheSlotExactly125WhenItCommits) {
    // The marbles at 937 and 938 straddle the limit: 1000 - 62 = 938 is pushed and 937 is not.
    ZumuChain chain(10000, Script{});
    const int behind = chain.placeMarble(0, 1000 - 63);
    const int edge = chain.placeMarble(1, 1000 - 62);
    const int hit = chain.placeMarble(2, 1000);
    chain.lockChain();
    chain.openSlot(hit, 1000);
    // Half of the 0.2 s push. Half of 125 is 62.5 and the drawn offset is cut to 62, so the marble
    // from 938 is drawn at exactly 1000.
    chain.push(0.1f);
    EXPECT_EQ(chain.find(edge)->drawn, 1000 - 62 + 62) << "drawn half way after 0.1 s";
    EXPECT_EQ(chain.find(edge)->index, 1000 - 62) << "the index waits for the commit";
    EXPECT_EQ(chain.find(behind)->drawn, 1000 - 63);
    EXPECT_EQ(chain.commit(), ZumuChain::Commit::Done);
    EXPECT_EQ(chain.find(edge)->index, 1000 - 62 + S);
    EXPECT_EQ(chain.find(hit)->index, 1000 + S);
    EXPECT_EQ(chain.find(hit)->drawn, 1000 + S);
    EXPECT_EQ(chain.find(behind)->index, 1000 - 63);
}

// A slot position relative to the last marble, and whether the shot takes over as last. The last
// marble is the rearmost one, with the lowest index, where new marbles enter.
struct LastCase {
    const char* name;
    int x; // the slot, around the last marble at 500
    bool shotIsLast;
};

class LastMarble : public ::testing::TestWithParam<LastCase> {};

TEST_P(LastMarble, IsTheShotWhenItGoesInAtOrBehindIt) {
    const LastCase& c = GetParam();
    ZumuChain chain = chainOf("....AB");
    const int last = chain.lastMarble();
    ASSERT_EQ(chain.find(last)->index, 500);
    chain.lockChain();
    // The shot's id exists as soon as the slot opens, so lastMarble can already name it although
    // the shot joins the marbles only at insertShot.
    const int shot = chain.openSlot(last, c.x);
    EXPECT_EQ(chain.lastMarble(), c.shotIsLast ? shot : last);
    chain.push(ZumuChain::kPushSeconds);
    chain.commit();
    chain.insertShot(2);
    EXPECT_FALSE(chain.chainLocked());
    // The old last marble stays at 500 when the slot is at 625, since it lies more than 62 behind.
    // With the slot at 500 or 375 it is pushed to 625 and the shot sits at the slot.
    EXPECT_EQ(chain.find(chain.lastMarble())->index, c.shotIsLast ? c.x : 500);
}

INSTANTIATE_TEST_SUITE_P(All, LastMarble,
                         ::testing::Values(LastCase{"InFront", 500 + S, false}, LastCase{"AtIt", 500, true},
                                           LastCase{"Behind", 500 - S, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Slot, APushPastTheEndEndsTheGameOnceAndTheCommitAfterItOnlyFreesTheLock) {
    ZumuChain chain(1100, Script{});
    const int front = chain.placeMarble(0, 1000);
    chain.lockChain();
    chain.openSlot(front, 1000);
    // 0.15 s is three quarters of the push: 93 of 125 points, which draws the front at 1093, below
    // the last index 1099. The next 0.05 s completes it to 1125.
    EXPECT_FALSE(chain.push(0.15f)) << "1000 + 93 is still on the track";
    EXPECT_TRUE(chain.push(0.05f)) << "1000 + 125 is past it";
    EXPECT_TRUE(chain.over());
    EXPECT_FALSE(chain.push(0.05f));
    EXPECT_EQ(chain.commit(), ZumuChain::Commit::Refused) << "the game is not ended a second time";
    EXPECT_FALSE(chain.chainLocked());
    // A refused commit applies no push. The index is still the one from before the shot, however
    // far the marble was drawn.
    EXPECT_EQ(chain.find(front)->index, 1000);
}

TEST(Slot, ACommitPastTheEndEndsTheGameWhenThePushDidNot) {
    ZumuChain chain(1100, Script{});
    const int front = chain.placeMarble(0, 1000);
    chain.lockChain();
    chain.openSlot(front, 1000);
    // Stopping the push early leaves the marble drawn on the track at 1093, but the commit always
    // moves indices by the full 125, so it has to check the end itself: 1000 + 125 is past 1099.
    chain.push(0.15f);
    EXPECT_EQ(chain.commit(), ZumuChain::Commit::Ended);
    EXPECT_TRUE(chain.over());
    EXPECT_FALSE(chain.chainLocked());
    chain.lockChain();
    EXPECT_EQ(chain.openSlot(front, 1000), ZumuChain::kNone) << "no shot goes in once it is over";
}

// --- runs of one colour ---

struct RunCase {
    const char* name;
    const char* chain; // the chain with its empty slot
    int x;             // the slot
    char colour;       // of the shot
    size_t run;
};

class Runs : public ::testing::TestWithParam<RunCase> {};

TEST_P(Runs, AreTheMarblesOfTheShotsColourOnExactMultiplesOf125UpToAGap) {
    const RunCase& c = GetParam();
    const ZumuChain chain = chainOf(c.chain);
    // The run holds chain marbles only and leaves out the shot, so a run of 2 means three of a
    // colour.
    EXPECT_EQ(chain.findRun(S * c.x, c.colour - 'A').size(), c.run);
}

// The search goes out from the slot both ways and stops at the first other colour or hole. In
// "ABA." the slot 3 finds the A at 2, then the B ends it and the A at 0 does not count; in "A.A."
// the hole does the same.
INSTANTIATE_TEST_SUITE_P(
    All, Runs,
    ::testing::Values(RunCase{"OneEachSide", "BA.AB", 2, 'A', 2}, RunCase{"TwoAhead", "B.AAB", 1, 'A', 2},
                      RunCase{"TwoBehind", "AA.B", 2, 'A', 2},
                      RunCase{"AnotherColourBetween", "ABA.", 3, 'A', 1},
                      RunCase{"FourInARow", "CAAAA.C", 5, 'A', 4}, RunCase{"AtTheStart", ".AAA", 0, 'A', 3},
                      RunCase{"OtherColour", "A.A", 1, 'B', 0}, RunCase{"StopsAtAHole", "A.A.", 3, 'A', 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Runs, OnlyExactMultiplesOf125Count) {
    ZumuChain chain(10000, Script{});
    // One point off the grid: 1126 is not 1000 + 125, so this marble is left out and the other, at
    // 875, is the whole run.
    chain.placeMarble(0, 1000 + S + 1);
    chain.placeMarble(0, 1000 - S);
    EXPECT_EQ(chain.findRun(1000, 0).size(), 1u);
}

TEST(Points, AreFivePlusSixPlusAndSoOnForEveryMarbleWithTheShot) {
    // The count includes the shot: 3 marbles are 5 + 6 + 7 = 18, and a fourth adds 8 to make 26.
    const std::pair<int, int> table[] = {{3, 18}, {4, 26}, {5, 35}, {6, 45}};
    for (auto [marbles, points] : table) EXPECT_EQ(tg::removalPoints(marbles), points) << marbles;
}

// --- removal and the gap ---

TEST(Removal, TheChainBeyondLandsOnTheLowestRemovedIndexAndEqualColoursThatMeetStay) {
    // Indices 0 to 500. The shot goes in at 500 and pushes the last C to 625; the run is the As at
    // 250 and 375.
    ZumuChain chain = chainOf("CCAAC");
    const int lastBefore = chain.lastMarble();
    const std::vector<int> run = shoot(chain, 3 * S, 4 * S, 0); // in front of the second A
    ASSERT_EQ(run.size(), 2u);
    EXPECT_EQ(pictureOf(chain), "CCAA.C") << "the slot is open, the C pushed on";
    EXPECT_EQ(chain.removeRun(run, 0), ZumuChain::kNone);
    // The gap reaches from the lowest removed index to the first marble beyond the slot: 625 - 250
    // = 375, two removed marbles and the slot itself.
    EXPECT_EQ(chain.gap(), 3 * S);
    chain.pull(0.25f);
    // The id is taken now because the C is still found at 625; finishRemoval will give it the
    // index 250.
    const int beyond = idAt(chain, 5 * S);
    EXPECT_EQ(chain.find(beyond)->drawn, 5 * S - 3 * S / 2) << "half the gap after 0.25 s";
    chain.pull(0.25f);
    EXPECT_EQ(chain.finishRemoval().size(), 2u);
    EXPECT_EQ(pictureOf(chain), "CCC") << "the meeting Cs are not checked again";
    EXPECT_EQ(chain.lastMarble(), lastBefore);
    EXPECT_FALSE(chain.inserting());
    EXPECT_FALSE(chain.chainLocked());
}

TEST(Removal, OfTheLastMarbleMakesTheNearestBeyondTheLast) {
    ZumuChain chain = chainOf("AAB", 10000, 250);
    const std::vector<int> run = shoot(chain, 250 + S, 250 + 2 * S, 0);
    ASSERT_EQ(run.size(), 2u);
    chain.removeRun(run, 0);
    // The new last marble is set by removeRun already, before the gap closes, so a chain halfway
    // through a removal still has a valid last marble.
    const int b = chain.lastMarble();
    EXPECT_EQ(chain.find(b)->colour, 1);
    // No pull came before this. The final index does not depend on the drawn pull: the B was
    // pushed to 625 and lands on 625 - 375 = 250.
    chain.finishRemoval();
    EXPECT_EQ(chain.find(b)->index, 250);
}

TEST(Removal, OfTheWholeChainStartsANewMarbleAtZero) {
    ZumuChain chain = chainOf("AA", 10000, 700);
    const std::vector<int> run = shoot(chain, 700 + S, 700 + 2 * S, 0);
    const int fresh = chain.removeRun(run, 0);
    // This id is kNone whenever marbles remain. Here both As go, and the chain must not be left
    // without a last marble to roll on from.
    ASSERT_NE(fresh, ZumuChain::kNone);
    EXPECT_EQ(chain.lastMarble(), fresh);
    EXPECT_EQ(chain.find(fresh)->index, 0);
    chain.finishRemoval();
    EXPECT_EQ(chain.marbles().size(), 1u);
}

TEST(Removal, ThePullBackStopsWholeOnceAMarbleWouldPassPointZero) {
    // A chain knocked off the 125 grid: the C sits 15 behind where it should, too close to be pushed.
    ZumuChain chain(10000, Script{});
    // The slot at 250 pushes from 188 upwards, so the D moves from 300 to 425 and the C stays at
    // 140. The As at 0 and 125 form the run, and the gap of 375 is more than the C has room for.
    chain.placeMarble(0, 0);
    const int hit = chain.placeMarble(0, S);
    const int c = chain.placeMarble(2, 140);
    const int d = chain.placeMarble(3, 300);
    chain.lockChain();
    ASSERT_NE(chain.openSlot(hit, 2 * S), ZumuChain::kNone);
    chain.push(ZumuChain::kPushSeconds);
    ASSERT_EQ(chain.commit(), ZumuChain::Commit::Done);
    const std::vector<int> run = chain.findRun(2 * S, 0);
    ASSERT_EQ(run.size(), 2u);
    chain.removeRun(run, 0);
    ASSERT_EQ(chain.gap(), 3 * S);
    std::vector<std::pair<int, int>> drawn; // (c, d) after each 0.05 s
    std::vector<bool> stopped;
    for (int i = 0; i < 6; ++i) {
        stopped.push_back(chain.pull(0.05f));
        drawn.emplace_back(chain.find(c)->drawn, chain.find(d)->drawn);
    }
    // The pull covers 375 points in 0.5 s: 37, 75 and 112 after three calls, cut to whole points.
    // The fourth would be 150 and put the C at 140 - 150 = -10, so the D stops with it although it
    // has room.
    EXPECT_EQ(drawn, (std::vector<std::pair<int, int>>{
                         {103, 388}, {65, 350}, {28, 313}, {28, 313}, {28, 313}, {28, 313}}))
        << "at 0.2 s the C would go to -10: nothing moves any more";
    EXPECT_EQ(stopped, (std::vector<bool>{false, false, false, true, true, true}));
    chain.finishRemoval();
    // The final move still uses the whole gap. The C would land on -235 and is held at 0, while
    // the D goes from 425 to 50.
    EXPECT_EQ(chain.find(c)->index, 0) << "never below point 0";
    EXPECT_EQ(chain.find(d)->index, 425 - 3 * S);
}

TEST(Insertion, ANoMatchShotJoinsAtItsSlotAndTheChainRollsOn) {
    ZumuChain chain = chainOf("ABA");
    const std::vector<int> run = shoot(chain, S, S, 0); // at the B, pushing it and the A beyond
    // The slot at 125 has the A at 0 behind it and the pushed B at 250 ahead, so the run is one
    // marble. With the shot that is only a pair, and the shot is inserted instead.
    EXPECT_EQ(run.size(), 1u);
    chain.insertShot(0);
    EXPECT_EQ(pictureOf(chain), "AABA");
    EXPECT_FALSE(chain.inserting());
    EXPECT_TRUE(chain.tick(kStep, 0).stepped);
}

// --- shooting ---

struct CandidateCase {
    const char* name;
    int m, n;
    float ahead, hit, behind; // distances to m + 125, m, m - 125
    int x;
    size_t count;
};

class Candidates : public ::testing::TestWithParam<CandidateCase> {};

TEST_P(Candidates, TheNearestWinsTiesGoAheadFirst) {
    const CandidateCase& c = GetParam();
    // Only the places ahead and behind are asked for through this callback; the distance at the
    // hit marble is passed separately.
    auto distanceTo = [&](int i) { return i == c.m + S ? c.ahead : c.behind; };
    const auto list = tg::insertionCandidates(c.m, c.n, distanceTo, c.hit);
    EXPECT_EQ(list.size(), c.count);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front().index, c.x);
}

// In the last two cases the missing place has distance 0, so it would win if it were considered:
// 100 - 125 lies before the track and 4900 + 125 = 5025 past its 5000 points.
INSTANTIATE_TEST_SUITE_P(
    All, Candidates,
    ::testing::Values(CandidateCase{"AheadNearest", 1000, 5000, 10, 20, 30, 1000 + S, 3},
                      CandidateCase{"HitNearest", 1000, 5000, 30, 10, 20, 1000, 3},
                      CandidateCase{"BehindNearest", 1000, 5000, 30, 20, 10, 1000 - S, 3},
                      CandidateCase{"TieAheadBeforeHit", 1000, 5000, 10, 10, 10, 1000 + S, 3},
                      CandidateCase{"TieHitBeforeBehind", 1000, 5000, 20, 10, 10, 1000, 3},
                      CandidateCase{"NearTheStartNoBehind", 100, 5000, 30, 20, 0, 100, 2},
                      CandidateCase{"NearTheEndNoAhead", 4900, 5000, 0, 20, 10, 4900 - S, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// For a refused text the kind and angle are placeholders that are never compared.
struct MoveCase {
    const char* name;
    const char* text;
    bool valid;
    tg::ZumuMove::Kind kind;
    float angle;
};

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, ParseOrAreRefused) {
    const MoveCase& c = GetParam();
    const auto move = tg::parseZumuMove(c.text);
    // Stops on a mismatch, so past this point an empty result is an expected refusal and there is
    // nothing more to read.
    ASSERT_EQ(move.has_value(), c.valid);
    if (!move) return;
    EXPECT_EQ(move->kind, c.kind);
    EXPECT_FLOAT_EQ(move->angle, c.angle);
}

using K = tg::ZumuMove::Kind;
// The refusals cover a number out of range, NaN, text after the number, a missing number and an
// unknown or empty command. A swap carries no angle and is expected to report 0.
INSTANTIATE_TEST_SUITE_P(All, Moves,
                         ::testing::Values(MoveCase{"Fire", "fire 35.5", true, K::Fire, 35.5f},
                                           MoveCase{"AimLeft", "aim -90", true, K::Aim, -90},
                                           MoveCase{"Swap", "swap", true, K::Swap, 0},
                                           MoveCase{"PastTheRange", "fire 270.5", false, K::Fire, 0},
                                           MoveCase{"NaN", "fire nan", false, K::Fire, 0},
                                           MoveCase{"TrailingText", "fire 12x", false, K::Fire, 0},
                                           MoveCase{"NoAngle", "aim ", false, K::Aim, 0},
                                           MoveCase{"Unknown", "shoot 10", false, K::Fire, 0},
                                           MoveCase{"Empty", "", false, K::Fire, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Aim, IsClockwiseFromStraightUp) {
    // Positive dy is up. Straight left is -90, but down and left is 225, not -135: the jump
    // between the two ends of the scale lies just below straight left, in line with the moves
    // above, where -90 is accepted and 270.5 refused.
    const struct {
        float dx, dy, degrees;
    } table[] = {{0, 1, 0}, {1, 0, 90}, {0, -1, 180}, {-1, 0, -90}, {-1, 1, -45}, {-1, -1, 225}};
    for (auto r : table) EXPECT_NEAR(tg::aimAngle(r.dx, r.dy), r.degrees, 1e-4) << r.dx << ", " << r.dy;
}

} // namespace
